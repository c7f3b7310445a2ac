// The overlay's hit test in drawing order and the pointer events it leads to.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "UiFixture.h"

namespace tumblo::test {
namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Takes every pointer event and writes it down as "kind:object".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    TUMBLO_COMPONENT(Recorder)
    std::vector<PointerEventData> drags;
    PointerEventData lastDown;

    void OnPointerDown(PointerEventData& e) override {
        lastDown = e;
        Add("down");
    }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnDrag(PointerEventData& e) override {
        drags.push_back(e);
        Add("drag");
    }
    void OnEndDrag(PointerEventData&) override { Add("enddrag"); }

private:
    void Add(const char* kind) { Events().push_back(std::string(kind) + ":" + gameObject()->name()); }
};

class ClickOnly : public Component, public IPointerClickHandler {
public:
    TUMBLO_COMPONENT(ClickOnly)
    void OnPointerClick(PointerEventData&) override { Events().push_back("click:" + gameObject()->name()); }
};

class Thrower : public Component, public IPointerDownHandler {
public:
    TUMBLO_COMPONENT(Thrower)
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("handler failed"); }
};

// Destroys its own object when pressed.
class SelfDestroyer : public Component, public IPointerDownHandler {
public:
    TUMBLO_COMPONENT(SelfDestroyer)
    void OnPointerDown(PointerEventData&) override { GameObject::Destroy(gameObject()); }
};

using Seq = std::vector<std::string>;

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        Events().clear();
        canvas_ = MakeCanvas();
        // Two overlapping panels: B is the later sibling, so it is drawn above A.
        a_ = Panel("A", canvas_->gameObject(), Vector2(600.0f, 600.0f), Vector2(0.0f));
        b_ = Panel("B", canvas_->gameObject(), Vector2(400.0f, 400.0f), Vector2(300.0f, 0.0f));
        Frame();
    }

    GameObject* HitAt(Vector2 canvasPoint) { return EventSystem::RaycastTop(ScreenOf(canvasPoint)); }

    void Tap(Vector2 from, Vector2 to) {
        engine_.TouchDown(0, ScreenOf(from));
        Frame();
        engine_.TouchMove(0, ScreenOf(to));
        Frame();
        engine_.TouchUp(0);
        Frame();
    }

    Canvas* canvas_ = nullptr;
    GameObject* a_ = nullptr;
    GameObject* b_ = nullptr;
    const Vector2 overlap_{200.0f, 0.0f};
    const Vector2 onlyA_{-200.0f, 0.0f};
};

TEST_F(PointerTest, TopmostTargetWins) {
    EXPECT_EQ(HitAt(overlap_), b_);
    EXPECT_EQ(HitAt(onlyA_), a_);
    EXPECT_EQ(HitAt(Vector2(0.0f, 500.0f)), nullptr);

    // A label over B is drawn but takes no pointer; an image that opts out neither.
    GameObject* label = Panel("Label", b_, Vector2(400.0f, 400.0f), Vector2(0.0f), false);
    label->AddComponent<Text>();
    GameObject* deco = Panel("Deco", b_, Vector2(400.0f, 400.0f), Vector2(0.0f));
    deco->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitAt(overlap_), b_);

    // An inactive panel is not there; a group that blocks no raycasts hides its subtree.
    b_->SetActive(false);
    EXPECT_EQ(HitAt(overlap_), a_);
    b_->SetActive(true);
    auto* group = b_->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitAt(overlap_), a_);
    group->blocksRaycasts = true;
    EXPECT_EQ(HitAt(overlap_), b_);
    b_->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitAt(overlap_), a_);
}

TEST_F(PointerTest, SortingOrderDecidesBetweenCanvases) {
    // A second root canvas, later in the scene, covering everything.
    Canvas* popup = MakeCanvas("Popup");
    GameObject* cover = Panel("Cover", popup->gameObject(), Vector2(1080.0f, 1920.0f), Vector2(0.0f));
    popup->sortingOrder = -1;
    EXPECT_EQ(HitAt(overlap_), b_);
    popup->sortingOrder = 0;  // equal orders: the later canvas is on top
    EXPECT_EQ(HitAt(overlap_), cover);
    popup->sortingOrder = 1;
    EXPECT_EQ(HitAt(overlap_), cover);
    canvas_->sortingOrder = 2;
    EXPECT_EQ(HitAt(overlap_), b_);

    // A nested canvas that overrides sorting lifts A's child over B, its later sibling.
    GameObject* lifted = Panel("Lifted", a_, Vector2(600.0f, 600.0f), Vector2(0.0f));
    auto* nested = lifted->AddComponent<Canvas>();
    nested->sortingOrder = 10;
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(HitAt(overlap_), b_);  // without the override it draws within its parent
    nested->overrideSorting = true;
    EXPECT_EQ(HitAt(overlap_), lifted);

    // Graphics are hit only under a canvas that has a raycaster (its own or above).
    Canvas* deaf = MakeCanvas("Deaf", false);
    deaf->sortingOrder = 50;
    GameObject* mute = Panel("Mute", deaf->gameObject(), Vector2(1080.0f, 1920.0f), Vector2(0.0f));
    EXPECT_EQ(HitAt(overlap_), lifted);
    GameObject* inner = Panel("Inner", mute, Vector2(100.0f, 100.0f), overlap_);
    inner->AddComponent<Canvas>();
    inner->AddComponent<GraphicRaycaster>();
    EXPECT_EQ(HitAt(overlap_), inner);
    EXPECT_EQ(HitAt(onlyA_), lifted);
}

TEST_F(PointerTest, UpGoesToThePressedObjectAndClickNeedsTheSameObject) {
    a_->AddComponent<Recorder>();
    b_->AddComponent<Recorder>();

    Tap(onlyA_, overlap_);  // pressed on A, released on B
    EXPECT_EQ(Events(), (Seq{"enter:A", "down:A", "enter:B", "drag:A", "up:A", "enddrag:A"}));

    // A wobble within a tap's travel is still a click; further, the gesture is a drag and
    // no press of the object, though it ends over it.
    Events().clear();
    Tap(onlyA_, onlyA_ + Vector2(9.0f, -9.0f));
    EXPECT_EQ(Events(), (Seq{"enter:A", "down:A", "drag:A", "up:A", "click:A", "enddrag:A"}));
    Events().clear();
    Tap(onlyA_, onlyA_ + Vector2(10.0f, 0.0f));
    EXPECT_EQ(Events(), (Seq{"enter:A", "down:A", "drag:A", "up:A", "enddrag:A"}));
    Events().clear();
    engine_.TouchDown(0, ScreenOf(onlyA_));
    Frame();
    engine_.TouchMove(0, ScreenOf(onlyA_ + Vector2(0.0f, 40.0f)));
    Frame();
    engine_.TouchMove(0, ScreenOf(onlyA_));
    Frame();
    engine_.TouchUp(0);
    Frame();
    EXPECT_EQ(Events(), (Seq{"enter:A", "down:A", "drag:A", "drag:A", "up:A", "enddrag:A"}));

    // The mouse takes the same road as touch 0; a press without motion has no drag.
    Events().clear();
    engine_.MouseButton(true, ScreenOf(overlap_));
    Frame();
    engine_.MouseButton(false, ScreenOf(overlap_));
    Frame();
    EXPECT_EQ(Events(), (Seq{"enter:B", "down:B", "up:B", "click:B"}));
}

// A screen's drag catcher under its buttons: taps stay the buttons', drags become the
// catcher's from their press; another screen drawn over it keeps its own.
class Catcher : public Component, public IPointerDownHandler, public IPointerUpHandler, public ICatchDragHandler {
public:
    TUMBLO_COMPONENT(Catcher)
    PointerEventData caught;
    void OnPointerDown(PointerEventData&) override { Events().push_back("down:" + gameObject()->name()); }
    void OnPointerUp(PointerEventData&) override { Events().push_back("up:" + gameObject()->name()); }
    void OnCatchDrag(PointerEventData& e) override {
        caught = e;
        Events().push_back("catch:" + gameObject()->name());
    }
};

// A button: down, up and click.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    TUMBLO_COMPONENT(Button)
    void OnPointerDown(PointerEventData&) override { Events().push_back("down:" + gameObject()->name()); }
    void OnPointerUp(PointerEventData&) override { Events().push_back("up:" + gameObject()->name()); }
    void OnPointerClick(PointerEventData&) override { Events().push_back("click:" + gameObject()->name()); }
};

TEST_F(PointerTest, ADragThatStartsOnAButtonIsTheScreensCatchers) {
    GameObject* screen = Panel("Screen", canvas_->gameObject(), Vector2(1080.0f, 1920.0f), Vector2(0.0f), false);
    GameObject* area = Panel("Area", screen, Vector2(1080.0f, 1920.0f), Vector2(0.0f));
    auto* catcher = area->AddComponent<Catcher>();
    const Vector2 at(0.0f, -700.0f);
    Panel("Restart", screen, Vector2(300.0f, 150.0f), at)->AddComponent<Button>();
    Panel("Header", screen, Vector2(1080.0f, 200.0f), Vector2(0.0f, 800.0f));  // no handler of its own
    GameObject* popup = Panel("Popup", canvas_->gameObject(), Vector2(1080.0f, 300.0f), Vector2(0.0f, -400.0f), false);
    Panel("Backdrop", popup, Vector2(1080.0f, 300.0f), Vector2(0.0f))->AddComponent<Button>();
    Frame();
    auto drag = [&](Vector2 from, Vector2 by) {
        Events().clear();
        engine_.TouchDown(0, ScreenOf(from));
        Frame();
        engine_.TouchMove(0, ScreenOf(from + by * 0.5f));
        Frame();
        engine_.TouchMove(0, ScreenOf(from + by));
        Frame();
        engine_.TouchUp(0);
        Frame();
        return Events();
    };
    struct Case {
        const char* what;
        Vector2 from, by;
        Seq want;
    };
    const Case cases[] = {
        {"a tap with a wobble is the button's", at, {8, 8}, {"down:Restart", "up:Restart", "click:Restart"}},
        {"a drag from the button is the catcher's", at, {-60, 0}, {"down:Restart", "up:Restart", "catch:Area", "up:Area"}},
        {"from the moment it leaves a tap", at, {0, 20}, {"down:Restart", "up:Restart", "catch:Area", "up:Area"}},
        {"a drag from the header", {0, 800}, {0, -60}, {"catch:Area", "up:Area"}},
        {"a drag on the area itself", {0, 0}, {60, 0}, {"down:Area", "up:Area"}},
        {"a drag from another screen's backdrop", {0, -400}, {60, 0}, {"down:Backdrop", "up:Backdrop"}},
        {"a tap on that backdrop", {0, -400}, {0, 0}, {"down:Backdrop", "up:Backdrop", "click:Backdrop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drag(c.from, c.by), c.want);
    }
    // The catcher hears the press where it went down, not where the drag has got to.
    drag(at, {0, 40});
    EXPECT_EQ(catcher->caught.position, ScreenOf(at));
    EXPECT_EQ(catcher->caught.pressPosition, ScreenOf(at));
    EXPECT_EQ(catcher->caught.pointerPress, area);
}

TEST_F(PointerTest, EventsGoToTheNearestHandlerUpTheHierarchy) {
    // The button's image is a child without handlers; its parent takes the events, and
    // a click handler without a down handler still makes the press.
    GameObject* button = Panel("Button", a_, Vector2(200.0f, 200.0f), onlyA_);
    button->AddComponent<ClickOnly>();
    GameObject* icon = Panel("Icon", button, Vector2(100.0f, 100.0f), Vector2(0.0f));
    a_->AddComponent<Recorder>();
    Panel("Caption", icon, Vector2(100.0f, 100.0f), Vector2(0.0f), false)->AddComponent<Text>();

    EXPECT_EQ(HitAt(onlyA_), icon);
    Tap(onlyA_, onlyA_);
    EXPECT_EQ(Events(), (Seq{"enter:A", "down:A", "up:A", "click:Button"}));
}

TEST_F(PointerTest, DragCarriesPositionsDeltasAndThePressCamera) {
    auto* recorder = a_->AddComponent<Recorder>();
    const Vector2 start = ScreenOf(onlyA_);
    engine_.TouchDown(0, start);
    Frame();
    engine_.TouchMove(0, start + Vector2(30.0f, 10.0f));
    Frame();
    Frame();  // stationary: no drag
    engine_.TouchMove(0, start + Vector2(30.0f, -15.0f));
    Frame();
    engine_.TouchUp(0);
    Frame();

    EXPECT_EQ(recorder->lastDown.pressEventCamera, camera_);
    EXPECT_EQ(recorder->lastDown.pointerPress, a_);
    ASSERT_EQ(recorder->drags.size(), 2u);
    EXPECT_EQ(recorder->drags[0].delta, Vector2(30.0f, 10.0f));
    EXPECT_EQ(recorder->drags[0].position, start + Vector2(30.0f, 10.0f));
    EXPECT_EQ(recorder->drags[1].delta, Vector2(0.0f, -25.0f));
    EXPECT_EQ(recorder->drags[1].pressPosition, start);
    EXPECT_EQ(recorder->drags[1].pressEventCamera, camera_);
}

TEST_F(PointerTest, HandlerErrorsAreLoggedAndDestroyedObjectsLeftAlone) {
    a_->AddComponent<Thrower>();
    a_->AddComponent<Recorder>();
    const int errors = Log::ErrorCount();
    Tap(onlyA_, onlyA_);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_EQ(Events(), (Seq{"enter:A", "down:A", "up:A", "click:A"}));

    // Destroyed between press and release: the release finds nobody to tell.
    Events().clear();
    b_->AddComponent<Recorder>();
    engine_.TouchDown(0, ScreenOf(overlap_));
    Frame();
    GameObject::Destroy(b_);
    Frame();
    engine_.TouchMove(0, ScreenOf(overlap_ + Vector2(5.0f, 0.0f)));
    Frame();
    engine_.TouchUp(0);
    Frame();
    // The move finds A under the finger (B is gone); nothing more reaches B.
    EXPECT_EQ(Events(), (Seq{"enter:B", "down:B", "enter:A"}));

    // Destroyed by its own down handler: the other handlers of the press are skipped.
    Events().clear();
    GameObject* bomb = Panel("Bomb", canvas_->gameObject(), Vector2(100.0f, 100.0f), Vector2(0.0f, 500.0f));
    bomb->AddComponent<SelfDestroyer>();
    bomb->AddComponent<Recorder>();
    Tap(Vector2(0.0f, 500.0f), Vector2(0.0f, 500.0f));
    EXPECT_EQ(Events(), (Seq{"enter:Bomb"}));
}

}  // namespace
}  // namespace tumblo::test

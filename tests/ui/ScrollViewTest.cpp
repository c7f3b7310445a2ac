// The recycling scroll list: pool size, reset, recycling in both directions, jumps, the
// entrance animation, scrolling by touch, and lists that cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ScrollViewTestItem.h"
#include "engine/Engine.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/UI.h"
#include "ui/Register.h"
#include "ui/UIComponentBase.h"
#include "ui/UIScrollView.h"

namespace tumblo::test {
namespace {

// Runs the recycling list inside a real engine and checks that a few pooled items can stand in for
// a long list. Load builds the scene and fetches the list and its ScrollRect; a case then sets the
// number of entries and moves the content directly, by touch or by FixTargetItem. After each move
// ExpectConsistent recomputes from the offset and this pitch what the pool should show,
// independently of the list's own code. Further cases build faulty lists by hand and read the
// reported error from the log, and a last one sends messages through the widget base.
constexpr float kPitch = 110.0f;  // ItemHeight 100 + ItemSpace 10 in the test scene

// The list scene (tests/ui/ScrollViewAssets/Scenes/ScrollList.json): a 1000 x 500 view
// hung with its top edge 250 units above the canvas centre, its content hung from the top.
class ScrollListTest : public ::testing::Test {
protected:
    // 1080 x 1600 is wider than 5:3, so the view keeps its laid-out height.
    void Load(int width = 1080, int height = 1600) {
        EngineOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        options.quietLog = true;
        engine_ = std::make_unique<Engine>(options);
        RegisterEngineComponents();
        RegisterUiComponents();
        // The class has to be known before the scene is loaded, because the list looks up its
        // ClassName as soon as it is created.
        UIScrollView::RegisterItemClass<TestScrollItem>("TestScrollItem");
        Resources::SetRoot(std::string(TUMBLO_TEST_DIR) + "/ui/ScrollViewAssets");
        GameObject* root = engine_->LoadScene("Scenes\\ScrollList");
        view_ = root->transform()->Find("Canvas/List")->gameObject();
        list_ = view_->GetComponent<UIScrollView>();
        scroll_ = view_->GetComponent<ScrollRect>();
        ASSERT_NE(list_, nullptr);
        Frame();
    }

    void Frame() { engine_->Frame(20000); }

    TestScrollItem& Item(size_t i) const { return dynamic_cast<TestScrollItem&>(*list_->Items.at(i)); }
    float ContentHeight() const { return list_->Content->size().y; }
    float ViewHeight() const { return view_->GetComponent<RectTransform>()->size().y; }
    // A larger y moves the content up and so goes further down the list. The list reacts within
    // this call, so CurItemID can be checked without running a frame.
    void ScrollTo(float y) { scroll_->SetContentPosition(Vector2(0.0f, y)); }

    // What must hold after any scroll: the pool stays at its size, the shown items draw the
    // pool's window of entries once each, each where its entry belongs and labelled so,
    // the window covers every entry visible in the view, and the content is as tall as
    // the entries passed so far.
    void ExpectConsistent(const std::string& where) const {
        SCOPED_TRACE(where);
        const int32_t pool = static_cast<int32_t>(list_->Items.size());
        // The number of entries drawn: 6 for a list of 20, but 3 for a list of 3, where the other
        // items stay hidden.
        const int32_t count = std::min(pool, list_->MaxNumber);
        const int32_t cur = list_->CurItemID;
        ASSERT_EQ(pool, poolSize_);
        EXPECT_EQ(list_->Content->transform()->childCount(), poolSize_);
        ASSERT_GE(cur, 0);
        // The first entry of the window can go no further than the total less the pool, which is
        // 20 - 6 = 14, and stays at 0 when the pool holds the whole list.
        ASSERT_LE(cur, std::max(list_->MaxNumber - pool, 0));
        // The content grows with the window instead of having its full height from the start: with
        // the window at 2 it is (6 + 2) * 110 = 880.
        EXPECT_FLOAT_EQ(ContentHeight(), static_cast<float>(count + cur) * kPitch);

        // Each shown entry lies within a window of count entries, so a set of that size leaves no
        // gap. When the whole pool is in use, two items drawing the same entry would leave the set
        // one short.
        std::set<int32_t> shown;
        for (size_t i = 0; i < list_->Items.size(); ++i) {
            const TestScrollItem& item = Item(i);
            EXPECT_EQ(item.Object()->activeSelf(), item.Shown()) << "item " << i;
            if (!item.Shown()) continue;
            const int32_t entry = item.Entry();
            EXPECT_GE(entry, cur) << "item " << i;
            EXPECT_LT(entry, cur + count) << "item " << i;
            // The content hangs from its top edge and y points up, so rows lie at negative
            // offsets: entry 6 belongs at -660.
            EXPECT_FLOAT_EQ(item.YPosition(), -static_cast<float>(entry) * kPitch) << "item " << i;
            EXPECT_EQ(item.Label(), "Entry " + std::to_string(entry)) << "item " << i;
            shown.insert(entry);
        }
        EXPECT_EQ(static_cast<int32_t>(shown.size()), count);

        // The entries whose rows the view overlaps at this offset.
        const float y = list_->Content->anchoredPosition.y;
        const float last = static_cast<float>(list_->MaxNumber - 1);
        // Clamped while still a float, since converting an offset such as 1e30 to int32_t is
        // undefined. At y 275 with a 500 high view, top is 2 (2.5 rounded down) and bottom is 7
        // (775 / 110 = 7.05), exactly the six entries of a window at 2.
        const auto top = static_cast<int32_t>(std::clamp(std::floor(y / kPitch), 0.0f, std::max(last, 0.0f)));
        // With no entries last is -1, so bottom becomes -1 while top is 0 and the loop does not
        // run.
        const auto bottom = static_cast<int32_t>(std::clamp(std::floor((y + ViewHeight()) / kPitch), -1.0f, last));
        for (int32_t k = top; k <= bottom; ++k) EXPECT_TRUE(shown.count(k)) << "entry " << k << " in view at y " << y;
    }

    std::unique_ptr<Engine> engine_;
    GameObject* view_ = nullptr;
    UIScrollView* list_ = nullptr;
    ScrollRect* scroll_ = nullptr;
    // Holds for the 500 high view that Load gives by default; a case that checks consistency on a
    // taller view must set it to match.
    int32_t poolSize_ = 6;
};

struct PoolCase {
    int width;
    int height;
    float viewHeight;
    size_t poolSize;
};

// GoogleTest finds this by argument lookup and prints the case as "1080x2400" instead of its raw
// bytes.
void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ScrollListPoolTest : public ScrollListTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(ScrollListPoolTest, ThePoolCoversTheViewStretchedOnTallScreens) {
    const PoolCase c = GetParam();
    Load(c.width, c.height);
    // The height as laid out is kept here even when the view itself is stretched. On 1080 x 2400
    // the screen ratio 2.2222 over 5:3 is 1.3333, so the view becomes 666.67 high while this stays
    // 500.
    EXPECT_EQ(list_->ScrollViewHeight, 500.0f);
    EXPECT_NEAR(ViewHeight(), c.viewHeight, 0.01f);
    // The pool must cover the rows cut at both edges. A view of 500 holds 4.55 rows and can touch
    // 6 at once, for instance rows 0 to 5 at y 100; 666.67 holds 6.06 rows and can touch 8.
    EXPECT_EQ(list_->Items.size(), c.poolSize);
    EXPECT_EQ(list_->Content, scroll_->content);
    // Nothing shows before the number of entries is set.
    for (size_t i = 0; i < list_->Items.size(); ++i) {
        EXPECT_FALSE(Item(i).Shown());
        EXPECT_FALSE(Item(i).Object()->activeSelf());
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScrollListPoolTest,
                         ::testing::Values(PoolCase{1080, 1600, 500.0f, 6},       // wider than 5:3
                                           PoolCase{1920, 1080, 500.0f, 6},       // landscape
                                           PoolCase{1080, 1920, 533.33f, 6},      // r = 1.0667
                                           PoolCase{1080, 2400, 666.67f, 8}),     // r = 1.3333, +166.67
                         [](const ::testing::TestParamInfo<PoolCase>& info) {
                             // Forms part of the test's name, which may hold only letters, digits
                             // and underscores, hence the plain "x".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(ScrollListTest, AShortListShowsWhatItHasAndNeverRecycles) {
    Load();
    list_->SetMaxNum(3);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Item(i).Shown(), i < 3);
        EXPECT_EQ(Item(i).Object()->activeSelf(), i < 3);
    }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Item(static_cast<size_t>(i)).Entry(), i);
        EXPECT_FLOAT_EQ(Item(static_cast<size_t>(i)).YPosition(), -static_cast<float>(i) * kPitch);
    }
    EXPECT_FLOAT_EQ(ContentHeight(), 330.0f);
    // Offsets within the content, past its end of 330 and above its top. None may move the window,
    // because the three entries already fit in the pool.
    for (float y : {50.0f, 275.0f, 1000.0f, -40.0f}) {
        ScrollTo(y);
        Frame();
        EXPECT_EQ(list_->CurItemID, 0);
        ExpectConsistent("y " + std::to_string(y));
    }
    // A negative number of entries is taken as none.
    list_->SetMaxNum(-4);
    EXPECT_EQ(list_->MaxNumber, 0);
    EXPECT_FLOAT_EQ(ContentHeight(), 0.0f);
    ExpectConsistent("MaxNum -4");
}

TEST_F(ScrollListTest, ScrollingDownAndBackRecyclesTheItemsThatLeft) {
    Load();
    list_->SetMaxNum(20);
    // Six rows of 110, not the 2200 of all twenty entries.
    EXPECT_FLOAT_EQ(ContentHeight(), 660.0f);
    ExpectConsistent("reset");

    // 275 / 110 = 2.5, so entries 0 and 1 have left at the top. Their items move below the last
    // row as entries 6 and 7, while the other four are left alone.
    ScrollTo(275.0f);
    EXPECT_EQ(list_->CurItemID, 2);
    EXPECT_EQ(Item(0).Entry(), 6);
    EXPECT_FLOAT_EQ(Item(0).YPosition(), -660.0f);
    EXPECT_EQ(Item(1).Entry(), 7);
    EXPECT_FLOAT_EQ(Item(1).YPosition(), -770.0f);
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(Item(i).Entry(), static_cast<int32_t>(i));
    EXPECT_FLOAT_EQ(ContentHeight(), 880.0f);
    ExpectConsistent("y 275");

    // The same two items come back with their first entries, so the recycling undoes itself
    // exactly.
    ScrollTo(0.0f);
    EXPECT_EQ(list_->CurItemID, 0);
    EXPECT_EQ(Item(1).Entry(), 1);
    EXPECT_FLOAT_EQ(Item(1).YPosition(), -110.0f);
    EXPECT_EQ(Item(0).Entry(), 0);
    EXPECT_FLOAT_EQ(Item(0).YPosition(), 0.0f);
    EXPECT_FLOAT_EQ(ContentHeight(), 660.0f);

    // Setting the number again while scrolled starts over from the top; the scroll
    // rectangle's late report of that move recycles nothing.
    ScrollTo(1000.0f);
    list_->SetMaxNum(12);
    EXPECT_EQ(list_->CurItemID, 0);
    EXPECT_EQ(list_->Content->anchoredPosition.y, 0.0f);
    // Gives the scroll rectangle the chance to make its late report, which must leave the fresh
    // window at 0.
    Frame();
    ExpectConsistent("after MaxNum 12");
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Item(i).Entry(), static_cast<int32_t>(i));
}

TEST_F(ScrollListTest, TheWindowStopsAtTheEndOfTheList) {
    Load();
    list_->SetMaxNum(20);
    int32_t highest = 0;
    // The step is smaller than a row, so at most one row boundary is crossed at a time. The way
    // back uses 53, which lands on other offsets.
    for (float y = 0.0f; y <= 2600.0f; y += 37.0f) {
        ScrollTo(y);
        highest = std::max(highest, list_->CurItemID);
        ExpectConsistent("down to " + std::to_string(y));
    }
    EXPECT_EQ(highest, 14);
    // At the last window position the content reaches its full height, (6 + 14) * 110.
    EXPECT_FLOAT_EQ(ContentHeight(), 2200.0f);
    for (float y = 2600.0f; y >= -100.0f; y -= 53.0f) {
        ScrollTo(y);
        ExpectConsistent("up to " + std::to_string(y));
    }
    // Jumps of many entries at once, and offsets far outside any list.
    for (float y : {1900.0f, 0.0f, 1e30f, -1e30f, 880.0f, NAN}) {
        ScrollTo(y);
        // Not checked for NaN, because the expected rows cannot be worked out from it. The check
        // after the loop covers that case: the window, at 8 after y 880, must be back at 0.
        if (!std::isnan(y)) ExpectConsistent("jump to " + std::to_string(y));
    }
    EXPECT_EQ(list_->CurItemID, 0);
}

TEST_F(ScrollListTest, DraggingALongListKeepsEveryShownEntryInPlace) {
    Load();
    list_->SetMaxNum(50);
    const Vector2 centre(540.0f, 800.0f);  // the view's centre on the screen
    // Flicks up the screen (down the list), each followed by its glide, then back.
    auto flick = [&](float step, int flicks) {
        for (int f = 0; f < flicks; ++f) {
            // Starts four steps before the centre and ends four steps past it, so the drag is
            // centred on the view. A negative step reverses the direction.
            Vector2 p = centre - Vector2(0.0f, step * 4.0f);
            engine_->TouchDown(0, p);
            Frame();
            for (int i = 0; i < 8; ++i) {
                p.y += step;
                engine_->TouchMove(0, p);
                Frame();
                ExpectConsistent("drag");
            }
            // Letting go while moving leaves the content gliding, so the list is checked on each
            // of these frames as well.
            engine_->TouchUp(0);
            for (int i = 0; i < 25; ++i) {
                Frame();
                ExpectConsistent("glide");
            }
        }
    };
    flick(40.0f, 6);
    const int32_t midway = list_->CurItemID;
    EXPECT_GT(midway, 5);
    // More flicks than the list needs, so the drags and glides push against its end and the window
    // must still stop at 44.
    flick(60.0f, 20);
    EXPECT_EQ(list_->CurItemID, 44);  // the end: 50 - 6
    EXPECT_FLOAT_EQ(ContentHeight(), 5500.0f);
    // Likewise more than enough to get back, and the content must settle at exactly 0, not merely
    // near it.
    flick(-60.0f, 30);
    EXPECT_EQ(list_->CurItemID, 0);
    EXPECT_EQ(list_->Content->anchoredPosition.y, 0.0f);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(ScrollListTest, AJumpPutsTheEntryOnTopAndStopsTheGlide) {
    Load();
    list_->SetMaxNum(20);
    struct Jump {
        int32_t index;
        float contentY;
        int32_t curItem;
    };
    int refreshes = 0;
    // The index gives the offset, 5 * 110 = 550. Below zero it is taken as 0, but past the end it
    // is not cut: 30 gives 3300 while the window stops at 14.
    for (const Jump& j : {Jump{5, 550.0f, 5}, Jump{-3, 0.0f, 0}, Jump{30, 3300.0f, 14}, Jump{9, 990.0f, 9}}) {
        SCOPED_TRACE(j.index);
        // Set before each jump, so that the zero velocity afterwards is known to come from the
        // jump itself.
        scroll_->velocity = Vector2(0.0f, 2000.0f);
        list_->FixTargetItem(j.index, false, nullptr);
        ++refreshes;
        EXPECT_EQ(list_->Content->anchoredPosition.y, j.contentY);
        EXPECT_EQ(list_->CurItemID, j.curItem);
        EXPECT_EQ(scroll_->velocity, Vector2(0.0f));
        // Each jump asks all the pooled items to refresh themselves exactly once, including those
        // that kept their entry.
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Item(i).selfRefreshes, refreshes);
        Frame();
        EXPECT_EQ(list_->Content->anchoredPosition.y, j.contentY);  // no glide
        ExpectConsistent("jump");
        for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Item(i).delays.empty());
    }
}

TEST_F(ScrollListTest, TheEntranceRunsFromTheTopDownAndOnlyTheLowestItemCallsBack) {
    Load();
    list_->SetMaxNum(20);
    int calledBack = 0;
    list_->FixTargetItem(3, true, [&] { ++calledBack; });
    // Entries 3..8 by pool index: items 0, 1, 2 took entries 6, 7, 8.
    const float expected[6] = {0.3f, 0.4f, 0.5f, 0.0f, 0.1f, 0.2f};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Item(i).delays.size(), 1u);
        EXPECT_FLOAT_EQ(Item(i).delays[0], expected[i]);
        EXPECT_EQ(Item(i).callBacks[0], i == 2);
    }
    // The lowest item waits 0.5 s and then scales for 0.2 s, so its callback is due at 0.7: not
    // yet at 0.66, but done by 0.72. The extra second afterwards shows that it is not repeated.
    engine_->StepSeconds(0.66);
    EXPECT_EQ(calledBack, 0);
    engine_->StepSeconds(0.06);
    EXPECT_EQ(calledBack, 1);
    engine_->StepSeconds(1.0);
    EXPECT_EQ(calledBack, 1);

    // Hidden items of a short list take part too, ordered by where they were left.
    list_->SetMaxNum(2);
    list_->FixTargetItem(0, true, nullptr);
    // Only the two shown items have a fixed place here. For the four hidden ones the delays are
    // compared as a collection, without saying which item got which.
    std::multiset<float> delays;
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(Item(i).delays.size(), 2u);
        delays.insert(Item(i).delays[1]);
    }
    EXPECT_EQ(delays, (std::multiset<float>{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_FLOAT_EQ(Item(0).delays[1], 0.0f);
    EXPECT_FLOAT_EQ(Item(1).delays[1], 0.1f);
}

// Lists built from code on a tall screen (where a built list would stretch its view).
struct BadList {
    const char* name;
    std::string className;
    int32_t itemHeight;
    float itemSpace;
    bool scrollRect;
    // Text that has to appear in the log, so that a case cannot pass because of some other error.
    std::string message;
};

void PrintTo(const BadList& c, std::ostream* os) { *os << c.name; }

class ScrollListErrorTest : public ::testing::TestWithParam<BadList> {};

TEST_P(ScrollListErrorTest, IsReportedWhenTheComponentIsCreatedAndLeavesAnInertList) {
    const BadList c = GetParam();
    EngineOptions options;
    options.screenWidth = 1080;
    options.screenHeight = 2400;
    options.quietLog = true;
    Engine engine(options);
    RegisterEngineComponents();
    RegisterUiComponents();
    UIScrollView::RegisterItemClass<TestScrollItem>("TestScrollItem");
    // Registered on purpose: its case has to get past the class lookup and fail only after Load
    // has run.
    UIScrollView::RegisterItemClass<ItemWithoutRect>("ItemWithoutRect");

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* view = GameObject::Create("List", canvas->transform());
    auto* viewRect = view->AddComponent<RectTransform>();
    viewRect->sizeDelta = Vector2(1000.0f, 500.0f);
    GameObject* content = GameObject::Create("Content", view->transform());
    content->AddComponent<RectTransform>();
    if (c.scrollRect) view->AddComponent<ScrollRect>()->content = content->GetComponent<RectTransform>();

    // The fields are filled in before the component is attached, because the list is built during
    // AddComponent and would otherwise read their defaults.
    auto made = std::make_unique<UIScrollView>();
    made->ClassName = c.className;
    made->ItemHeight = c.itemHeight;
    made->ItemSpace = c.itemSpace;
    const int errors = Log::ErrorCount();
    auto* list = static_cast<UIScrollView*>(view->AddComponent(std::move(made)));

    // Exactly one error, and already at this point, before any frame has run.
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    std::ifstream log(FileSystem::DataPath() + "/log.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_TRUE(list->Items.empty());
    EXPECT_EQ(content->transform()->childCount(), 0);
    // On this tall screen a list that could be built would have stretched the view to 666.67, so
    // 500 shows that the fault was found first. The item without a rectangle is found out only
    // after Load, so nothing is claimed about the view's height in that case.
    if (c.className != "ItemWithoutRect") {
        EXPECT_EQ(viewRect->size().y, 500.0f);
    }

    // What the screens may still call on it does nothing.
    list->SetMaxNum(10);
    // Asks for the entrance with a callback that fails the test, and the frames that follow give a
    // wrongly delayed call time to show up.
    list->FixTargetItem(4, true, [] { ADD_FAILURE() << "no item to call back"; });
    engine.StepFrames(5);
    EXPECT_EQ(list->CurItemID, 0);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollListErrorTest,
    ::testing::Values(
        BadList{"UnknownClass", "NoSuchItem", 100, 10.0f, true, "ClassName \"NoSuchItem\" names no list item class"},
        BadList{"ComponentNotItem", "Image", 100, 10.0f, true, "\"Image\" is a component type, not a list item class"},
        BadList{"EmptyName", "", 100, 10.0f, true, "ClassName \"\" names no list item class"},
        BadList{"ItemWithoutRectangle", "ItemWithoutRect", 100, 10.0f, true,
                "\"ItemWithoutRect\" has no rectangle after Load"},
        BadList{"ZeroPitch", "TestScrollItem", 0, 0.0f, true, "ItemHeight + ItemSpace must be positive"},
        BadList{"NegativePitch", "TestScrollItem", -100, 10.0f, true, "ItemHeight + ItemSpace must be positive"},
        BadList{"NoScrollRect", "TestScrollItem", 100, 10.0f, false, "the object has no ScrollRect"}),
    [](const ::testing::TestParamInfo<BadList>& info) { return std::string(info.param.name); });

// The widget base reaches the bus as screens do.
class EchoWidget : public UIComponentBase {
public:
    void BindComponent(Transform*, bool, Transform*) override {}
    void SetComponent(const std::vector<std::any>&) override {}
    bool GetComponentState() override { return ComponentState; }
    void Update() override {}
    void FixedUpdate() override {}
    void ShowComponent() override {}
    void HideComponent() override {}
    void DestroyComponent() override {}
    // Subscribes with a member function, so an equal handler can be built from the same object and
    // method when it has to be removed.
    void ReceiveMessage() override { ReceiveMsg("Ping", MessageDelegate(this, &EchoWidget::OnPing)); }

    void Ping(int value) { SendMsg("Ping", "count", value); }
    void OnPing(MessageKeyValue& kv) { heard.push_back(kv.key + "=" + std::to_string(std::any_cast<int>(kv.value))); }

    std::vector<std::string> heard;

protected:
    void ComponentInfor() override {}
    void CreatComponent(Transform*) override {}
    void GetComponent(Transform*, Transform*) override {}
};

TEST(ScrollViewWidgetBase, SendMsgReachesEveryWidgetThatReceives) {
    EchoWidget a;
    EchoWidget b;
    a.ReceiveMessage();
    b.ReceiveMessage();
    a.Ping(3);
    // Takes away only a's subscription, though both widgets use the same method. The message with
    // 4 therefore reaches b alone, and b hears it although it is also the sender.
    MessageMgr::RemoveMsgListener("Ping", MessageDelegate(&a, &EchoWidget::OnPing));
    b.Ping(4);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"count=3"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"count=3", "count=4"}));
}

}  // namespace
}  // namespace tumblo::test

// The panels on portrait phones of several shapes: every button lies on the canvas, above
// the banner strip, clear of the other buttons and not covered by anything; the progress
// bar sits at the top; label text is readable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenScene.h"
#include "screens/UILevels.h"

namespace tumblo::test {
namespace {

// An object's rectangle in the overlay root's coordinates, origin at the bottom-left.
Rect OnCanvas(const GameObject* object) {
    const Transform* canvas = UIManager::Canvas->transform();
    const Rect local = object->transform()->rectTransform()->rect();
    const Vector3 a = canvas->InverseTransformPoint(object->transform()->TransformPoint({local.x, local.y, 0.0f}));
    const Vector3 b = canvas->InverseTransformPoint(
        object->transform()->TransformPoint({local.x + local.width, local.y + local.height, 0.0f}));
    const Rect whole = canvas->rectTransform()->rect();
    return {a.x - whole.x, a.y - whole.y, b.x - a.x, b.y - a.y};
}

bool Overlap(const Rect& p, const Rect& q) {
    return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
}

void ExpectButtonsPlaced(const std::vector<GameObject*>& buttons, const std::string& screen) {
    const Vector2 size = Canvas::ReferenceSize();
    std::vector<Rect> rects;
    for (GameObject* b : buttons) {
        const Rect r = OnCanvas(b);
        rects.push_back(r);
        EXPECT_GE(r.x, 0.0f) << b->Path();
        EXPECT_LE(r.x + r.width, size.x + 1e-3f) << b->Path();
        EXPECT_GE(r.y, 200.0f) << b->Path() << " lies in the banner strip";
        EXPECT_LE(r.y + r.height, size.y) << b->Path();
        EXPECT_GE(r.height, 100.0f) << b->Path() << " is too small for a thumb";
        Vector2 centre;
        ASSERT_TRUE(EventSystem::CenterOnScreen(b, centre));
        GameObject* hit = EventSystem::RaycastTop(centre);
        EXPECT_TRUE(hit && ScreenScene::IsWithin(hit, b)) << b->Path() << " is covered by " << (hit ? hit->Path() : "-");
        for (const Text* label : b->GetComponentsInChildren<Text>()) {
            EXPECT_GE(label->fontSize, 48) << label->gameObject()->Path();
        }
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << screen << ": " << buttons[i]->name() << " overlaps "
                                                      << buttons[j]->name();
        }
    }
}

class Layout : public ::testing::TestWithParam<Vector2> {
protected:
    void SetUp() override { UIPlay::ShowDesignButtons = true; }
    void TearDown() override { UIPlay::ShowDesignButtons = false; }
};

TEST_P(Layout, ButtonsAreReachableAndClearOfEachOther) {
    ScreenScene s(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
    s.UsePhoneServices();  // every row of the settings shown
    s.Load(CorridorLevel());
    UIStart* start = s.Start();
    ExpectButtonsPlaced({start->Play, start->Set, start->Levels, start->Daily}, "UIStart");

    // The level list: its Close button, and rows that stand clear of the header and footer
    // where they can be tapped.
    s.Tap(start->Levels);
    s.Seconds(0.5);
    auto* levels = dynamic_cast<UILevels*>(UIManager::GetUI(UILevels::kTag));
    ASSERT_NE(levels, nullptr);
    ExpectButtonsPlaced({levels->Close}, "UILevels");
    ExpectButtonsPlaced({ScreenScene::Shown("Level1")}, "UILevels");
    s.Tap(levels->Close);

    s.Tap(start->Play);
    s.Seconds(0.5);  // the restart button has slid in
    UIPlay* play = s.Play();
    std::vector<GameObject*> playButtons;
    for (const char* name : {"Restart", "Hint", "Set", "AddLevel", "StoreLevel", "NextLevel"}) {
        playButtons.push_back(play->UIObjects.at(name));
    }
    ExpectButtonsPlaced(playButtons, "UIPlay");
    const Vector2 size = Canvas::ReferenceSize();
    const Rect bar = OnCanvas(play->SliderRate->transform()->parent()->gameObject());
    EXPECT_GT(bar.y, size.y * 0.8f) << "the progress bar belongs at the top";
    EXPECT_GE(play->LevelText->fontSize, 72);
    EXPECT_GE(play->RateText->fontSize, 48);
    // The swipe area is the whole canvas.
    const Rect area = OnCanvas(play->DragObj);
    EXPECT_NEAR(area.width, size.x, 1e-2f);
    EXPECT_NEAR(area.height, size.y, 1e-2f);

    s.Tap(play->UIObjects.at("Set"));
    s.Seconds(0.5);
    UISet* set = s.Set();
    ExpectButtonsPlaced({set->Back, set->Sound, set->Notification, set->Rate}, "UISet");
    // The popup body covers the centre of the screen.
    const Rect body = OnCanvas(set->RootObj);
    EXPECT_TRUE(body.Contains(size * 0.5f));
}

INSTANTIATE_TEST_SUITE_P(Phones, Layout,
                         ::testing::Values(Vector2(1080, 1920), Vector2(1080, 2340), Vector2(720, 1280),
                                           Vector2(1440, 3200)),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace tumblo::test

// The level list, a grid of five levels a row on the recycling scroll list: a fixed pool of
// rows for 1,000 levels, the cells named and drawn for the levels they show, the open rule,
// an entrance that is over within half a second, the current level in view, and the ways
// it scrolls (a drag, a glide that a tap only stops, the wheel).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ScreenScene.h"
#include "screens/LevelListItem.h"
#include "screens/UILevels.h"
#include "ui/UIScrollView.h"

namespace tumblo::test {
namespace {

UILevels* OpenList(ScreenScene& s) {
    s.Tap("Levels");
    auto* list = dynamic_cast<UILevels*>(UIManager::GetUI(UILevels::kTag));
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(UIManager::TopUI(), UILevels::kTag);
    return list;
}

// The levels the shown cells stand for, by their names.
std::set<std::string> ShownNames(const UIScrollView& view) {
    std::set<std::string> names;
    for (Transform* row : view.Content->transform()->children()) {
        if (!row->gameObject()->activeSelf()) continue;
        for (Transform* cell : row->children()) {
            if (cell->gameObject()->activeSelf()) names.insert(cell->gameObject()->name());
        }
    }
    return names;
}

float Pitch(const UIScrollView& view) { return static_cast<float>(view.ItemHeight) + view.ItemSpace; }

TEST(LevelList, AThousandLevelsScrollOnAPoolOfRowsThatNeverGrows) {
    ScreenScene s;
    s.Load(TinyLevels(1000));
    UILevels* list = OpenList(s);
    UIScrollView& view = *list->List;
    const size_t pool = view.Items.size();
    ASSERT_GE(pool, 6u);
    ASSERT_LE(pool, 12u);
    const size_t rows = view.Content->transform()->childCount();
    EXPECT_EQ(view.MaxNumber, 200);  // five levels a row

    ScrollRect* scroll = list->List->GetComponent<ScrollRect>();
    const float pitch = Pitch(view);
    // Down to the end and back, a few rows a frame.
    for (int step = 1; step <= 100; ++step) {
        scroll->SetContentPosition(Vector2(0.0f, std::min(step * 2.5f, 200.0f) * pitch));
        s.Frames(1);
        ASSERT_EQ(view.Items.size(), pool);
        ASSERT_EQ(view.Content->transform()->childCount(), rows);
    }
    EXPECT_EQ(view.CurItemID, 200 - static_cast<int32_t>(pool));
    EXPECT_TRUE(ShownNames(view).count("Level1000"));
    EXPECT_NEAR(view.Content->size().y, 200 * pitch, 1e-2f);
    for (int step = 100; step >= 0; --step) {
        scroll->SetContentPosition(Vector2(0.0f, step * 2.5f * pitch));
        s.Frames(1);
    }
    EXPECT_EQ(view.CurItemID, 0);
    const std::set<std::string> top = ShownNames(view);
    EXPECT_TRUE(top.count("Level1"));
    EXPECT_TRUE(top.count("Level5"));
    EXPECT_EQ(top.size(), pool * 5);
}

TEST(LevelList, CellsAreNamedAndDrawnForTheLevelTheyShow) {
    ScreenScene s;
    s.Prefs().SetLevelStars(1, 3);
    s.Prefs().SetLevelStars(2, 1);
    s.Load(TinyLevels(28));  // a short last row
    UILevels* list = OpenList(s);
    s.Seconds(0.5);  // the rows' entrance
    ASSERT_GE(list->List->Items.size(), 6u);
    const std::set<std::string> names = ShownNames(*list->List);
    EXPECT_EQ(names.size(), 28u);
    EXPECT_FALSE(names.count("Level29"));
    for (int32_t level = 1; level <= 28; ++level) {
        GameObject* cell = ScreenScene::Shown("Level" + std::to_string(level));
        ASSERT_NE(cell, nullptr) << level;
        auto* stars = cell->transform()->Find("Stars")->gameObject();
        auto* lock = cell->transform()->Find("Lock")->gameObject();
        EXPECT_EQ(cell->transform()->Find("Number")->gameObject()->GetComponent<Text>()->text, std::to_string(level));
        const bool open = level <= 3;  // 1, 2 won, 3 after a won one
        EXPECT_EQ(stars->activeSelf(), open) << level;
        EXPECT_EQ(lock->activeSelf(), !open) << level;
        const std::string& drawn = stars->GetComponent<Text>()->text;
        const char* const want[] = {"\u2605\u2605\u2605", "\u2605\u2606\u2606", "\u2606\u2606\u2606"};
        if (level <= 3) {
            EXPECT_EQ(drawn, want[level - 1]) << level;
        }
    }
    // Five a row, left to right, rows down the list; the stars under the number.
    auto at = [](int32_t level) {
        Vector2 p;
        EXPECT_TRUE(EventSystem::CenterOnScreen(ScreenScene::Shown("Level" + std::to_string(level)), p));
        return p;
    };
    EXPECT_NEAR(at(1).y, at(5).y, 1e-3f);
    EXPECT_LT(at(1).x, at(2).x);
    EXPECT_LT(at(4).x, at(5).x);
    EXPECT_NEAR(at(6).x, at(1).x, 1e-3f);
    EXPECT_LT(at(6).y, at(1).y);
    Vector2 number, stars;
    GameObject* first = ScreenScene::Shown("Level1");
    ASSERT_TRUE(EventSystem::CenterOnScreen(first->transform()->Find("Number")->gameObject(), number));
    ASSERT_TRUE(EventSystem::CenterOnScreen(first->transform()->Find("Stars")->gameObject(), stars));
    EXPECT_LT(stars.y, number.y);
    EXPECT_EQ(list->StarsText->text, "\u2605 4 / 84");
}

TEST(LevelList, TheOpenRule) {
    // Index 0 is level 1; -1 never won, 0..3 won with that many stars.
    const std::vector<int32_t> stars = {3, -1, 0, -1, -1, -1, 2};
    struct Case {
        int32_t level;
        int32_t current;
        bool open;
    };
    const Case cases[] = {
        {1, 1, true},   // always
        {2, 1, true},   // after a won level
        {3, 1, true},   // won, even without stars
        {4, 1, true},   // after a level won without stars
        {5, 1, false},  // neither won nor after a won one
        {5, 5, true},   // the stored current level
        {7, 1, true},   {8, 1, true}, {9, 1, false},  // beyond the stored entries
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UILevels::IsOpen(c.level, stars, c.current), c.open) << "level " << c.level;
    }
    EXPECT_FALSE(UILevels::IsOpen(2, {}, 1));
}

TEST(LevelList, TheEntranceIsOverWithinHalfASecond) {
    ScreenScene s;
    s.Load(TinyLevels(100));
    UILevels* list = OpenList(s);
    ASSERT_GE(list->List->Items.size(), 6u);
    s.Seconds(0.5);
    for (Transform* row : list->List->Content->transform()->children()) {
        EXPECT_EQ(row->localScale(), Vector3(1.0f)) << row->gameObject()->name();
    }
    EXPECT_LE(LevelListItem::kEntranceEnd, 0.5f);
}

TEST(LevelList, OpensAtTheStoredCurrentLevel) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(500);
    s.Load(TinyLevels(1000));
    UILevels* list = OpenList(s);
    s.Seconds(0.5);
    // Its row (the hundredth) two rows below the top.
    EXPECT_FLOAT_EQ(list->List->Content->anchoredPosition.y, 97.0f * Pitch(*list->List));
    EXPECT_NE(ScreenScene::Shown("Level500"), nullptr);
    s.Tap("Level500");
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    EXPECT_EQ(PlayMgr::Instance().LevelInPlay, 500);
}

TEST(LevelList, ADragThatScrollsTheListIsNoTap) {
    ScreenScene s;
    s.Load(TinyLevels(200));
    UILevels* list = OpenList(s);
    s.Seconds(0.5);
    GameObject* first = ScreenScene::Shown("Level1");
    ASSERT_NE(first, nullptr);
    Vector2 at;
    ASSERT_TRUE(EventSystem::CenterOnScreen(first, at));
    // The finger goes down on level 1, pulls the list up by a row and lets go: the cell
    // under it at the end is level 1 again, but it scrolled.
    s.engine->TouchDown(0, at);
    s.Frames(1);
    for (int i = 1; i <= 10; ++i) {
        s.engine->TouchMove(0, at + Vector2(0.0f, 22.0f * static_cast<float>(i)));
        s.Frames(1);
    }
    s.engine->TouchUp(0);
    s.Frames(1);
    EXPECT_GT(list->List->Content->anchoredPosition.y, 100.0f);
    EXPECT_EQ(UIManager::TopUI(), UILevels::kTag);
    // Back at the top, a plain tap still plays.
    s.Seconds(1);  // the glide
    list->List->FixTargetItem(0, false, nullptr);
    s.Frames(1);
    s.Tap("Level1");
    EXPECT_EQ(UIManager::TopUI(), "UIPlay");
}

// A flick sets the list gliding; the tap that stops it opens nothing, the next one does.
TEST(LevelList, ATapThatStopsAGlidingListOpensNoLevel) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(1);
    for (int32_t level = 1; level <= 120; ++level) s.Prefs().SetLevelStars(level, 2);
    s.Load(TinyLevels(200));
    UILevels* list = OpenList(s);
    s.Seconds(0.5);
    ScrollRect* scroll = list->List->GetComponent<ScrollRect>();
    const Vector2 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
    s.DragFrom(centre, std::vector<Vector2>(4, Vector2(0.0f, 60.0f)));
    s.Frames(5);
    ASSERT_GT(scroll->velocity.y, 200.0f) << "gliding";
    const float caught = list->List->Content->anchoredPosition.y;
    s.TapAt(centre);
    EXPECT_EQ(UIManager::TopUI(), UILevels::kTag);
    EXPECT_EQ(scroll->velocity, Vector2(0.0f));
    EXPECT_EQ(list->List->Content->anchoredPosition.y, caught) << "stopped where the finger landed";
    s.Seconds(1);
    EXPECT_EQ(list->List->Content->anchoredPosition.y, caught);
    s.TapAt(centre);
    EXPECT_EQ(UIManager::TopUI(), "UIPlay");
}

// Each wheel line moves the list by the same step, down the list for a positive one.
TEST(LevelList, TheMouseWheelScrollsIt) {
    ScreenScene s;
    s.Load(TinyLevels(200));
    UILevels* list = OpenList(s);
    s.Seconds(0.5);
    const Vector2 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
    ASSERT_EQ(ScreenScene::Shown("Level60"), nullptr);
    s.engine->MouseWheel(30.0f, centre);
    s.Frames(1);
    EXPECT_FLOAT_EQ(list->List->Content->anchoredPosition.y, 30.0f * ScrollRect::kWheelLineUnits);
    EXPECT_NE(ScreenScene::Shown("Level60"), nullptr);
    s.engine->MouseWheel(-3.0f, centre);
    s.Frames(1);
    EXPECT_FLOAT_EQ(list->List->Content->anchoredPosition.y, 27.0f * ScrollRect::kWheelLineUnits);
    EXPECT_EQ(UIManager::TopUI(), UILevels::kTag);
}

TEST(LevelList, TheDailyLevelKeepsTheStoredCurrentLevel) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);
    s.Load(TinyLevels(3));
    s.Tap("Daily");
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    EXPECT_TRUE(PlayMgr::Instance().DailyInPlay);
    EXPECT_EQ(PlayMgr::Instance().DailyDay, "2026-03-01");
    EXPECT_EQ(s.Play()->LevelText->text, UIPlay::kDailyLabel);
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);
    EXPECT_GE(PlayMgr::Instance().LevelPlayed.x, 5);
}

}  // namespace
}  // namespace tumblo::test

// The level list on the recycling scroll list: a fixed pool for 1,000 levels, the items
// named and drawn for the levels they show, the open rule, an entrance that is over within
// half a second, and a drag that is not a tap.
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

// The levels the shown items stand for, by their names.
std::set<std::string> ShownNames(const UIScrollView& view) {
    std::set<std::string> names;
    for (Transform* child : view.Content->transform()->children()) {
        if (child->gameObject()->activeSelf()) names.insert(child->gameObject()->name());
    }
    return names;
}

TEST(LevelList, AThousandLevelsScrollOnAPoolThatNeverGrows) {
    ScreenScene s;
    s.Load(TinyLevels(1000));
    UILevels* list = OpenList(s);
    UIScrollView& view = *list->List;
    const size_t pool = view.Items.size();
    ASSERT_GE(pool, 8u);
    ASSERT_LE(pool, 16u);
    const size_t children = view.Content->transform()->childCount();
    EXPECT_EQ(view.MaxNumber, 1000);

    ScrollRect* scroll = list->List->GetComponent<ScrollRect>();
    const float pitch = static_cast<float>(view.ItemHeight) + view.ItemSpace;
    // Down to the end and back, a few rows a frame.
    for (int step = 1; step <= 400; ++step) {
        scroll->SetContentPosition(Vector2(0.0f, std::min(step * 2.5f, 1000.0f) * pitch));
        s.Frames(1);
        ASSERT_EQ(view.Items.size(), pool);
        ASSERT_EQ(view.Content->transform()->childCount(), children);
    }
    EXPECT_EQ(view.CurItemID, 1000 - static_cast<int32_t>(pool));
    EXPECT_TRUE(ShownNames(view).count("Level1000"));
    EXPECT_NEAR(view.Content->size().y, 1000 * pitch, 1e-2f);
    for (int step = 400; step >= 0; --step) {
        scroll->SetContentPosition(Vector2(0.0f, step * 2.5f * pitch));
        s.Frames(1);
    }
    EXPECT_EQ(view.CurItemID, 0);
    const std::set<std::string> top = ShownNames(view);
    EXPECT_TRUE(top.count("Level1"));
    EXPECT_EQ(top.size(), pool);
}

TEST(LevelList, ItemsAreNamedAndDrawnForTheLevelTheyShow) {
    ScreenScene s;
    s.Prefs().SetLevelStars(1, 3);
    s.Prefs().SetLevelStars(2, 1);
    s.Load(TinyLevels(30));
    UILevels* list = OpenList(s);
    for (const auto& base : list->List->Items) {
        const auto* item = dynamic_cast<const LevelListItem*>(base.get());
        ASSERT_NE(item, nullptr);
        const int32_t level = item->Level();
        GameObject* object = ScreenScene::Shown("Level" + std::to_string(level));
        ASSERT_NE(object, nullptr) << level;
        auto* stars = object->transform()->Find("Stars")->gameObject();
        auto* lock = object->transform()->Find("Lock")->gameObject();
        auto* number = object->transform()->Find("Number")->gameObject()->GetComponent<Text>();
        EXPECT_EQ(number->text, "LEVEL " + std::to_string(level));
        const bool open = level <= 3;  // 1, 2 won, 3 after a won one
        EXPECT_EQ(stars->activeSelf(), open) << level;
        EXPECT_EQ(lock->activeSelf(), !open) << level;
        const std::string& drawn = stars->GetComponent<Text>()->text;
        if (level == 1) {
            EXPECT_EQ(drawn, "\u2605\u2605\u2605");
        } else if (level == 2) {
            EXPECT_EQ(drawn, "\u2605\u2606\u2606");
        } else if (level == 3) {
            EXPECT_EQ(drawn, "\u2606\u2606\u2606");
        }
    }
    EXPECT_EQ(list->StarsText->text, "\u2605 4 / 90");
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
    ASSERT_GE(list->List->Items.size(), 8u);
    s.Seconds(0.5);
    for (Transform* row : list->List->Content->transform()->children()) {
        EXPECT_EQ(row->localScale(), Vector3(1.0f)) << row->gameObject()->name();
    }
    EXPECT_LE(LevelListItem::kEntranceEnd, 0.5f);
}

TEST(LevelList, OpensWithTheStoredCurrentLevelInView) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(500);
    s.Load(TinyLevels(1000));
    OpenList(s);
    s.Seconds(0.5);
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
    // The finger goes down on level 1, pulls the list up by a row and lets go: the row
    // under it at the end is level 1 again, but it scrolled.
    s.engine->TouchDown(0, at);
    s.Frames(1);
    for (int i = 1; i <= 10; ++i) {
        s.engine->TouchMove(0, at + Vector2(0.0f, 15.6f * static_cast<float>(i)));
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

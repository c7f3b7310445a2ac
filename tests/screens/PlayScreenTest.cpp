// The play screen: the swipe queue, the progress display, restart, and the designer's
// buttons.
#include <gtest/gtest.h>

#include "ScreenScene.h"

namespace tumblo::test {
namespace {

// The start screen left for the play screen.
void ToPlay(ScreenScene& s) {
    s.Tap("Play");
    ASSERT_EQ(UIManager::TopUI(), "UIPlay");
}

TEST(PlayScreen, TwoSwipesWaitWhileTheBlockSlidesAndAThirdIsDropped) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    UIPlay* play = s.Play();

    s.Swipe(FingerDir::Right);  // 9 cells: 0.36 s of sliding
    ASSERT_TRUE(s.Moving());
    s.Swipe(FingerDir::Up);
    s.Swipe(FingerDir::Left);
    s.Swipe(FingerDir::Down);
    EXPECT_EQ(play->dirPools, (std::vector<FingerDir>{FingerDir::Up, FingerDir::Left}));

    // Played in order, one slide at a time: up to (9, 1), then left to (0, 1).
    s.UntilRest();
    s.Frames(1);
    EXPECT_EQ(s.Block(), Vector2Int(9, 1));
    EXPECT_EQ(play->dirPools, std::vector<FingerDir>{FingerDir::Left});
    s.UntilRest();
    s.Frames(2);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(0, 1));
    EXPECT_TRUE(play->dirPools.empty());
    EXPECT_EQ(play->RateText->text, "20/20");
}

TEST(PlayScreen, SwipesWaitingWhenTheScreenHidesAreNotPlayedLater) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    s.Swipe(FingerDir::Right);
    s.Swipe(FingerDir::Up);
    ASSERT_EQ(s.Play()->dirPools.size(), 1u);

    UIManager::HideUI(UITagType::UIPlay);
    s.Seconds(1);
    EXPECT_EQ(s.Play()->dirPools.size(), 1u);  // waits while hidden
    EXPECT_TRUE(s.Play()->Fevent->IsLocked);
    UIManager::ShowUI(UITagType::UIPlay);
    EXPECT_TRUE(s.Play()->dirPools.empty());
    EXPECT_FALSE(s.Play()->Fevent->IsLocked);
    s.Seconds(1);
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
}

TEST(PlayScreen, ShowsTheProgressOfTheRealPanel) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    UIPlay* play = s.Play();
    Transform* bar = play->SliderRate->transform();
    const float width = play->SliderRate->rect().width;
    ASSERT_GT(width, 0.0f);

    EXPECT_EQ(play->RateText->text, "1/20");
    EXPECT_NEAR(bar->localPosition().x, -0.95f * width, 1e-3f);
    EXPECT_EQ(play->SliderRate->gameObject()->GetComponent<Image>()->color, PlayMgr::Instance().GameThemeColor());
    EXPECT_EQ(play->LevelText->text, "LEVEL 1");

    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Frames(5);
    EXPECT_EQ(play->RateText->text, "10/20");
    EXPECT_NEAR(bar->localPosition().x, -0.5f * width, 1e-3f);
}

TEST(PlayScreen, RestartWorksOnlyAtRest) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    UIPlay* play = s.Play();

    s.Swipe(FingerDir::Right);
    ASSERT_TRUE(s.Moving());
    s.Tap(play->Restart);
    EXPECT_TRUE(s.Moving());  // ignored during the slide
    s.UntilRest();
    s.Frames(10);
    ASSERT_EQ(s.Block(), Vector2Int(9, 0));
    ASSERT_EQ(play->RateText->text, "10/20");

    s.Tap(play->Restart);
    EXPECT_EQ(s.Block(), Vector2Int(0, 0));
    EXPECT_EQ(PlayMgr::Instance().GameProgress, 1);
    EXPECT_EQ(play->RateText->text, "1/20");
    EXPECT_EQ(s.Painted(), 0);
    EXPECT_EQ(s.engine->TakePlayedSounds(), std::vector<std::string>{"Click"});  // Play's, none of Restart
}

TEST(PlayScreen, RestartSlidesInFromTheLeftOnEveryShow) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    Transform* restart = s.Play()->Restart->transform();
    const float home = s.Play()->RestartOriPos.x;
    s.Frames(1);
    EXPECT_LT(restart->localPosition().x, home);
    s.Seconds(0.4);
    EXPECT_FLOAT_EQ(restart->localPosition().x, home);
}

TEST(PlayScreen, DesignButtonsAreHiddenFromPlayers) {
    ScreenScene s;
    s.Load();
    ToPlay(s);
    for (const char* name : {"AddLevel", "StoreLevel", "NextLevel"}) {
        EXPECT_FALSE(s.Play()->UIObjects.at(name)->activeInHierarchy()) << name;
    }
}

class DesignerPlayScreen : public ::testing::Test {
protected:
    void SetUp() override { UIPlay::ShowDesignButtons = true; }
    void TearDown() override { UIPlay::ShowDesignButtons = false; }
};

TEST_F(DesignerPlayScreen, NextLevelOnTheLastLevelWrapsToLevelOne) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(3);
    s.Load(CorridorLevel() + TinyLevels(2));
    ToPlay(s);
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 3");

    s.Tap("NextLevel");
    EXPECT_EQ(s.Prefs().CurrentLevel(), 1);
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 1");
    EXPECT_EQ(PlayMgr::Instance().GameTarget, 20);
    EXPECT_EQ(s.Play()->RateText->text, "1/20");

    s.Tap("NextLevel");
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 2");
}

// The next level starts while the block still slides on the old one: neither that slide
// nor its paint sweep nor the swipes waiting for it may reach the new board.
TEST_F(DesignerPlayScreen, NextLevelDuringASlideLeavesTheNewBoardUntouched) {
    ScreenScene s;
    s.Load(CorridorLevel() + CorridorLevel());
    ToPlay(s);
    const Vector3 startPlace = _3DMgr::Instacne()->moveTrf()->position();
    s.Swipe(FingerDir::Right);
    s.Swipe(FingerDir::Up);
    ASSERT_TRUE(s.Moving());
    ASSERT_EQ(s.Play()->dirPools.size(), 1u);

    s.Tap("NextLevel");
    ASSERT_EQ(s.Prefs().CurrentLevel(), 2);
    s.Seconds(2);
    EXPECT_EQ(s.Block(), Vector2Int(0, 0));
    EXPECT_FALSE(s.Moving());
    EXPECT_EQ(_3DMgr::Instacne()->moveTrf()->position(), startPlace);
    EXPECT_EQ(s.Painted(), 0);
    EXPECT_EQ(PlayMgr::Instance().GameProgress, 1);
    EXPECT_EQ(s.Play()->RateText->text, "1/20");
    EXPECT_TRUE(s.Play()->dirPools.empty());

    // The new board plays normally.
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Frames(10);
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
    EXPECT_EQ(s.Painted(), 10);
}

}  // namespace
}  // namespace tumblo::test

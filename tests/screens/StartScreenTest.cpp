// The start screen: the level it starts behind itself, the first visit, and the
// celebration after a win.
#include <gtest/gtest.h>

#include "ScreenScene.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "screens/TipManager.h"

namespace tumblo::test {
namespace {

TEST(StartScreen, FirstShowStartsTheStoredLevelQuietly) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);
    s.Load(TinyLevels(1) + CorridorLevel());

    UIStart* start = s.Start();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_EQ(start->EnterTime, 1);
    EXPECT_EQ(PlayMgr::Instance().GameTarget, 20);  // level 2, the corridor, stands ready
    EXPECT_TRUE(s.engine->TakePlayedSounds().empty());
    EXPECT_FALSE(start->Effect->activeSelf());
    EXPECT_EQ(AdsShowManager::Instance()->SpacedTime, 0);  // no interstitial asked for
    EXPECT_EQ(start->PlayText->text, "TAP TO PLAY");
    EXPECT_EQ(start->PlayText->transform()->localScale(), Vector3(1.0f));
}

TEST(StartScreen, PlayOnTheFirstVisitKeepsTheLevelOnTheBoard) {
    ScreenScene s;
    s.Load(CorridorLevel());
    const PlayLogic* standing = PlayMgr::Instance().playLogic.get();
    const int theme = PlayMgr::Instance().Theme;

    s.Tap("Play");
    EXPECT_EQ(PlayMgr::Instance().playLogic.get(), standing);
    EXPECT_EQ(PlayMgr::Instance().Theme, theme);
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    EXPECT_FALSE(s.Start()->ThisPanel()->activeSelf());
    EXPECT_EQ(s.engine->TakePlayedSounds(), std::vector<std::string>{"Click"});
}

// The win is held on the board for 0.8 s first (stored at once, the success sound with it),
// then the start screen shows the result; the advert is asked for only by TAP TO NEXT.
TEST(StartScreen, AWinCelebratesOnceAndPlayStartsTheNextLevel) {
    ScreenScene s;
    s.Load(TinyLevels(1) + CorridorLevel());
    s.Tap("Play");
    s.engine->TakePlayedSounds();

    s.Swipe(FingerDir::Right);
    s.UntilRest();
    EXPECT_TRUE(PlayMgr::Instance().WinHeld());
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);
    EXPECT_EQ(s.engine->TakePlayedSounds(), std::vector<std::string>{"SuccessMusic"});
    int frames = 0;
    for (; frames < 100 && UIManager::TopUI() != "UIStart"; ++frames) s.Frames(1);
    EXPECT_NEAR(frames * 0.02, PlayMgr::kWinHold, 0.1);
    ASSERT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    UIStart* start = s.Start();
    Transform* label = start->PlayText->transform();

    // The frame of the result: the label has just been emptied out.
    EXPECT_EQ(start->PlayText->text, "TAP TO NEXT");
    EXPECT_EQ(label->localScale(), Vector3(0.0f));
    EXPECT_EQ(start->EnterTime, 2);
    EXPECT_TRUE(s.engine->TakePlayedSounds().empty());
    EXPECT_TRUE(start->Effect->activeSelf());
    EXPECT_TRUE(start->Effect->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(AdsShowManager::Instance()->SpacedTime, 0);

    s.Advance(150'000);
    EXPECT_NEAR(label->localScale().x, 0.6f, 1e-4f);
    s.Advance(150'000);
    EXPECT_NEAR(label->localScale().x, 1.2f, 1e-4f);
    s.Advance(75'000);
    EXPECT_NEAR(label->localScale().x, 1.1f, 1e-4f);
    s.Advance(75'000);
    EXPECT_EQ(label->localScale(), Vector3(1.0f));
    s.Frames(5);
    EXPECT_EQ(AdsShowManager::Instance()->SpacedTime, 0);  // still no request

    // Set during the celebration: the popup opens over it, the effect plays on.
    s.Tap("Set");
    EXPECT_EQ(UIManager::UIStack, (std::vector<std::string>{"UISet", "UIStart"}));
    s.Seconds(0.4);
    EXPECT_TRUE(start->Effect->activeSelf());
    s.Tap("Close");

    s.Tap("Play");
    EXPECT_FALSE(start->Effect->activeSelf());
    EXPECT_EQ(PlayMgr::Instance().GameTarget, 20);  // level 2 started
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 2");
    EXPECT_EQ(s.engine->TakePlayedSounds(), (std::vector<std::string>{"Click_1", "Click"}));
    EXPECT_EQ(AdsShowManager::Instance()->SpacedTime, 1);  // TAP TO NEXT asked, once
}

// A player who asked for less motion: the win shows its label and banner, without the
// confetti, and their pops are over in a third of the time.
TEST(StartScreen, AWinWithReducedMotionHasNoConfettiAndShortPops) {
    ScreenScene s;
    s.Load(TinyLevels(1) + CorridorLevel());
    s.engine->SetReducedMotion(true);
    s.Tap("Play");
    s.Swipe(FingerDir::Right);
    for (int i = 0; i < 50 && UIManager::TopUI() != "UIStart"; ++i) s.Frames(1);
    ASSERT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    UIStart* start = s.Start();
    EXPECT_EQ(start->PlayText->text, "TAP TO NEXT");
    EXPECT_FALSE(start->Effect->activeSelf());
    EXPECT_EQ(start->EnterTime, 2);
    Transform* label = start->PlayText->transform();
    s.Advance(100'000);  // the full pop takes 300 ms
    EXPECT_NEAR(label->localScale().x, 1.2f, 1e-4f);
    s.Advance(50'000);
    EXPECT_EQ(label->localScale(), Vector3(1.0f));
}

// Wins the corridor (right, up, left), waits for the start screen and closes the
// interstitial that the win may have brought up.
void WinCorridor(ScreenScene& s) {
    for (FingerDir d : {FingerDir::Right, FingerDir::Up, FingerDir::Left}) {
        s.Swipe(d);
        s.UntilRest();
        s.Frames(2);
    }
    for (int i = 0; i < 50 && UIManager::TopUI() != "UIStart"; ++i) s.Frames(1);
    ASSERT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    if (s.ads->interstitialShown()) s.ads->CloseInterstitial();
}

// The level file may be shorter than the one the player progressed in (a designer's run
// with --levels): the start screen plays level 1 but keeps the stored value, so the next
// run with the full file goes on where the player was. Only a win or a picked level
// changes it.
class StoredLevelOutOfRange : public ::testing::TestWithParam<int32_t> {};

TEST_P(StoredLevelOutOfRange, StartsLevelOneAndKeepsTheStoredValueUntilAWin) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(GetParam());
    s.Load(CorridorLevel() + TinyLevels(2));
    EXPECT_EQ(s.Prefs().CurrentLevel(), GetParam());
    EXPECT_EQ(PlayMgr::Instance().GameTarget, 20);
    EXPECT_EQ(PlayMgr::Instance().LevelInPlay, 1);
    s.Tap("Play");
    s.Frames(1);
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 1");
    EXPECT_TRUE(s.Play()->ThisPanel()->GetComponent<TipManager>()->HandTipObj->activeSelf());  // level 1's hint
    s.Seconds(1);
    EXPECT_EQ(s.Prefs().CurrentLevel(), GetParam());

    WinCorridor(s);
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredLevelOutOfRange, ::testing::Values(4, 99, 0, -3));

// A level that cannot be shown (level 2 has no Origin) must not leave Play dead, whether
// it was reached by a win or stored by an earlier run: Play logs it and plays the next
// level that can be shown. The stored value stays; a win of the level played moves on
// from it (here the last: back to 1).
struct UnshowableCase {
    const char* what;
    bool reachedByWinning;
    friend void PrintTo(const UnshowableCase& c, std::ostream* os) { *os << c.what; }
};

class UnshowableStoredLevel : public ::testing::TestWithParam<UnshowableCase> {};

TEST_P(UnshowableStoredLevel, PlayLogsItAndPlaysTheNextShowableLevel) {
    const UnshowableCase c = GetParam();
    const std::string noOrigin = "2\t1\t0-0-0_1-0-0\n";
    ScreenScene s;
    s.Prefs().SetCurrentLevel(c.reachedByWinning ? 1 : 2);
    s.Load(CorridorLevel() + noOrigin + TinyLevels(1));
    if (c.reachedByWinning) {
        ASSERT_EQ(Log::ErrorCount(), 0);
        s.Tap("Play");
        WinCorridor(s);
    }
    ASSERT_EQ(s.Prefs().CurrentLevel(), 2);
    EXPECT_EQ(Log::ErrorCount(), c.reachedByWinning ? 0 : 1);  // the start-up's own attempt

    s.Tap("Play");
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    EXPECT_EQ(PlayMgr::Instance().LevelInPlay, 3);
    EXPECT_EQ(PlayMgr::Instance().GameTarget, 2);
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 3");
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);

    s.Swipe(FingerDir::Right);
    s.Seconds(1);
    EXPECT_EQ(s.Prefs().CurrentLevel(), 1);
    EXPECT_EQ(Log::ErrorCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Level2, UnshowableStoredLevel,
                         ::testing::Values(UnshowableCase{"ReachedByWinning", true}, UnshowableCase{"StoredByAnEarlierRun", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Home is no win: no celebration, no advert, the last result gone; Play goes on with the
// board as it stands, and a win after it celebrates as ever.
TEST(StartScreen, HomeComesBackWithoutACelebrationAndPlayGoesOn) {
    ScreenScene s;
    s.Load(TinyLevels(1) + CorridorLevel() + TinyLevels(1));
    s.Tap("Play");
    s.Swipe(FingerDir::Right);  // wins level 1
    s.Seconds(1.5);
    s.Tap("Play");              // TAP TO NEXT: level 2
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.engine->TakePlayedSounds();
    const int spaced = AdsShowManager::Instance()->SpacedTime;

    s.Tap("Home");
    UIStart* start = s.Start();
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_EQ(start->PlayText->text, "TAP TO PLAY");
    EXPECT_FALSE(start->WinBanner->activeSelf());
    EXPECT_FALSE(start->Effect->activeSelf());
    EXPECT_EQ(s.engine->TakePlayedSounds(), std::vector<std::string>{"Click_1"});
    EXPECT_EQ(AdsShowManager::Instance()->SpacedTime, spaced);

    s.Tap("Play");
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
    EXPECT_EQ(PlayMgr::Instance().Swipes, 1);
    EXPECT_EQ(s.Play()->LevelText->text, "LEVEL 2");
    s.Swipe(FingerDir::Up);
    s.Swipe(FingerDir::Left);
    s.Seconds(1.5);
    EXPECT_EQ(UIManager::TopUI(), "UIStart");
    EXPECT_EQ(start->PlayText->text, "TAP TO NEXT");
    EXPECT_TRUE(start->WinBanner->activeSelf());
    EXPECT_EQ(s.Prefs().CurrentLevel(), 3);
}

TEST(StartScreen, TheWinLabelNamesTheLevelTheSwipesAndTheStars) {
    struct Case {
        bool daily;
        int32_t level, swipes, stars;
        bool rated;
        const char* text;
    };
    const Case cases[] = {
        {false, 12, 9, 2, true, "LEVEL 12 \u00b7 9 SWIPES\n\u2605\u2605\u2606"},
        {false, 1, 1, 3, true, "LEVEL 1 \u00b7 1 SWIPE\n\u2605\u2605\u2605"},
        {false, 7, 30, 1, true, "LEVEL 7 \u00b7 30 SWIPES\n\u2605\u2606\u2606"},
        {true, 0, 14, 3, true, "DAILY LEVEL \u00b7 14 SWIPES\n\u2605\u2605\u2605"},
        {false, 3, 5, 0, false, "LEVEL 3 \u00b7 5 SWIPES"},  // no par: no stars to show
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIStart::WinLabel(c.daily, c.level, c.swipes, c.stars, c.rated), c.text);
    }
    EXPECT_EQ(UIStart::DayText(2026, 5, 4), "2026-05-04");
}

TEST(StartScreen, TheWinBannerShowsOnlyAfterAWin) {
    ScreenScene s;
    s.Load();
    UIStart* start = s.Start();
    EXPECT_FALSE(start->WinBanner->activeSelf());
    s.Tap("Play");
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Seconds(1.3);  // the hold, and the banner's pop
    ASSERT_EQ(UIManager::TopUI(), "UIStart");
    EXPECT_TRUE(start->WinBanner->activeSelf());
    EXPECT_EQ(start->WinText->text, "LEVEL 1 \u00b7 1 SWIPE\n\u2605\u2605\u2605");
    EXPECT_EQ(start->WinBanner->transform()->localScale(), Vector3(1.0f));
    EXPECT_EQ(start->PlayText->text, "TAP TO NEXT");
}

}  // namespace
}  // namespace tumblo::test

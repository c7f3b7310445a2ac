// The play screen: the swipe queue, the progress display, restart, and the designer's
// buttons.
#include <gtest/gtest.h>

#include "ScreenScene.h"
#include "platform/Log.h"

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

// The swipe queue's pace: a slide takes 0.04 s a cell (eased within that time), and a
// swipe queued meanwhile is played on the first frame the block rests: 9 cells begun in
// one frame rest 18 frames later, and the queued slide begins in the 19th.
TEST(PlayScreen, AQueuedSwipeIsPlayedOnTheFirstFrameTheBlockRests) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    const Vector2 centre = s.SwipeCentre();
    s.engine->TouchDown(0, centre);
    s.Frames(1);
    s.engine->TouchMove(0, centre + Vector2(30.0f * static_cast<float>(Screen::width()) / 1080.0f, 0.0f));
    for (int i = 0; i < 3 && s.Block() == Vector2Int(0, 0); ++i) s.Frames(1);
    ASSERT_EQ(s.Block(), Vector2Int(9, 0));  // the slide began in this frame
    s.engine->TouchUp(0);
    s.Frames(1);
    s.Swipe(FingerDir::Up);
    int frames = 4;
    ASSERT_EQ(s.Play()->dirPools, std::vector<FingerDir>{FingerDir::Up});
    while (s.Moving() && frames < 100) {
        s.Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 18) << "at rest";
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
    s.Frames(1);
    EXPECT_EQ(s.Block(), Vector2Int(9, 1));
    EXPECT_TRUE(s.Moving());
}

// A swipe may start anywhere: on a button, which then does not fire, or on the advert
// banner. A tap on a button still fires it.
TEST(PlayScreen, ASwipeThatStartsOnAButtonOrTheBannerIsASwipe) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    s.Seconds(0.5);  // Restart's slide-in
    ASSERT_TRUE(s.ads->bannerShown());
    Vector2 restart;
    ASSERT_TRUE(EventSystem::CenterOnScreen(s.Play()->Restart, restart));
    const std::vector<Vector2> right(3, Vector2(15.0f, 0.0f));
    const std::vector<Vector2> up(3, Vector2(0.0f, 15.0f));

    s.DragFrom(restart, right);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
    EXPECT_EQ(s.Play()->Restart->transform()->localScale(), Vector3(1.0f)) << "let go at the drag";
    s.DragFrom(restart, up);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 1));
    EXPECT_EQ(PlayMgr::Instance().GameProgress, 11);

    s.Tap("Restart");
    EXPECT_EQ(s.Block(), Vector2Int(0, 0));
    const Vector2 banner(static_cast<float>(Screen::width()) * 0.5f, 40.0f);  // the bottom strip
    s.DragFrom(banner, right);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
    s.DragFrom(banner + Vector2(300.0f, 0.0f), up);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 1));
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    EXPECT_EQ(Log::ErrorCount(), 0);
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
    const RectTransform* restart = s.Play()->Restart->GetComponent<RectTransform>();
    const float home = s.Play()->RestartOriPos.x;
    EXPECT_EQ(home, -355.0f);  // the anchored x of the panel's layout
    s.Frames(1);
    EXPECT_LT(restart->anchoredPosition.x, home);
    EXPECT_GT(restart->anchoredPosition.x, home - UIPlay::kEnterOffset);
    s.Seconds(0.4);
    EXPECT_FLOAT_EQ(restart->anchoredPosition.x, home);

    UIManager::HideUI(UITagType::UIPlay);
    UIManager::ShowUI(UITagType::UIPlay);
    EXPECT_FLOAT_EQ(restart->anchoredPosition.x, home - UIPlay::kEnterOffset);
    s.Seconds(0.4);
    EXPECT_FLOAT_EQ(restart->anchoredPosition.x, home);
}

// A win while the settings popup is open (tapped during the winning slide, or while the
// winning swipe waits in the queue) leaves the start screen alone on the stack; after Play
// the play screen takes swipes and its Set opens a popup that closes.
struct WinUnderPopup {
    const char* what;
    std::vector<FingerDir> beforeSet;   // swiped, each played out, before the last swipe
    std::vector<FingerDir> lastSwipes;  // swiped at once, Set tapped right after
    friend void PrintTo(const WinUnderPopup& c, std::ostream* os) { *os << c.what; }
};

class PopupAtTheWin : public ::testing::TestWithParam<WinUnderPopup> {};

TEST_P(PopupAtTheWin, LeavesTheStartScreenAloneOnTheStack) {
    const WinUnderPopup c = GetParam();
    ScreenScene s;
    s.Load(CorridorLevel() + CorridorLevel());
    ToPlay(s);
    for (FingerDir d : c.beforeSet) {
        s.Swipe(d);
        s.UntilRest();
        s.Frames(2);
    }
    for (FingerDir d : c.lastSwipes) s.Swipe(d);
    ASSERT_TRUE(s.Moving());
    s.Tap("Set");
    ASSERT_EQ(UIManager::UIStack, (std::vector<std::string>{"UISet", "UIPlay"}));

    for (int i = 0; i < 100 && UIManager::TopUI() != "UIStart"; ++i) s.Frames(1);
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIStart"});
    EXPECT_FALSE(s.Set()->ThisPanel()->activeSelf());
    EXPECT_EQ(s.Prefs().CurrentLevel(), 2);
    if (s.ads->interstitialShown()) s.ads->CloseInterstitial();

    s.Tap("Play");
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 0));
    s.Tap("Set");
    EXPECT_EQ(UIManager::TopUI(), "UISet");
    s.Seconds(0.5);  // the pop-out
    s.Tap("Close");
    EXPECT_EQ(UIManager::UIStack, std::vector<std::string>{"UIPlay"});
}

INSTANTIATE_TEST_SUITE_P(
    Win, PopupAtTheWin,
    ::testing::Values(WinUnderPopup{"SetDuringTheWinningSlide", {FingerDir::Right, FingerDir::Up}, {FingerDir::Left}},
                      WinUnderPopup{"SetWithTheWinningSwipeQueued", {}, {FingerDir::Right, FingerDir::Up, FingerDir::Left}}),
    [](const auto& info) { return std::string(info.param.what); });

// A long fast drag (300 units in six frames, a Right each frame before) queues one Right:
// the player's quick swipe up that follows is played, not dropped behind copies.
TEST(PlayScreen, ALongDragQueuesOneSwipeAndTheNextSwipeIsPlayed) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    s.Drag(std::vector<Vector2>(6, Vector2(50.0f, 0.0f)));
    EXPECT_TRUE(s.Play()->dirPools.empty());
    s.Swipe(FingerDir::Up);
    EXPECT_EQ(s.Play()->dirPools, std::vector<FingerDir>{FingerDir::Up});
    s.UntilRest();
    s.Frames(1);
    s.UntilRest();
    EXPECT_EQ(s.Block(), Vector2Int(9, 1));
}

// A drag whose direction met a full queue offers it again as it goes on, and it is taken
// once a place is free: right, then up and left waiting, then a drag down wins the ring.
TEST(PlayScreen, ADragDirectionDroppedByAFullQueueIsOfferedAgain) {
    ScreenScene s;
    s.Load(RingLevel());
    ToPlay(s);
    s.Swipe(FingerDir::Right);
    s.Swipe(FingerDir::Up);
    s.Swipe(FingerDir::Left);
    ASSERT_EQ(s.Play()->dirPools, (std::vector<FingerDir>{FingerDir::Up, FingerDir::Left}));
    ASSERT_TRUE(s.Moving());
    s.Drag(std::vector<Vector2>(40, Vector2(0.0f, -15.0f)));
    for (int i = 0; i < 100 && UIManager::TopUI() != "UIStart"; ++i) s.Frames(1);
    EXPECT_EQ(UIManager::TopUI(), "UIStart");
    EXPECT_EQ(s.Prefs().CurrentLevel(), 1);  // a one-level file wraps round
    EXPECT_TRUE(PlayMgr::Instance().playLogic->GameSuccess());
}

// Restart is laid out against the bottom of the screen. Shown again after the window
// changed size (or while it changes, during the slide-in), it lands where the panel lays
// it out for the new size: as far above the bottom edge as before.
struct Resize {
    const char* what;
    int width, height;
    bool duringTheSlide;
    friend void PrintTo(const Resize& c, std::ostream* os) { *os << c.what; }
};

class RestartAfterResize : public ::testing::TestWithParam<Resize> {};

TEST_P(RestartAfterResize, LandsWhereThePanelLaysItOut) {
    const Resize c = GetParam();
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    s.Seconds(0.5);
    UIPlay* play = s.Play();
    const RectTransform* rect = play->Restart->GetComponent<RectTransform>();
    const Vector2 laidOut = rect->anchoredPosition;
    // In canvas units from the screen's bottom-left corner.
    auto place = [&] {
        Vector2 centre;
        EXPECT_TRUE(EventSystem::CenterOnScreen(play->Restart, centre));
        return centre * (1080.0f / static_cast<float>(Screen::width()));
    };
    const Vector2 before = place();

    if (c.duringTheSlide) {
        UIManager::HideUI(UITagType::UIPlay);
        UIManager::ShowUI(UITagType::UIPlay);
        s.Seconds(0.1);
        s.engine->SetScreenSize(c.width, c.height);
    } else {
        s.engine->SetScreenSize(c.width, c.height);
        s.Frames(1);
        UIManager::HideUI(UITagType::UIPlay);
        UIManager::ShowUI(UITagType::UIPlay);
    }
    s.Seconds(0.5);
    EXPECT_EQ(rect->anchoredPosition, laidOut);
    EXPECT_NEAR(place().x, before.x, 1e-2f);
    EXPECT_NEAR(place().y, before.y, 1e-2f);
    s.Tap(play->Restart);  // and a tap there reaches it
}

INSTANTIATE_TEST_SUITE_P(Window, RestartAfterResize,
                         ::testing::Values(Resize{"Taller", 1080, 2400, false}, Resize{"Shorter", 1080, 1440, false},
                                           Resize{"SmallerSameShape", 540, 960, false},
                                           Resize{"TallerDuringTheSlideIn", 1080, 2400, true},
                                           Resize{"ShorterDuringTheSlideIn", 720, 960, true}),
                         [](const auto& info) { return std::string(info.param.what); });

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

// The hint on the play screen: the Hint button offers the video; a reward shows the hand
// once the block rests and the answer for the board is known; it lasts until the next
// touch or the next change of the board; a reward that cannot be used stays stored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScreenScene.h"
#include "ads/AdmobManager.h"
#include "ads/RewardAdBtnMgr.h"
#include "platform/PlayerPrefs.h"

namespace tumblo::test {
namespace {

void ToPlay(ScreenScene& s) {
    s.Tap("Play");
    ASSERT_EQ(UIManager::TopUI(), "UIPlay");
}

void Grant() { PlayerPrefs::SetInt("Rewarded", 1); }

// The ring is won from its start by going round either way.
bool RoundTheRing(const std::string& hint) { return hint == "right" || hint == "up"; }

TEST(HintScreen, TheButtonOffersTheVideoAndStaysWhileItPlays) {
    ScreenScene s;
    s.Load(CorridorLevel());
    ToPlay(s);
    s.Frames(1);
    UIPlay* play = s.Play();
    ASSERT_NE(play->Hint, nullptr);
    EXPECT_TRUE(play->Hint->activeSelf());
    s.Tap(play->Hint);
    s.Frames(1);
    EXPECT_TRUE(s.ads->rewardedShown());
    EXPECT_FALSE(s.ads->IsRewardedVideoReady());
    EXPECT_TRUE(play->Hint->activeSelf());
    s.Seconds(5.2);
    EXPECT_FALSE(s.ads->rewardedShown());
    EXPECT_EQ(play->HintShown(), "right");
    EXPECT_FALSE(RewardAdBtnMgr::RewardWaiting());
}

TEST(HintScreen, ARewardGrantedWhileTheBlockMovesWaitsUntilItRests) {
    ScreenScene s;
    s.Load(RingLevel());
    ToPlay(s);
    s.Swipe(FingerDir::Right);  // nine cells: 0.36 s of sliding
    ASSERT_TRUE(s.Moving());
    Grant();
    s.Frames(3);
    ASSERT_TRUE(s.Moving());
    EXPECT_EQ(s.Play()->HintShown(), "");
    EXPECT_TRUE(RewardAdBtnMgr::RewardWaiting());
    s.UntilRest();
    s.Frames(2);
    // From (9, 0): up, left, down is the only way on.
    EXPECT_EQ(s.Play()->HintShown(), "up");
    EXPECT_FALSE(RewardAdBtnMgr::RewardWaiting());
}

TEST(HintScreen, TheHandStaysUntilTheNextTouchOrTheBoardChanges) {
    ScreenScene s;
    s.Load(RingLevel() + RingLevel());
    ToPlay(s);
    Grant();
    s.Frames(2);
    ASSERT_TRUE(RoundTheRing(s.Play()->HintShown())) << s.Play()->HintShown();
    const std::string first = s.Play()->HintShown();
    GameObject* hand = ScreenScene::Shown(HintHand::kName);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(ScreenScene::Shown("HandTip"), nullptr) << "never taken for the tutorial, which gives way";
    s.Seconds(4);  // it keeps showing the swipe
    EXPECT_EQ(s.Play()->HintShown(), first);
    s.engine->TouchDown(0, Vector2(540.0f, 1000.0f));
    s.Frames(1);
    EXPECT_EQ(s.Play()->HintShown(), "");
    EXPECT_EQ(ScreenScene::Shown(HintHand::kName), nullptr);
    s.engine->TouchUp(0);
    s.Frames(1);
    EXPECT_NE(ScreenScene::Shown("HandTip"), nullptr) << "the tutorial of level 1 is back";

    // An arrow key moves the block without a touch: the hint was for the board before.
    Grant();
    s.Frames(2);
    ASSERT_TRUE(RoundTheRing(s.Play()->HintShown()));
    s.engine->KeyDown(Key::RightArrow);
    s.Frames(1);
    EXPECT_EQ(s.Play()->HintShown(), "");
}

TEST(HintScreen, FromADeadEndTheHandPointsAtRestart) {
    ScreenScene s;
    s.Load("3\t4\t0-0-0_1-0-1_2-0-1_0-1-0_1-1-0_2-1-0_0-2-2_1-2-0_2-2-0_0-3-0_1-3-1_2-3-0\n");
    ToPlay(s);
    s.Swipe(FingerDir::Up);
    s.UntilRest();
    Grant();
    s.Frames(2);
    EXPECT_EQ(s.Play()->HintShown(), "restart");
    // The pressing fingertip stands on the Restart button's top edge.
    GameObject* hint = ScreenScene::Shown(HintHand::kName);
    ASSERT_NE(hint, nullptr);
    GameObject* hand = hint->transform()->Find("DowToUp")->Find("Hand")->gameObject();
    ASSERT_TRUE(hand->activeInHierarchy());
    s.Seconds(1.0);  // the press has landed
    // The hand hangs upside down from its fingertip, its pivot: its middle stands off from
    // it by the pivot's offset from the middle of the hand's rectangle, turned over.
    Vector2 centre, button;
    ASSERT_TRUE(EventSystem::CenterOnScreen(hand, centre));
    ASSERT_TRUE(EventSystem::CenterOnScreen(s.Play()->Restart, button));
    const float buttonTop = button.y + s.Play()->Restart->transform()->rectTransform()->rect().height * 0.5f;
    const RectTransform* rect = hand->transform()->rectTransform();
    const Vector3 scale = hand->transform()->parent()->localScale();
    EXPECT_LT(scale.y, 0.0f) << "turned over";
    EXPECT_NEAR(centre.x, button.x + (0.5f - rect->pivot.x) * rect->rect().width * scale.x, 2.0f);
    EXPECT_NEAR(centre.y, buttonTop + (rect->pivot.y - 0.5f) * rect->rect().height * std::fabs(scale.y), 4.0f);

    // A press, not a swipe: no trail; the finger touches, and ripples, once it has come down.
    Transform* press = hint->transform()->Find("DowToUp");
    GameObject* ripple = press->Find("Ripple")->gameObject();
    EXPECT_FALSE(press->Find("Trail")->gameObject()->activeSelf());
    EXPECT_FALSE(ripple->activeSelf()) << "not on the way down";
    s.Seconds(0.1);
    EXPECT_TRUE(ripple->activeSelf());
    const Vector3 down = hand->transform()->localPosition();
    EXPECT_NEAR(ripple->transform()->localPosition().x, down.x, 0.5f);
    EXPECT_NEAR(ripple->transform()->localPosition().y, down.y, 5.0f) << "under the fingertip";
    s.Seconds(0.4 + 0.3);  // the rest of the fade, then the next press on its way down
    EXPECT_FALSE(ripple->activeSelf());
    EXPECT_NE(hand->transform()->localPosition().y, down.y);
}

TEST(HintScreen, ARewardTheSolverCannotUseStaysStored) {
    ScreenScene s;
    // Two start cells: the game plays it, the solver does not model it.
    s.Load("3\t1\t0-0-2_1-0-0_2-0-2\n");
    ToPlay(s);
    Grant();
    s.Frames(3);
    EXPECT_EQ(s.Play()->HintShown(), "");
    EXPECT_TRUE(RewardAdBtnMgr::RewardWaiting());
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Frames(3);
    EXPECT_TRUE(RewardAdBtnMgr::RewardWaiting());
}

TEST(HintScreen, InSlicesTheRewardWaitsForTheAnswer) {
    ScreenScene s(1080, 1920, JobMode::Slices);
    s.Load(RingLevel());
    ToPlay(s);
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    Grant();
    // The frame that asks starts the search; a later frame's slice answers it.
    for (int i = 0; i < 10 && s.Play()->HintShown().empty(); ++i) s.Frames(1);
    EXPECT_EQ(s.Play()->HintShown(), "up");
    EXPECT_FALSE(RewardAdBtnMgr::RewardWaiting());
    EXPECT_EQ(PlayMgr::Instance().Par(), 4);
}

TEST(HintScreen, HidingThePlayScreenEndsTheHint) {
    ScreenScene s;
    s.Load(RingLevel());
    ToPlay(s);
    Grant();
    s.Frames(2);
    ASSERT_FALSE(s.Play()->HintShown().empty());
    UIManager::HideUI(UITagType::UIPlay);
    EXPECT_EQ(s.Play()->HintShown(), "");
}

}  // namespace
}  // namespace tumblo::test

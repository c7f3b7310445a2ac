// The swipe hint: looping on level 1 until the first touch, one cycle after a minute of
// idling on later levels, and never in the way of a swipe.
#include <gtest/gtest.h>

#include "ScreenScene.h"
#include "anim/HandTipAnimation.h"
#include "screens/TipManager.h"

namespace tumblo::test {
namespace {

TipManager* Tips(ScreenScene& s) { return s.Play()->ThisPanel()->GetComponent<TipManager>(); }

bool HintShown(ScreenScene& s) {
    TipManager* tips = Tips(s);
    return tips->HandTipObj != nullptr && tips->HandTipObj->activeInHierarchy();
}

// Which hand shows, and where it stands along its path.
struct HandView {
    bool horizontal = false;
    bool vertical = false;
};
HandView Hands(ScreenScene& s) {
    const HandTipAnimation& ani = *Tips(s)->HandAni;
    return {ani.HandTip1->activeInHierarchy(), ani.HandTip2->activeInHierarchy()};
}

TEST(HandTip, LevelOneLoopsUntilTheFirstTouch) {
    ScreenScene s;
    s.Load(CorridorLevel() + CorridorLevel());
    s.Tap("Play");
    ASSERT_NE(Tips(s), nullptr);
    ASSERT_TRUE(HintShown(s));
    const HandTipAnimation& ani = *Tips(s)->HandAni;
    EXPECT_EQ(Tips(s)->HandTipObj->name(), "HandTip");
    EXPECT_EQ(Tips(s)->HandTipObj->transform()->parent(), s.Play()->ThisPanel()->transform());

    // The cycle: horizontal hand 0..1.5 s, vertical hand 1.5..3 s, then again.
    const double t0 = Time::time();
    auto at = [&](double t) { s.Seconds(t0 + t - Time::time()); };
    at(0.5);
    EXPECT_TRUE(Hands(s).horizontal);
    EXPECT_FALSE(Hands(s).vertical);
    EXPECT_NEAR(ani.HandTrf1->localPosition().x, 15.0f, 1.5f);  // halfway from -20 to 50
    at(1.25);
    EXPECT_NEAR(ani.Group1->alpha, 0.5f, 0.05f);
    at(2.0);
    EXPECT_TRUE(Hands(s).vertical);
    EXPECT_FALSE(Hands(s).horizontal);
    EXPECT_NEAR(ani.HandTrf2->localPosition().y, -15.0f, 1.5f);
    EXPECT_EQ(ani.Group1->alpha, 1.0f);
    for (double cycle : {3.5, 6.5, 9.5}) {
        at(cycle);
        EXPECT_TRUE(HintShown(s)) << cycle;
        EXPECT_TRUE(Hands(s).horizontal) << cycle;
    }

    // The hint takes no touch: a swipe right through it moves the block.
    s.Swipe(FingerDir::Right);
    EXPECT_FALSE(HintShown(s));
    EXPECT_TRUE(s.Moving());

    // Level 1 shows it no more, however long the player waits.
    s.Seconds(130);
    EXPECT_FALSE(HintShown(s));
}

TEST(HandTip, LaterLevelsShowOneCycleAfterAMinuteOfIdling) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);
    s.Load(CorridorLevel() + CorridorLevel());
    s.Tap("Play");
    ASSERT_FALSE(HintShown(s));

    // The tap's release was the last touch; the idle time runs from the frame after it.
    s.Frames(2999);
    EXPECT_FALSE(HintShown(s));
    EXPECT_NEAR(Tips(s)->NoOperateTime, 60.0f, 1e-3f);
    s.Frames(1);
    EXPECT_TRUE(HintShown(s));
    EXPECT_TRUE(Hands(s).horizontal);
    EXPECT_EQ(Tips(s)->NoOperateTime, 0.0f);

    s.Seconds(2.9);
    EXPECT_TRUE(HintShown(s));
    EXPECT_TRUE(Hands(s).vertical);
    s.Seconds(0.2);
    EXPECT_FALSE(HintShown(s));  // one cycle, then it hides itself
    EXPECT_EQ(Tips(s)->HandAni->State(), AniState::Killed);

    // The next cycle comes a minute after the previous one began.
    s.Seconds(56.8);
    EXPECT_FALSE(HintShown(s));
    s.Seconds(0.2);
    EXPECT_TRUE(HintShown(s));
    EXPECT_TRUE(Hands(s).horizontal);  // a fresh cycle, from the horizontal hand

    // A touch during a cycle hides it at once, and nothing of that cycle comes back.
    s.engine->TouchDown(0, s.SwipeCentre());
    s.Frames(1);
    EXPECT_FALSE(HintShown(s));
    s.engine->TouchUp(0);
    s.Seconds(5);
    EXPECT_FALSE(HintShown(s));
}

TEST(HandTip, AFingerRestingOnTheScreenIsNotIdle) {
    ScreenScene s;
    s.Prefs().SetCurrentLevel(2);
    s.Load(CorridorLevel() + CorridorLevel());
    s.Tap("Play");
    s.engine->TouchDown(0, s.SwipeCentre());
    for (int i = 0; i < 9; ++i) {
        s.Seconds(10);
        EXPECT_EQ(Tips(s)->NoOperateTime, 0.0f);
    }
    EXPECT_FALSE(HintShown(s));
    s.engine->TouchUp(0);
    s.Frames(1);
    s.Seconds(59);
    EXPECT_FALSE(HintShown(s));
    s.Seconds(1.1);
    EXPECT_TRUE(HintShown(s));
}

TEST(HandTip, EachShowingOfThePlayScreenReadsTheLevel) {
    ScreenScene s;
    s.Load(TinyLevels(1) + CorridorLevel());
    s.Tap("Play");
    EXPECT_EQ(Tips(s)->CurLevel, 1);
    s.Swipe(FingerDir::Right);  // wins level 1, held on the board for 0.8 s
    s.Seconds(1.0);
    ASSERT_EQ(UIManager::TopUI(), "UIStart");
    s.Tap("Play");
    EXPECT_EQ(Tips(s)->CurLevel, 2);
    EXPECT_FALSE(HintShown(s));
    s.Seconds(60.1);
    EXPECT_TRUE(HintShown(s));
}

}  // namespace
}  // namespace tumblo::test

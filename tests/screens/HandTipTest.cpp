// The swipe hint: the tutorial of level 1, one swipe at a time until it is won; one cycle
// after a minute of idling on later levels; never in the way of a swipe.
#include <gtest/gtest.h>

#include "ScreenScene.h"
#include "anim/HandTipAnimation.h"
#include "screens/HandStroke.h"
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

// The shipped first level: right, then up.
std::string FirstLevel() { return DrawnLine({"##.", "S.."}); }

// The lesson on show: "right", "up", or "" with the hint panel hidden.
std::string Lesson(ScreenScene& s) {
    if (!HintShown(s)) return "";
    const HandView hands = Hands(s);
    if (hands.horizontal == hands.vertical) return "both hands";
    return hands.horizontal ? "right" : "up";
}

TEST(HandTip, LevelOneTeachesRightThenUpUntilItIsWon) {
    ScreenScene s;
    s.Load(FirstLevel() + CorridorLevel());
    s.Tap("Play");
    ASSERT_NE(Tips(s), nullptr);
    EXPECT_EQ(Tips(s)->HandTipObj->name(), "HandTip");
    EXPECT_EQ(Tips(s)->HandTipObj->transform()->parent(), s.Play()->ThisPanel()->transform());
    GameObject* line = Tips(s)->HandTipObj->transform()->Find(TipManager::kTipText)->gameObject();
    EXPECT_EQ(line->GetComponent<Text>()->text, "SWIPE TO PAINT EVERY TILE");

    // "Right", over and over: slide 1 s, fade 0.5 s, from the start again.
    const HandTipAnimation& ani = *Tips(s)->HandAni;
    const double t0 = Time::time();
    auto at = [&](double t) { s.Seconds(t0 + t - Time::time()); };
    at(0.5);
    EXPECT_EQ(Lesson(s), "right");
    EXPECT_NEAR(ani.HandTrf1->localPosition().x, 15.0f, 1.5f);  // halfway from -20 to 50
    EXPECT_TRUE(line->activeInHierarchy());
    at(1.25);
    EXPECT_NEAR(ani.Group1->alpha, 0.5f, 0.05f);
    for (double t : {2.0, 3.5, 9.5}) {
        at(t);
        EXPECT_EQ(Lesson(s), "right") << t;
    }
    EXPECT_NEAR(ani.HandTrf1->localPosition().x, 15.0f, 1.5f);

    // A tap, a finger resting, a blocked swipe: the lesson stays.
    s.TapAt(s.SwipeCentre());
    EXPECT_EQ(Lesson(s), "right");
    s.engine->TouchDown(0, s.SwipeCentre());
    s.Seconds(2);
    EXPECT_EQ(Lesson(s), "right");
    s.engine->TouchUp(0);
    s.Frames(1);
    s.Swipe(FingerDir::Up);
    EXPECT_EQ(Lesson(s), "right");

    // The player's right moves it on to "up", from the start of the upward slide.
    s.Swipe(FingerDir::Right);
    EXPECT_EQ(Lesson(s), "up");
    s.Seconds(0.02);
    EXPECT_LT(ani.HandTrf2->localPosition().y, -45.0f);
    s.Seconds(3);
    EXPECT_EQ(Lesson(s), "up");

    // Back where the level starts, by a swipe or a restart, it teaches "right" again.
    s.UntilRest();
    s.Swipe(FingerDir::Left);
    EXPECT_EQ(Lesson(s), "right");
    s.UntilRest();
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    ASSERT_EQ(Lesson(s), "up");
    s.Tap("Restart");
    EXPECT_EQ(Lesson(s), "right");

    // Won: gone, and level 2 shows no lesson.
    s.Swipe(FingerDir::Right);
    s.UntilRest();
    s.Swipe(FingerDir::Up);
    s.Seconds(1.5);
    ASSERT_EQ(UIManager::TopUI(), "UIStart");
    s.Tap("Play");
    EXPECT_EQ(Lesson(s), "");
    s.Seconds(30);
    EXPECT_EQ(Lesson(s), "");
}

// What a finger on glass does, drawn with the hand: it presses in as it touches, a ripple
// rings out where it touched, a trail runs from there to the fingertip, the way it goes; the
// trail is gone before the next stroke starts over from the beginning.
TEST(HandTip, TheHandPressesRipplesAndTrailsTheSwipe) {
    ScreenScene s;
    s.Load(FirstLevel() + CorridorLevel());
    s.Tap("Play");
    const HandTipAnimation& ani = *Tips(s)->HandAni;
    Transform* tip = ani.HandTip1->transform();
    Transform* hand = ani.HandTrf1;
    GameObject* ripple = tip->Find("Ripple")->gameObject();
    const RectTransform* trail = tip->Find("Trail")->rectTransform();
    const float pressX = ani.LeftX;
    const double t0 = Time::time();
    auto at = [&](double t) { s.Seconds(t0 + t - Time::time()); };
    auto trailEnd = [&] { return trail->transform()->localPosition().x; };
    auto trailStart = [&] { return trailEnd() - trail->sizeDelta.x; };

    at(0.04);
    ASSERT_EQ(Lesson(s), "right");
    EXPECT_TRUE(ripple->activeSelf());
    EXPECT_NEAR(ripple->transform()->localPosition().x, pressX, 1e-3f) << "where it touched";
    const float rippleStart = ripple->transform()->localScale().x;
    at(0.3);
    EXPECT_FLOAT_EQ(hand->localScale().x, HandStroke::kPressedScale) << "pressed in";
    EXPECT_GT(ripple->transform()->localScale().x, rippleStart) << "the ripple rings out";
    EXPECT_NEAR(ripple->transform()->localPosition().x, pressX, 1e-3f) << "and stays where it touched";
    // The trail: from the touch to just past the fingertip (a frame behind it), pointing right.
    EXPECT_NEAR(trailStart(), pressX, 2.0f);
    EXPECT_NEAR(trailEnd(), hand->localPosition().x + HandStroke::kTrailLead, 2.0f);
    EXPECT_NEAR(trail->transform()->localEulerAngles().z, 0.0f, 1e-3f);
    at(0.7);
    EXPECT_FALSE(ripple->activeSelf()) << "the ripple has died away";
    EXPECT_NEAR(trailStart(), pressX, 2.0f);
    EXPECT_GT(trail->sizeDelta.x, 0.6f * (ani.RightX - ani.LeftX));

    // Fading, it lets go; late in the fade the trail is gone, and the next stroke touches
    // at the start again.
    at(1.25);
    EXPECT_GT(hand->localScale().x, HandStroke::kPressedScale);
    at(1.47);
    EXPECT_EQ(trail->sizeDelta.x, 0.0f);
    at(1.54);
    EXPECT_TRUE(ripple->activeSelf());
    EXPECT_NEAR(ripple->transform()->localPosition().x, pressX, 1e-3f);
    EXPECT_LT(trail->sizeDelta.x, 10.0f);

    // The upward hand's trail points up.
    s.Swipe(FingerDir::Right);
    ASSERT_EQ(Lesson(s), "up");
    s.Seconds(0.5);
    const RectTransform* upTrail = ani.HandTip2->transform()->Find("Trail")->rectTransform();
    EXPECT_NEAR(upTrail->transform()->localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_GT(upTrail->sizeDelta.x, 20.0f);
}

// With less motion asked for, the ripple marks the touch and fades where it is, without
// ringing out; the press and the trail, which show the move, stay.
TEST(HandTip, WithLessMotionTheRippleOnlyFades) {
    ScreenScene s;
    s.engine->SetReducedMotion(true);
    s.Load(FirstLevel() + CorridorLevel());
    s.Tap("Play");
    const HandTipAnimation& ani = *Tips(s)->HandAni;
    GameObject* ripple = ani.HandTip1->transform()->Find("Ripple")->gameObject();
    const Image* ring = ripple->GetComponent<Image>();
    s.Seconds(0.1);
    ASSERT_TRUE(ripple->activeSelf());
    const float size = ripple->transform()->localScale().x;
    const float alpha = ring->color.a;
    s.Seconds(0.2);
    EXPECT_FLOAT_EQ(ripple->transform()->localScale().x, size);
    EXPECT_LT(ring->color.a, alpha);
    EXPECT_FLOAT_EQ(ani.HandTrf1->localScale().x, HandStroke::kPressedScale);
    EXPECT_GT(ani.HandTip1->transform()->Find("Trail")->rectTransform()->sizeDelta.x, 10.0f);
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

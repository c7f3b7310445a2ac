// Tweens and delayed calls on the simulated clock (50 fps: 20,000 us a frame).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo::test {
namespace {

// Drives tweens and delayed calls by stepping an engine by hand, so the value and the callback
// time after any number of frames can be worked out beforehand. Each test starts its tweens,
// advances whole frames through the fixture, then reads the transform, the handle or a local that
// a callback changed. Tweens are reached through static calls, with no engine passed in, so an
// engine must exist before the first one starts. Callbacks capture the test's locals by reference,
// which works because the frames run inside the test body.
constexpr int64_t kFrame = 20000;

class TweenTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each one gets its own engine with the clock at
    // zero. Checks on absolute times such as `5 * kFrame` depend on that.
    TweenTest() : engine_(Options()) {}

    // Static because it runs in the initializer list, before `engine_` exists.
    static EngineOptions Options() {
        EngineOptions o;
        o.quietLog = true;
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Frame(kFrame);
    }

    Transform* NewTransform(const char* name) { return GameObject::Create(name)->transform(); }

    Engine engine_;
};

TEST_F(TweenTest, DueCallbacksRunInDueOrderWithinOneFrame) {
    // A sweep's last tile at 0.035 s lands before a one-cell slide's arrival at 0.04 s,
    // although the slide was created first and both fall due in the same frame.
    std::vector<std::string> order;
    Transform* block = NewTransform("Block");
    // 0.04 s is two frames, so the first frame leaves the block exactly halfway, at 0.525.
    Tweens::LocalMove(block, Vector3(1.05f, 0.0f, 0.0f), 0.04f).OnComplete([&] { order.push_back("slide"); });
    Tweens::DelayedCall(0.035f, [&] { order.push_back("tile"); });

    Frames(1);
    EXPECT_TRUE(order.empty());
    EXPECT_FLOAT_EQ(block->localPosition().x, 1.05f * 0.5f);
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"tile", "slide"}));
    EXPECT_EQ(block->localPosition(), Vector3(1.05f, 0.0f, 0.0f));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DueOnTheFirstFrameThatReachesTheEnd) {
    // 0.1 s is exactly five frames; 0.03 s falls between frames and so waits for the second.
    Transform* t = NewTransform("T");
    bool longDone = false;
    bool shortDone = false;
    // Linear motion of 100 units in five frames gives 20 a frame: 20 after the first, 80 after the
    // fourth.
    Tween longTween = Tweens::LocalMoveX(t, 100.0f, 0.1f).OnComplete([&] { longDone = true; });
    Tweens::DelayedCall(0.03f, [&] { shortDone = true; });

    Frames(1);
    EXPECT_FALSE(shortDone);
    EXPECT_FLOAT_EQ(t->localPosition().x, 20.0f);
    Frames(1);
    EXPECT_TRUE(shortDone);
    Frames(2);
    EXPECT_FALSE(longDone);
    EXPECT_TRUE(longTween.IsActive());
    EXPECT_FLOAT_EQ(t->localPosition().x, 80.0f);
    Frames(1);
    EXPECT_EQ(Time::timeMicros(), 5 * kFrame);
    EXPECT_TRUE(longDone);
    EXPECT_FALSE(longTween.IsActive());
    // Compared exactly, unlike the values on the way: the last step must land on the target
    // itself, with no rounding left over.
    EXPECT_EQ(t->localPosition().x, 100.0f);
}

TEST_F(TweenTest, TweenStartedFromACallbackStartsAtThatFrame) {
    // The first call is due at 0.035 s but runs in the frame at 0.04 s; the tween it starts
    // counts from 0.04 s, so a 0.04 s tween lands at 0.08 s, not at 0.075 s.
    Transform* t = NewTransform("T");
    std::vector<std::string> order;
    int64_t landedAt = -1;
    Tweens::DelayedCall(0.035f, [&] {
        order.push_back("first");
        Tweens::LocalMoveY(t, 10.0f, 0.04f).OnComplete([&] { landedAt = Time::timeMicros(); });
        // Already due now: runs in this same pass, after everything due earlier.
        Tweens::DelayedCall(0.0f, [&] { order.push_back("immediate"); });
    });
    // Falls due at 0.04 s, the same moment as the zero-delay call made during that frame. The tie
    // goes to the one created first, so "second" precedes "immediate".
    Tweens::DelayedCall(0.04f, [&] { order.push_back("second"); });

    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "immediate"}));
    // Started during this frame's pass, the tween has no elapsed time yet and so has not moved.
    // One frame later it is halfway, at 5.
    EXPECT_EQ(t->localPosition().y, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().y, 5.0f);
    EXPECT_EQ(landedAt, -1);
    Frames(1);
    EXPECT_EQ(landedAt, 4 * kFrame);
}

TEST_F(TweenTest, PauseHoldsTheValueAndResumeShiftsTheEnd) {
    Transform* t = NewTransform("T");
    int64_t doneAt = -1;
    Tween tween = Tweens::LocalMoveX(t, 100.0f, 0.1f).OnComplete([&] { doneAt = Time::timeMicros(); });

    Frames(2);
    EXPECT_FLOAT_EQ(t->localPosition().x, 40.0f);
    // Paused at 0.04 s with 0.06 s of motion left. The three frames that follow use up none of it,
    // so two frames after resuming x is 80, not the end value.
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    Frames(3);
    EXPECT_FLOAT_EQ(t->localPosition().x, 40.0f);
    tween.Play();
    EXPECT_TRUE(tween.IsPlaying());
    Frames(2);
    EXPECT_FLOAT_EQ(t->localPosition().x, 80.0f);
    EXPECT_EQ(doneAt, -1);
    Frames(1);
    EXPECT_EQ(doneAt, 8 * kFrame);  // five frames of motion plus three paused
}

TEST_F(TweenTest, KillStopsSilentlyCompleteJumpsAndCallsBack) {
    Transform* a = NewTransform("A");
    Transform* b = NewTransform("B");
    int aCalls = 0;
    int bCalls = 0;
    Tween ta = Tweens::Scale(a, 0.0f, 0.1f).OnComplete([&] { ++aCalls; });
    Tween tb = Tweens::Scale(b, Vector3(2.0f, 3.0f, 4.0f), 0.1f).OnComplete([&] { ++bCalls; });
    Frames(1);

    ta.Kill();
    EXPECT_FALSE(ta.IsActive());
    // One frame of five from scale 1 towards 0 gives 0.8, and killing leaves the value there.
    EXPECT_EQ(a->localScale(), Vector3(0.8f));
    tb.Complete();
    // No frame has run since `Complete`, so the callback is called before it returns.
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(b->localScale(), Vector3(2.0f, 3.0f, 4.0f));

    // Handles stay safe to use after the end, and never address a later tween.
    tb.Complete();
    ta.Kill();
    ta.Pause();
    ta.Play();
    // Starts on the same target as the killed tween, so a reused id would make the old handle `ta`
    // look active again.
    Tween next = Tweens::Scale(a, 1.0f, 0.1f);
    EXPECT_NE(next.id(), ta.id());
    EXPECT_NE(next.id(), tb.id());
    EXPECT_FALSE(ta.IsActive());
    // Twice the tweens' length: a killed callback still waiting, or a second call for `tb`, would
    // show in the counts.
    Frames(10);
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 1);
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, CompleteAllAndKillAllTouchOnlyTheirTarget) {
    Transform* t = NewTransform("T");
    Transform* other = NewTransform("Other");
    auto* group = GameObject::Create("Panel")->AddComponent<CanvasGroup>();
    int calls = 0;
    Tweens::LocalMoveX(t, 10.0f, 0.5f).OnComplete([&] { ++calls; });
    Tweens::Scale(t, 2.0f, 0.5f).OnComplete([&] { ++calls; });
    Tween otherTween = Tweens::LocalMoveX(other, 10.0f, 0.5f);
    Tween fade = Tweens::Fade(group, 0.0f, 0.5f).OnComplete([&] { ++calls; });
    Frames(1);

    // Returns how many tweens it finished. Unlike `Complete` on a single handle, it jumps to the
    // end values without calling the callbacks, so `calls` stays 0.
    EXPECT_EQ(Tweens::CompleteAll(t), 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t->localPosition().x, 10.0f);
    EXPECT_EQ(t->localScale(), Vector3(2.0f));
    EXPECT_TRUE(otherTween.IsActive());
    // One frame of 0.02 s out of 0.5 s takes 4% off an alpha of 1.
    EXPECT_FLOAT_EQ(group->alpha, 0.96f);

    EXPECT_EQ(Tweens::KillAll(group), 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FLOAT_EQ(group->alpha, 0.96f);
    EXPECT_EQ(Tweens::CompleteAll(nullptr), 0);
    // Four were started, two completed and one killed, which leaves the move on `other`.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, OneCoordinateMoveLeavesTheOthersToTheirOwner) {
    Transform* t = NewTransform("T");
    t->SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
    Tweens::LocalMoveZ(t, 13.0f, 0.1f);
    Frames(1);
    // Another owner writes x and y in mid-tween and hands back the current z, which is 5 after one
    // frame. The tween must then add its 2 units to z without restoring the x and y it started
    // with.
    t->SetLocalPosition(Vector3(7.0f, 8.0f, t->localPosition().z));
    Frames(1);
    EXPECT_EQ(t->localPosition().x, 7.0f);
    EXPECT_EQ(t->localPosition().y, 8.0f);
    EXPECT_FLOAT_EQ(t->localPosition().z, 7.0f);
}

// An ease shapes the course but not the time or the end; a number tween hands every step
// to its receiver and is completed and killed by its key like any target.
TEST_F(TweenTest, AnEaseShapesTheCourseAndAValueTweenFeedsItsReceiver) {
    Transform* t = NewTransform("T");
    Tween eased = Tweens::LocalMoveX(t, 10.0f, 0.1f).SetEase([](float s) { return s * s; });
    std::vector<float> seen;
    int key = 0;
    Tween value = Tweens::Value(&key, 2.0f, 4.0f, 0.04f, [&](float v) { seen.push_back(v); });
    value.SetEase([](float s) { return s < 1.0f ? 0.0f : 1.0f; });
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.4f);  // (0.2)^2 of the way
    EXPECT_EQ(seen, (std::vector<float>{2.0f}));
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.6f);
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 4.0f}));
    EXPECT_FALSE(value.IsActive());
    Frames(3);
    EXPECT_EQ(t->localPosition().x, 10.0f);
    EXPECT_FALSE(eased.IsActive());

    seen.clear();
    bool done = false;
    Tweens::Value(&key, 0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); }).OnComplete([&] { done = true; });
    Tween other = Tweens::Value(t, 0.0f, 1.0f, 1.0f, [](float) {});
    Frames(1);
    EXPECT_EQ(Tweens::CompleteAll(&key), 1);
    EXPECT_FALSE(done);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::KillAll(t), 1);
    EXPECT_THROW(Tweens::Value(nullptr, 0.0f, 1.0f, 1.0f, [](float) {}), std::invalid_argument);
}

TEST_F(TweenTest, ACallbackErrorIsLoggedAndThePassGoesOn) {
    // Compared as a difference, so errors logged earlier in the process do not matter.
    const int errorsBefore = Log::ErrorCount();
    bool laterRan = false;
    Tweens::DelayedCall(0.01f, [] { throw std::runtime_error("boom"); });
    // Both calls fall due in the first frame and the throwing one is earlier, so this one runs
    // only if the pass survives the exception.
    Tweens::DelayedCall(0.02f, [&] { laterRan = true; });
    Frames(1);
    EXPECT_TRUE(laterRan);
    EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
    // A null target is refused at the call itself: the exception reaches the caller instead of the
    // log.
    EXPECT_THROW(Tweens::LocalMove(nullptr, Vector3(0.0f), 1.0f), std::invalid_argument);
}

}  // namespace
}  // namespace tumblo::test

// Touch phases and the mouse as touch 0, as the game reads them after each frame.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/Engine.h"
#include "platform/Input.h"

namespace tumblo::test {
namespace {

class InputTest : public ::testing::Test {
protected:
    InputTest() : engine_(Options()) {}
    static EngineOptions Options() {
        EngineOptions o;
        o.quietLog = true;
        return o;
    }
    void Frame() { engine_.Frame(20000); }

    std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
        return out;
    }

    Engine engine_;
};

using P = std::vector<TouchPhase>;

TEST_F(InputTest, TouchGoesThroughItsPhasesAndIsReportedOnceAsEnded) {
    engine_.TouchDown(3, Vector2(100.0f, 200.0f));
    Frame();
    ASSERT_EQ(Phases(), P{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100.0f, 200.0f));

    engine_.TouchMove(3, Vector2(130.0f, 190.0f));
    Frame();
    ASSERT_EQ(Phases(), P{TouchPhase::Moved});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30.0f, -10.0f));

    engine_.TouchMove(3, Vector2(130.0f, 190.0f));  // no change of position
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Stationary});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0.0f));

    engine_.TouchUp(3);
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Ended});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSpreadOverTwo) {
    engine_.TouchDown(2, Vector2(5.0f, 5.0f));
    engine_.TouchUp(2);
    engine_.TouchDown(7, Vector2(6.0f, 6.0f));  // waits behind the release, keeping the order
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Began});
    Frame();
    EXPECT_EQ(Phases(), (P{TouchPhase::Ended, TouchPhase::Began}));
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Stationary});

    engine_.MouseButton(true, Vector2(9.0f, 9.0f));
    engine_.MouseButton(false, Vector2(9.0f, 9.0f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// What the game reads in each frame after a batch of events: phase and position of touch 0.
struct Seen {
    TouchPhase phase;
    Vector2 position;
    bool operator==(const Seen&) const = default;
};

// A flick batched into one frame shows its press, its motion and its lift a frame each;
// moves within one frame add up to one step; a release away from the last position is
// a move and then the release.
TEST_F(InputTest, PressMotionAndLiftAreEachSeenInAFrameOfTheirOwn) {
    const Vector2 a(100.0f, 100.0f), b(130.0f, 100.0f), c(160.0f, 100.0f);
    using S = std::vector<Seen>;
    struct Case {
        const char* what;
        std::function<void(Engine&)> queue;
        S want;
    };
    const Case cases[] = {
        {"finger: down, move, up", [&](Engine& e) { e.TouchDown(0, a); e.TouchMove(0, b); e.TouchUp(0); },
         {{TouchPhase::Began, a}, {TouchPhase::Moved, b}, {TouchPhase::Ended, b}}},
        {"finger: down, two moves, up", [&](Engine& e) { e.TouchDown(0, a); e.TouchMove(0, b); e.TouchMove(0, c); e.TouchUp(0); },
         {{TouchPhase::Began, a}, {TouchPhase::Moved, c}, {TouchPhase::Ended, c}}},
        {"finger: down, move back to the press point, up", [&](Engine& e) { e.TouchDown(0, a); e.TouchMove(0, a); e.TouchUp(0); },
         {{TouchPhase::Began, a}, {TouchPhase::Ended, a}}},
        {"mouse: press, move, release", [&](Engine& e) { e.MouseButton(true, a); e.MouseMove(b); e.MouseButton(false, b); },
         {{TouchPhase::Began, a}, {TouchPhase::Moved, b}, {TouchPhase::Ended, b}}},
        {"mouse: press, release elsewhere", [&](Engine& e) { e.MouseButton(true, a); e.MouseButton(false, c); },
         {{TouchPhase::Began, a}, {TouchPhase::Moved, c}, {TouchPhase::Ended, c}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.queue(engine_);
        S seen;
        for (int i = 0; i < 6; ++i) {
            Frame();
            if (Input::touchCount() == 0) continue;
            ASSERT_EQ(Input::touchCount(), 1);
            const Touch t = Input::GetTouch(0);
            if (t.phase != TouchPhase::Stationary) seen.push_back({t.phase, t.position});
        }
        EXPECT_EQ(seen, k.want);
    }
}

// A moving finger's lift waits a frame, and so does everything queued behind it.
TEST_F(InputTest, EventsBehindAWaitingLiftKeepTheirOrder) {
    engine_.TouchDown(1, Vector2(10.0f, 10.0f));
    Frame();
    engine_.TouchMove(1, Vector2(40.0f, 10.0f));
    engine_.TouchUp(1);
    engine_.TouchDown(2, Vector2(70.0f, 70.0f));
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Moved});
    Frame();
    EXPECT_EQ(Phases(), (P{TouchPhase::Ended, TouchPhase::Began}));
}

// Keys go down one a frame, in the order pressed; a key is down for one frame only.
TEST_F(InputTest, KeysGoDownOneAFrameInOrder) {
    const Key all[] = {Key::Escape, Key::Back, Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};
    auto down = [&] {
        std::vector<Key> keys;
        for (Key k : all) {
            if (Input::GetKeyDown(k)) keys.push_back(k);
        }
        return keys;
    };
    Frame();
    EXPECT_TRUE(down().empty());
    engine_.KeyDown(Key::RightArrow);
    engine_.KeyDown(Key::UpArrow);
    engine_.KeyDown(Key::RightArrow);
    Frame();
    EXPECT_EQ(down(), std::vector<Key>{Key::RightArrow});
    Frame();
    EXPECT_EQ(down(), std::vector<Key>{Key::UpArrow});
    Frame();
    EXPECT_EQ(down(), std::vector<Key>{Key::RightArrow});
    Frame();
    EXPECT_TRUE(down().empty());

    // Touches in the frame of a key are not held back by it.
    engine_.KeyDown(Key::Escape);
    engine_.TouchDown(0, Vector2(5.0f, 5.0f));
    engine_.KeyDown(Key::Back);
    Frame();
    EXPECT_EQ(down(), std::vector<Key>{Key::Escape});
    EXPECT_EQ(Phases(), P{TouchPhase::Began});
    Frame();
    EXPECT_EQ(down(), std::vector<Key>{Key::Back});
}

// A key is held from its press to its release; the release takes a frame of its own, so a
// press and release queued together are seen as a press, then a release.
TEST_F(InputTest, AKeyIsHeldUntilItsReleaseInAFrameOfItsOwn) {
    engine_.KeyDown(Key::Z);
    engine_.KeyUp(Key::Z);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Z));
    EXPECT_TRUE(Input::GetKey(Key::Z));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Z));
    EXPECT_FALSE(Input::GetKey(Key::Z));
    engine_.KeyDown(Key::Backspace);
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Backspace));
    EXPECT_TRUE(Input::GetKey(Key::Backspace));
    engine_.KeyUp(Key::Z);  // a release of a key not held changes nothing
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::Backspace));
}

TEST_F(InputTest, HeldMouseButtonIsTouchZero) {
    engine_.MouseButton(true, Vector2(10.0f, 20.0f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    ASSERT_EQ(Phases(), P{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10.0f, 20.0f));

    engine_.MouseMove(Vector2(10.0f, 45.0f));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Phases(), P{TouchPhase::Moved});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0.0f, 25.0f));
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Stationary});

    engine_.MouseButton(false, Vector2(10.0f, 45.0f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Phases(), P{TouchPhase::Ended});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector2(10.0f, 45.0f));

    // A mouse that only moves is no touch.
    engine_.MouseMove(Vector2(50.0f, 50.0f));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RealTouchZeroHidesTheMouse) {
    engine_.TouchDown(0, Vector2(1.0f, 1.0f));
    engine_.MouseButton(true, Vector2(500.0f, 500.0f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(1.0f, 1.0f));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, MultiTouchSwitch) {
    engine_.TouchDown(1, Vector2(1.0f, 1.0f));
    engine_.TouchDown(2, Vector2(2.0f, 2.0f));
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    engine_.TouchUp(1);
    engine_.TouchUp(2);
    Frame();
    Frame();

    Input::SetMultiTouchEnabled(false);
    engine_.TouchDown(1, Vector2(1.0f, 1.0f));
    engine_.TouchDown(2, Vector2(2.0f, 2.0f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // The second finger never takes over, even when the first lifts.
    engine_.TouchUp(1);
    engine_.TouchMove(2, Vector2(40.0f, 2.0f));
    Frame();
    EXPECT_EQ(Phases(), P{TouchPhase::Ended});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // A finger that lands with no reported finger down is the one reported.
    engine_.TouchDown(4, Vector2(3.0f, 3.0f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
}

}  // namespace
}  // namespace tumblo::test

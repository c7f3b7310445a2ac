// The screens' two questions of the fingers, frame by frame, for a finger and for the mouse
// (which arrives as touch 0).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "input/Touches.h"

namespace tumblo::test {
namespace {

// One step of a gesture: the input handed to the engine before it steps one frame, and the two
// answers expected once that frame has run.
struct Frame {
    std::function<void(Engine&)> events;
    bool began;
    bool onScreen;
};

// Frames with an empty lambda send nothing, so they show which answer lasts by itself: began drops
// to false after a single frame, while onScreen holds until the lift.
TEST(Touches, BeganOnlyInThePressFrameAndOnScreenUntilTheLift) {
    EngineOptions options;
    options.quietLog = true;
    const Vector2 at(100.0f, 100.0f);
    const std::vector<std::pair<std::string, std::vector<Frame>>> gestures = {
        {"finger",
         {{[&](Engine& e) { e.TouchDown(3, at); }, true, true},
          {[](Engine&) {}, false, true},
          {[&](Engine& e) { e.TouchMove(3, at + Vector2(40.0f, 0.0f)); }, false, true},
          {[](Engine& e) { e.TouchUp(3); }, false, false},
          {[](Engine&) {}, false, false}}},
        {"mouse",
         {{[&](Engine& e) { e.MouseButton(true, at); }, true, true},
          {[&](Engine& e) { e.MouseMove(at + Vector2(0.0f, 40.0f)); }, false, true},
          {[&](Engine& e) { e.MouseButton(false, at + Vector2(0.0f, 40.0f)); }, false, false}}},
    };
    for (const auto& [name, frames] : gestures) {
        Engine engine(options);
        for (size_t i = 0; i < frames.size(); ++i) {
            // The event has to go in before the step, because the answers read below are those of
            // the frame that took it in; on the lift frame both are already false.
            frames[i].events(engine);
            engine.StepFrames(1);
            EXPECT_EQ(TouchBegan(), frames[i].began) << name << " frame " << i;
            EXPECT_EQ(FingerOnScreen(), frames[i].onScreen) << name << " frame " << i;
        }
    }
}

}  // namespace
}  // namespace tumblo::test

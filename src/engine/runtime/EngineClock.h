#pragma once
// The one clock and the screen, as the engine's frame loop sets them (engine-internal).
// Kept apart from the engine object so that Time and Screen answer in plain tests too.
#include <cstdint>

namespace tumblo::engine {

struct ClockState {
    int64_t nowMicros = 0;
    int64_t deltaMicros = 0;
    int64_t frameCount = 0;
    int64_t startTimeMicros = 0;  // local date and time of the start (LocalDateTime::ToMicros)
    int targetFrameRate = 60;
    int screenWidth = 1080;       // the game's screen (Screen::width, height)
    int screenHeight = 1920;
    int windowWidth = 1080;       // the host's window it lies in, pixels
    int windowHeight = 1920;
    int screenX = 0;              // the screen's bottom-left corner in the window
    int screenY = 0;
    bool inFixedStep = false;     // deltaTime reads the fixed step inside FixedUpdate
    bool reducedMotion = false;   // Motion::reduced
};

constexpr int64_t kFixedStepMicros = 20000;
constexpr int kMaxFixedStepsPerFrame = 5;

ClockState& FrameClock();

}  // namespace tumblo::engine

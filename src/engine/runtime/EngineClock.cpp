/*
 * Answers the game's questions about time, screen size, frame rate and reduced motion from one
 * shared ClockState. Nothing here advances the clock: the getters return whatever was last written
 * through FrameClock(). The target frame rate is the one field set here.
 */
#include "engine/runtime/EngineClock.h"

#include "engine/Engine.h"
#include "engine/EngineModules.h"
#include "platform/Device.h"
#include "platform/Time.h"

namespace tumblo {

namespace engine {

// Built on the first call, so readers get the struct's defaults until something is written.
ClockState& FrameClock() {
    static ClockState state;
    return state;
}

int64_t NowMicros() { return FrameClock().nowMicros; }

int64_t StartTimeMicros() { return FrameClock().startTimeMicros; }

ScreenRect ScreenArea() {
    const ClockState& c = FrameClock();
    return {c.screenX, c.screenY, c.screenWidth, c.screenHeight};
}

int WindowWidth() { return FrameClock().windowWidth; }
int WindowHeight() { return FrameClock().windowHeight; }

}  // namespace engine

float Time::deltaTime() {
    const auto& c = engine::FrameClock();
    // Inside a fixed step this gives 20000 / 1e6 = 0.02 s, whatever the frame took.
    return static_cast<float>(c.inFixedStep ? engine::kFixedStepMicros : c.deltaMicros) / 1e6f;
}

// Kept in double: past 16 seconds, neighbouring floats lie about 2 microseconds apart.
double Time::time() { return static_cast<double>(engine::FrameClock().nowMicros) / 1e6; }

int64_t Time::timeMicros() { return engine::FrameClock().nowMicros; }

int64_t Time::frameCount() { return engine::FrameClock().frameCount; }

void Application::SetTargetFrameRate(int framesPerSecond) { engine::FrameClock().targetFrameRate = framesPerSecond; }

int Application::targetFrameRate() { return engine::FrameClock().targetFrameRate; }

bool Motion::reduced() { return engine::FrameClock().reducedMotion; }

// A third: long enough to see where a thing went, too short to be motion worth avoiding.
float Motion::Duration(float seconds) { return reduced() ? seconds / 3.0f : seconds; }

int Screen::width() { return engine::FrameClock().screenWidth; }

int Screen::height() { return engine::FrameClock().screenHeight; }

}  // namespace tumblo

#pragma once
// The one clock: an integer count of microseconds, advanced once per frame (simulated
// runs: exactly 1/target rate). There is no time scale.
#include <cstdint>

namespace tumblo {

class Time {
public:
    static float deltaTime();    // seconds of the current frame
    static double time();        // seconds since start
    static int64_t timeMicros(); // microseconds since start
    static int64_t frameCount();
};

class Application {
public:
    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();
};

class Screen {
public:
    static int width();   // pixels
    static int height();
};

}  // namespace tumblo

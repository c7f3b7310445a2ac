#pragma once
// What the game runs on: headless (null backends, simulated clock), SDL (a window, or SDL's
// offscreen surface) or the browser. The session above this interface owns the frame loop,
// the script driver and `dump` once for every host; a host only says how big its surface
// is, hands its events to the engine, paces and presents frames, and provides the backends
// that the engine and the game's services run on. HostFactory.h is the one place that knows
// which hosts a build has.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tumblo {

class AudioDevice;
class Engine;
class FrameRenderer;
class JavaBridgeBackend;
class PreferenceStore;

struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

class Host {
public:
    virtual ~Host() = default;

    // "headless", "offscreen", "window", "web": for messages.
    virtual const char* name() const = 0;

    // The surface in pixels; the engine's screen is this size.
    virtual int surfaceWidth() const = 0;
    virtual int surfaceHeight() const = 0;

    // True when the host's frames are simulated: exactly 1 / rate seconds each, whatever
    // the wall clock says, so that a run is the same every time.
    virtual bool simulatedClock() const = 0;
    // False where the platform has no threads (a browser build without them): background
    // jobs then run in slices of the frames.
    virtual bool threads() const { return true; }
    // The player asked the system for less motion (the engine's Motion::reduced).
    virtual bool reducedMotion() const { return false; }

    // Hands the platform's pending events (touches, the mouse as touch 0, keys, size and
    // visibility changes) to the engine. False once the player has closed the game.
    virtual bool PumpEvents(Engine& engine) = 0;
    // Hidden or minimised: the frame loop runs no frames and burns no core meanwhile.
    virtual bool paused() const { return false; }
    // Blocks until an event arrives or `maxMicros` pass (used while paused).
    virtual void WaitForEvents(int64_t maxMicros) = 0;

    // Waits for the next frame slot at the target rate; returns the frame's length in
    // microseconds (the fixed step on a simulated clock; at most 0.1 s on the real one).
    virtual int64_t PaceFrame(int targetFps) = 0;
    // Shows (or, without a screen, finishes) the frame the engine has just drawn.
    virtual void Present() = 0;
    // The last rendered frame (RGB, top row first); false with a one-line reason when this
    // host has none to give.
    virtual bool ReadFrame(FramePixels& frame, std::string& error) = 0;

    // Calls `frame` once a platform frame until it returns false: the desktop hosts' loop
    // (GameSession::Run). The browser has no loop of its own to run: its entry point
    // (main/web/WebMain.cpp) hands GameSession::Frame to the animation frame instead.
    virtual void RunLoop(std::function<bool()> frame) {
        while (frame()) {
        }
    }

    // Runs the device's vibration motor for about `milliseconds`; the desktop has none.
    virtual void Vibrate(int /*milliseconds*/) {}

    // The backends this host provides (nullptr renderer: nothing is drawn; nullptr audio
    // device: the engine's null device).
    virtual FrameRenderer* renderer() = 0;
    virtual std::unique_ptr<AudioDevice> CreateAudioDevice() = 0;
    virtual std::unique_ptr<PreferenceStore> CreatePreferenceStore(const std::string& dataDir) = 0;
    // What answers for the game's Android support class (a stand-in, or with --java-bridge
    // our Java class in a JVM); nullptr with a one-line reason when it cannot start.
    virtual std::unique_ptr<JavaBridgeBackend> CreateDeviceServices(const std::string& dataDir, bool javaBridge,
                                                                     std::string& error) = 0;
};

}  // namespace tumblo

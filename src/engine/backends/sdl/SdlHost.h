#pragma once
// The SDL host: the window (or, offscreen, an invisible surface of SDL's offscreen driver),
// its OpenGL ES 3.0 context, events into the engine, frame pacing, screenshots and the
// SDL_mixer audio device. The only place that talks to SDL's video and events.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backends/desktop/DesktopHost.h"

namespace tumblo {

class AudioDevice;
class Engine;
class FrameRenderer;
class GlRenderer;

struct SdlHostOptions {
    int width = 540;   // window size in screen points (the drawable may be larger on high-DPI)
    int height = 960;
    bool offscreen = false;
    bool vsync = true;
    std::string title = "Tumblo 3D";
};

class SdlHost : public DesktopHost {
public:
    // nullptr with a one-line reason when there is no display, no ES 3 context, no font.
    static std::unique_ptr<SdlHost> Create(const SdlHostOptions& options, std::string& error);
    // SDL's offscreen surface of that size (tests and benchmarks draw on it).
    static std::unique_ptr<SdlHost> CreateOffscreen(int width, int height, std::string& error);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    const char* name() const override;
    int surfaceWidth() const override { return drawableWidth(); }
    int surfaceHeight() const override { return drawableHeight(); }
    // Offscreen runs are simulated, as headless ones are.
    bool simulatedClock() const override { return offscreen(); }

    FrameRenderer* renderer() override;
    GlRenderer* glRenderer();
    // SDL_mixer on the default output in a window; nullptr offscreen or when no audio
    // device can be opened.
    std::unique_ptr<AudioDevice> CreateAudioDevice() override;

    // Feeds the pending window events to the engine: mouse and touch (flipped once to the
    // engine's bottom-left origin, in drawable pixels), resizes (screen size), minimise and
    // restore (the engine's application pause). False when the window was closed.
    bool PumpEvents(Engine& engine) override;
    bool paused() const override;
    void WaitForEvents(int64_t maxMicros) override;

    int drawableWidth() const;
    int drawableHeight() const;
    bool offscreen() const;

    // The last rendered frame, drawn again if a swap took it from the back buffer. Every
    // window frame is 4x multisampled where the context offers it; offscreen, where no
    // frame is seen but the ones read, this one is drawn again multisampled.
    bool ReadFrame(FramePixels& frame, std::string& error) override;

    // Swaps the window; offscreen it swaps too, so the driver retires the frame instead
    // of queueing every frame of a long script.
    void Present() override;
    // A window waits for the next frame slot at the target rate, sleeping (vsync where
    // the display offers it) and returns the real time since the previous call in
    // microseconds, at most 100,000. Offscreen returns the simulated frame at once.
    int64_t PaceFrame(int targetFps) override;

    // SDL's window point (origin top-left, y down) to the engine's screen pixel (origin
    // bottom-left, y up) for a window of that size and drawable.
    static void WindowToScreen(float x, float y, int windowW, int windowH, int drawableW, int drawableH, float& outX,
                               float& outY);

private:
    struct Impl;
    explicit SdlHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo

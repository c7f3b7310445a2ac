#pragma once
// The window (or, offscreen, an invisible surface of SDL's offscreen driver), its OpenGL
// ES 3.0 context, events into the engine, frame pacing, screenshots and the SDL_mixer
// audio device. The only place that talks to SDL's video and events.
#include <cstdint>
#include <memory>
#include <string>

namespace tumblo {

class AudioDevice;
class Engine;
class FrameRenderer;
class GlRenderer;

struct SdlDeviceOptions {
    int width = 540;   // window size in screen points (the drawable may be larger on high-DPI)
    int height = 960;
    bool offscreen = false;
    bool vsync = true;
    std::string title = "Tumblo 3D";
};

class SdlDevice {
public:
    // nullptr with a one-line reason when there is no display, no ES 3 context, no font.
    static std::unique_ptr<SdlDevice> Create(const SdlDeviceOptions& options, std::string& error);
    ~SdlDevice();
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    FrameRenderer* renderer();
    GlRenderer* glRenderer();
    // SDL_mixer on the default output; nullptr when no audio device can be opened.
    std::unique_ptr<AudioDevice> CreateAudioDevice();

    // Feeds the pending window events to the engine: mouse and touch (flipped once to the
    // engine's bottom-left origin, in drawable pixels), resizes (screen size). False when
    // the window was closed.
    bool PumpEvents(Engine& engine);

    int drawableWidth() const;
    int drawableHeight() const;
    bool offscreen() const;

    // The last rendered frame as PNG.
    bool Screenshot(const std::string& pngPath, std::string& error);

    void Present();
    // Waits for the next frame slot at the target rate (vsync where the display offers
    // it); returns the real time since the previous call in microseconds, at most 100,000.
    int64_t PaceFrame(int targetFps);

    // SDL's window point (origin top-left, y down) to the engine's screen pixel (origin
    // bottom-left, y up) for a window of that size and drawable.
    static void WindowToScreen(float x, float y, int windowW, int windowH, int drawableW, int drawableH, float& outX,
                               float& outY);

private:
    struct Impl;
    explicit SdlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumblo

/*
 * A host that runs the game without window, sound or picture. It reports the fixed surface size it
 * was created with, returns null for the renderer and the audio device, and paces frames by
 * sleeping. ReadFrame always fails with an explanation, since there are no pixels to read.
 */
#include "engine/backends/headless/HeadlessHost.h"

#include <chrono>
#include <thread>

#include "engine/backends/AudioDevice.h"
#include "engine/backends/PreferenceStore.h"
#include "engine/backends/desktop/DesktopHost.h"
#include "platform/JavaBridge.h"

namespace tumblo {
namespace {

class HeadlessHost : public DesktopHost {
public:
    HeadlessHost(int width, int height) : width_(width), height_(height) {}

    const char* name() const override { return "headless"; }
    int surfaceWidth() const override { return width_; }
    int surfaceHeight() const override { return height_; }
    bool simulatedClock() const override { return true; }

    bool PumpEvents(Engine&) override { return true; }
    void WaitForEvents(int64_t maxMicros) override { std::this_thread::sleep_for(std::chrono::microseconds(maxMicros)); }

    int64_t PaceFrame(int targetFps) override {
        // A rate of zero or below falls back to 60. The division is in whole microseconds, so 60
        // gives 16666.
        const int64_t frame = 1000000 / (targetFps > 0 ? targetFps : 60);
        // Interactive headless play keeps to the wall clock; scripts never come here.
        std::this_thread::sleep_for(std::chrono::microseconds(frame));
        // The nominal length is returned, not the time really slept, so simulated time does not
        // pick up the scheduler's jitter.
        return frame;
    }
    void Present() override {}
    bool ReadFrame(FramePixels&, std::string& error) override {
        error = "screenshot needs the renderer (--offscreen or a window), not --headless";
        return false;
    }

    FrameRenderer* renderer() override { return nullptr; }
    std::unique_ptr<AudioDevice> CreateAudioDevice() override { return nullptr; }

private:
    int width_;
    int height_;
};

}  // namespace

std::unique_ptr<Host> CreateHeadlessHost(int width, int height) { return std::make_unique<HeadlessHost>(width, height); }

}  // namespace tumblo

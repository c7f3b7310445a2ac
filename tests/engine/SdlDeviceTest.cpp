// The SDL backend's edges: event coordinates, the no-display error, and the mixer device on
// SDL's dummy audio driver (no sound card needed).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlDevice.h"
#include "platform/Audio.h"

namespace tumblo::test {
namespace {

TEST(SdlDevice, WindowPointsBecomeBottomLeftDrawablePixels) {
    struct Case {
        float x, y;
        int winW, winH, drawW, drawH;
        float wantX, wantY;
    };
    // The point is scaled to the drawable first, then y is flipped against the drawable's height.
    // For (100, 200) with a factor of 2 this gives x = 200 and y = 1920 - 400 = 1520.
    const Case cases[] = {
        {0, 0, 540, 960, 540, 960, 0, 960},         // top-left corner
        {540, 960, 540, 960, 540, 960, 540, 0},     // bottom-right corner
        {100, 200, 540, 960, 1080, 1920, 200, 1520},  // high-DPI: drawable twice the window
        {270, 480, 540, 960, 1080, 1920, 540, 960},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that is never written shows up as a failure.
        float x = -1, y = -1;
        SdlDevice::WindowToScreen(c.x, c.y, c.winW, c.winH, c.drawW, c.drawH, x, y);
        EXPECT_FLOAT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}

TEST(SdlDevice, WindowWithoutDisplayFailsWithOneLine) {
    // All three are cleared because a display named by either variable, or a forced driver such as
    // SDL's dummy one, could let the window open after all.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    SdlDeviceOptions o;
    EXPECT_EQ(SdlDevice::Create(o, error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    // Not even a trailing newline is allowed; ending the line is left to whoever prints the text.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(SdlAudioDevice, PlaysStopsAndReportsVoices) {
    // SDL reads this variable when its audio starts, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = SdlAudioDevice::Open();
    ASSERT_TRUE(device) << "SDL's dummy audio driver should always open";
    AudioClip clip;
    clip.name = "Tone";
    clip.sampleRate = 22050;  // not the mixer's rate: converted once
    clip.channels = 1;
    // 44100 mono samples at 22050 Hz last two seconds, long enough for the one-shot to be still
    // playing when it is checked.
    clip.samples.assign(22050 * 2, 1000);

    const int64_t once = device->Play(clip, 0.5f, false);
    const int64_t looped = device->Play(clip, 2.0f, true);  // volume clamped, not refused
    ASSERT_GT(once, 0);
    ASSERT_GT(looped, 0);
    EXPECT_NE(once, looped);
    EXPECT_TRUE(device->IsPlaying(once));
    EXPECT_TRUE(device->IsPlaying(looped));
    device->Stop(looped);
    EXPECT_FALSE(device->IsPlaying(looped));
    EXPECT_TRUE(device->IsPlaying(once));
    // Zero is what Play returns when it refuses a clip, and 12345 was not handed out here. Asking
    // about either is allowed and simply answers no.
    EXPECT_FALSE(device->IsPlaying(0));
    EXPECT_FALSE(device->IsPlaying(12345));

    // More voices than the mixer starts with: the channels grow.
    for (int i = 0; i < 20; ++i) EXPECT_GT(device->Play(clip, 1.0f, false), 0) << i;

    AudioClip empty;
    EXPECT_EQ(device->Play(empty, 1.0f, false), 0);
    AudioClip bad = clip;
    // The copy keeps the good samples and rate, so the channel count alone must cause the refusal.
    bad.channels = 0;
    EXPECT_EQ(device->Play(bad, 1.0f, false), 0);
}

}  // namespace
}  // namespace tumblo::test

// The SDL backend's edges: event coordinates, the no-display error, and the mixer device on
// SDL's dummy audio driver (no sound card needed).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>

#include "engine/GlTestSupport.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlHost.h"
#include "platform/Audio.h"
#include "platform/Input.h"

namespace tumblo::test {
namespace {

// The x axis only scales, while y scales and is then measured from the bottom edge. In the third
// case the drawable is twice the window, so x goes from 100 to 200, and y goes from 200 to 400 and
// then to 1920 - 400 = 1520.
TEST(SdlHost, WindowPointsBecomeBottomLeftDrawablePixels) {
    struct Case {
        float x, y;
        int winW, winH, drawW, drawH;
        float wantX, wantY;
    };
    const Case cases[] = {
        {0, 0, 540, 960, 540, 960, 0, 960},         // top-left corner
        {540, 960, 540, 960, 540, 960, 540, 0},     // bottom-right corner
        {100, 200, 540, 960, 1080, 1920, 200, 1520},  // high-DPI: drawable twice the window
        {270, 480, 540, 960, 1080, 1920, 540, 960},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a conversion that left either output unwritten would fail.
        float x = -1, y = -1;
        SdlHost::WindowToScreen(c.x, c.y, c.winW, c.winH, c.drawW, c.drawH, x, y);
        EXPECT_FLOAT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}

TEST(SdlHost, WindowWithoutDisplayFailsWithOneLine) {
    // SDL_VIDEODRIVER goes too, because a forced driver such as "dummy" could open a window
    // without any display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    SdlHostOptions o;
    EXPECT_EQ(SdlHost::Create(o, error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    // Not even a trailing newline is allowed, so a caller can print the text as a single line of
    // its own.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(SdlAudioDevice, PlaysStopsAndReportsVoices) {
    // This has to come before Open, since SDL picks its driver when audio is initialised. The
    // final 1 replaces a value already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = SdlAudioDevice::Open();
    ASSERT_TRUE(device) << "SDL's dummy audio driver should always open";
    AudioClip clip;
    clip.name = "Tone";
    clip.sampleRate = 22050;  // not the mixer's rate: converted once
    clip.channels = 1;
    // 44100 mono samples at 22050 Hz make two seconds of sound, long enough for the unlooped voice
    // to be still playing at the checks below.
    clip.samples.assign(22050 * 2, 1000);

    const int64_t once = device->Play(clip, 0.5f, false, 1.0f);
    const int64_t looped = device->Play(clip, 2.0f, true, 1.0f);  // volume clamped, not refused
    ASSERT_GT(once, 0);
    ASSERT_GT(looped, 0);
    EXPECT_NE(once, looped);
    EXPECT_TRUE(device->IsPlaying(once));
    EXPECT_TRUE(device->IsPlaying(looped));
    device->Stop(looped);
    EXPECT_FALSE(device->IsPlaying(looped));
    EXPECT_TRUE(device->IsPlaying(once));
    // 0 is also what Play returns for a clip it refuses, so a caller may keep that result and ask
    // about it.
    EXPECT_FALSE(device->IsPlaying(0));
    EXPECT_FALSE(device->IsPlaying(12345));
    // An octave up and a fifth down are chunks of their own; a fading voice sounds until
    // its fade has run (real time here, so only its start is seen).
    const int64_t high = device->Play(clip, 1.0f, false, 2.0f);
    // 0.6674 is about 2^(-7/12), seven semitones down.
    const int64_t low = device->Play(clip, 1.0f, false, 0.6674f);
    ASSERT_GT(high, 0);
    ASSERT_GT(low, 0);
    device->FadeOut(high, 5.0f);
    EXPECT_TRUE(device->IsPlaying(high));
    device->FadeOut(low, 0.0f);  // no time to fade: ends at once
    EXPECT_FALSE(device->IsPlaying(low));
    // An id that names no voice must be tolerated; the check on the high voice follows it.
    device->FadeOut(12345, 1.0f);
    // Stop ends a voice at once, even though its five-second fade has barely begun.
    device->Stop(high);
    EXPECT_FALSE(device->IsPlaying(high));

    // More voices than the mixer starts with: the channels grow.
    for (int i = 0; i < 20; ++i) EXPECT_GT(device->Play(clip, 1.0f, false, 1.0f), 0) << i;

    AudioClip empty;
    EXPECT_EQ(device->Play(empty, 1.0f, false, 1.0f), 0);
    // A copy of the playable clip leaves the channel count as the only reason for refusal.
    AudioClip bad = clip;
    bad.channels = 0;
    EXPECT_EQ(device->Play(bad, 1.0f, false, 1.0f), 0);
}

}  // namespace
}  // namespace tumblo::test

// Events go through SDL's own queue into the engine: the mouse is touch 0 with y flipped
// once, fingers map to small ids, closing the window ends the loop.
namespace tumblo::test {
namespace {

// Each test queues an event with Push, lets PumpEvents hand it to the engine, and steps a frame
// before reading Input. The device and engine come from the base fixture.
class SdlEventsTest : public GlSceneTest {
protected:
    // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it,
    // so a test cannot go on unaware that nothing arrived. The assertion leaves this helper, not
    // the calling test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // The held left button makes the motion a drag rather than a hover.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
};

TEST_F(SdlEventsTest, MouseIsTouchZeroWithTheOriginAtTheBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_TRUE(device_->PumpEvents(*engine_));
    engine_->StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 10.0f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, kHeight - 20.0f);

    // SDL's y grows from 20 to 120, so the game's y falls by 100.
    Push(Mouse(SDL_MOUSEMOTION, 30, 120));
    ASSERT_TRUE(device_->PumpEvents(*engine_));
    engine_->StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, kHeight - 120.0f) << "moving up the screen lowers SDL's y";

    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 120));
    ASSERT_TRUE(device_->PumpEvents(*engine_));
    engine_->StepFrames(1);
    // A released touch is still listed for the frame that reports its end, so the count stays 1.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// SDL counts wheel notches, up (away from the user) positive; the game takes lines, down
// positive, three a notch; a flipped wheel (natural scrolling) says so and is turned back.
TEST_F(SdlEventsTest, AWheelNotchIsThreeLinesDown) {
    struct Case {
        float notches;
        Uint32 direction;
        float lines;
    };
    const Case cases[] = {{-1.0f, SDL_MOUSEWHEEL_NORMAL, 3.0f},
                          {2.0f, SDL_MOUSEWHEEL_NORMAL, -6.0f},
                          {-1.0f, SDL_MOUSEWHEEL_FLIPPED, -3.0f},
                          {0.5f, SDL_MOUSEWHEEL_NORMAL, -1.5f}};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // The cast turns 0.5 into 0, so the half-notch case gets its -1.5 lines only if preciseY
        // is read.
        e.wheel.y = static_cast<Sint32>(c.notches);
        e.wheel.preciseY = c.notches;
        e.wheel.direction = c.direction;
        Push(e);
        ASSERT_TRUE(device_->PumpEvents(*engine_));
        engine_->StepFrames(1);
        EXPECT_FLOAT_EQ(Input::wheelLines(), c.lines) << c.notches;
        // A frame without a wheel event must read zero, which also keeps one case's lines out of
        // the next.
        engine_->StepFrames(1);
        EXPECT_EQ(Input::wheelLines(), 0.0f) << "one frame's step";
    }
}

TEST_F(SdlEventsTest, FingersArriveAsTouchesInDrawablePixels) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    // SDL's finger ids can be any 64-bit number; the first finger down becomes touch 0.
    down.tfinger.fingerId = 987654321;
    // SDL gives finger positions as fractions of the window from its top left, so y = 0.75 lies a
    // quarter of the height above the bottom.
    down.tfinger.x = 0.25f;
    down.tfinger.y = 0.75f;
    Push(down);
    ASSERT_TRUE(device_->PumpEvents(*engine_));
    engine_->StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, kWidth * 0.25f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, kHeight * 0.25f);

    // Copying the press keeps the same finger id, which ties the release to the touch that began.
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Push(up);
    ASSERT_TRUE(device_->PumpEvents(*engine_));
    engine_->StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlEventsTest, HidingTheWindowPausesTheGameUntilItIsShownAgain) {
    auto window = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    struct Step {
        Uint8 event;
        bool paused;
    };
    // Each pausing event is followed by its opposite, so every step has to change the state.
    const std::vector<Step> steps = {{SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_RESTORED, false},
                                     {SDL_WINDOWEVENT_HIDDEN, true},    {SDL_WINDOWEVENT_SHOWN, false}};
    for (const Step& s : steps) {
        Push(window(s.event));
        // A hidden window pauses the game but does not end the loop, so the pump still returns
        // true. No frame is stepped: the pause takes effect during the pump itself.
        ASSERT_TRUE(device_->PumpEvents(*engine_));
        EXPECT_EQ(device_->paused(), s.paused) << int(s.event);
        EXPECT_EQ(engine_->applicationPaused(), s.paused) << int(s.event);
    }
}

TEST_F(SdlEventsTest, KeysArriveOncePerPressAndRepeatsAreDropped) {
    struct Case {
        SDL_Keycode code;
        Uint8 repeat;
        std::optional<Key> seen;
    };
    const std::vector<Case> cases = {
        {SDLK_ESCAPE, 0, Key::Escape},      {SDLK_AC_BACK, 0, Key::Back},     {SDLK_UP, 0, Key::UpArrow},
        {SDLK_DOWN, 0, Key::DownArrow},     {SDLK_LEFT, 0, Key::LeftArrow},   {SDLK_RIGHT, 0, Key::RightArrow},
        {SDLK_RIGHT, 1, std::nullopt},      {SDLK_a, 0, std::nullopt},
    };
    const Key all[] = {Key::Escape, Key::Back, Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.code;
        e.key.repeat = c.repeat;
        Push(e);
        ASSERT_TRUE(device_->PumpEvents(*engine_));
        engine_->StepFrames(1);
        // An empty optional equals no key, so for a repeat or an unmapped key all six must read
        // false. For a mapped key the other five must, including the one pressed in the case
        // before, although no key-up is ever sent.
        for (Key k : all) EXPECT_EQ(Input::GetKeyDown(k), c.seen == k) << SDL_GetKeyName(c.code) << " repeat " << int(c.repeat);
    }
}

TEST_F(SdlEventsTest, QuitEndsTheLoop) {
    // Pumping before the quit event shows that the loop goes on by itself, so the later false
    // comes from SDL_QUIT.
    EXPECT_TRUE(device_->PumpEvents(*engine_));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(device_->PumpEvents(*engine_));
}

}  // namespace
}  // namespace tumblo::test

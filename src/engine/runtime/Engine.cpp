/*
 * Runs one game from setup to teardown and advances it a frame at a time. The constructor makes
 * its World and itself current and binds fallback devices; the destructor undoes this in an order
 * that lets the scene's last steps still use them. Between the two, the caller queues input, then
 * calls Frame, which moves the shared clock, runs the World's steps and draws. Window size and
 * input positions pass through the same clock state, which holds where the portrait game area lies
 * in the window.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <random>

#include "engine/EngineModules.h"
#include "engine/backends/AudioDevice.h"
#include "engine/backends/FrameRenderer.h"
#include "engine/backends/PreferenceStore.h"
#include "engine/runtime/EngineClock.h"
#include "engine/runtime/GoOn.h"
#include "engine/runtime/World.h"
#include "engine/services/DataFiles.h"
#include "platform/AdPlugin.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"

namespace tumblo {
namespace {

// Engines nest: each one remembers the engine and World that were current before it and puts them
// back when it ends. They must therefore be destroyed in the reverse order of their creation.
Engine* g_engine = nullptr;

LocalDateTime RealLocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    // The remainder is negative for a time before 1970, so it is shifted into 0 to 999999: -1
    // becomes 999999.
    t.microsecond = static_cast<int32_t>(((micros % 1000000) + 1000000) % 1000000);
    return t;
}

// Every module's per-run state, cleared when an engine starts and when it ends.
void ResetModules() {
    engine::InputReset();
    engine::UIDispatchReset();
    engine::TweenReset();
    engine::AudioReset();
    engine::HapticsReset();
    engine::MaterialsReset();
}

// A module outside the lifecycle steps (input, pointer events, tweens, drawing) must not
// end the frame either.
template <class F>
void Guarded(const char* module, F&& f) {
    engine::LogAndGoOn([module] { return std::string("engine ") + module; }, std::forward<F>(f));
}

}  // namespace

struct Engine::Impl {
    EngineOptions options;
    // Declared before audio and prefs, so it is destroyed after them. That is why the destructor
    // empties it explicitly while both still exist.
    World world;
    World* previousWorld = nullptr;
    Engine* previousEngine = nullptr;
    std::string dataDir;
    bool ownsDataDir = false;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<PreferenceStore> prefs;
    // Not owned: it must outlive its use by Frame, and null means that nothing is drawn.
    FrameRenderer* renderer = nullptr;
    bool skipUnchangedFrames = false;
    // Time not yet spent on fixed steps, in microseconds; less than one step is carried between
    // frames.
    int64_t fixedAccumulator = 0;
    bool applicationPaused = false;
};

Engine::Engine(const EngineOptions& options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.options = options;
    Log::SetQuiet(options.quietLog);

    s.dataDir = options.dataDir;
    // Without a folder from the caller the run gets a temporary one, which the destructor deletes;
    // a folder the caller named is left in place.
    if (s.dataDir.empty()) {
        s.dataDir = engine::MakeTemporaryDataFolder();
        s.ownsDataDir = true;
    }
    FileSystem::SetDataPath(s.dataDir);
    Log::SetFile(s.dataDir + "/log.txt");

    // The exclusive-or binds tighter than the conditional, so a given seed is used unchanged and
    // gives a repeatable run. Only an unseeded run mixes the random device with the clock.
    Random::Seed(options.seed ? *options.seed : static_cast<uint64_t>(std::random_device{}()) ^
                                                     static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    engine::ClockState& clock = engine::FrameClock();
    clock = engine::ClockState{};
    clock.startTimeMicros = (options.startTime ? *options.startTime : RealLocalNow()).ToMicros();
    clock.screenWidth = clock.windowWidth = options.screenWidth;
    clock.screenHeight = clock.windowHeight = options.screenHeight;

    s.previousWorld = &World::Current();
    World::SetCurrent(&s.world);
    s.previousEngine = g_engine;
    g_engine = this;

    ResetModules();
    // Null selects the built-in fallbacks, so the audio and preference modules are bound before
    // any scene loads.
    SetAudioDevice(nullptr);
    SetPreferenceStore(nullptr);
    RegisterEngineComponents();
    engine::JobsShutdown();  // nothing of an earlier engine's jobs is left
    engine::JobsSetMode(options.jobs);
}

Engine::~Engine() {
    Impl& s = *impl_;
    // No job outlives the run that started it; it may hold what the World's end drops.
    engine::JobsShutdown();
    s.world.Clear();  // the scene's destroy steps still reach audio and preferences
    // Follows the World's end because destroy steps may still call into these modules.
    ResetModules();
    // `errors` counts one run's, those logged while it was set up included.
    engine::LogResetErrorCount();
    // The plugins the program set for this run point into its scene (the house ads' overlay).
    AdPlugin::Set(nullptr);
    // The modules hold plain pointers to objects that impl_ owns, so they are unbound before impl_
    // is released.
    engine::AudioBind(nullptr);
    engine::HapticsBind(nullptr);
    engine::PlayerPrefsBind(nullptr);
    World::SetCurrent(s.previousWorld);
    g_engine = s.previousEngine;
    Log::SetFile("");
    if (s.ownsDataDir) {
        // With an error code a folder that cannot be removed is ignored; the throwing form could
        // raise an exception inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(s.dataDir, ignored);
    }
}

Engine* Engine::Current() { return g_engine; }

void Engine::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    impl_->audio = device ? std::move(device) : engine::MakeNullAudioDevice();
    engine::AudioBind(impl_->audio.get());
}

void Engine::SetPreferenceStore(std::unique_ptr<PreferenceStore> store) {
    impl_->prefs = store ? std::move(store) : engine::MakeMemoryPreferenceStore();
    engine::PlayerPrefsBind(impl_->prefs.get());
}

void Engine::SetRenderer(FrameRenderer* renderer) { impl_->renderer = renderer; }

void Engine::SetSkipUnchangedFrames(bool skip) { impl_->skipUnchangedFrames = skip; }

AudioDevice* Engine::audioDevice() const { return impl_->audio.get(); }

PreferenceStore* Engine::preferenceStore() const { return impl_->prefs.get(); }

// Makes the whole window the game area, with no bands and no limit on its shape, unlike
// SetWindowSize.
void Engine::SetScreenSize(int width, int height) {
    engine::ClockState& clock = engine::FrameClock();
    clock.screenWidth = clock.windowWidth = width;
    clock.screenHeight = clock.windowHeight = height;
    clock.screenX = clock.screenY = 0;
}

// The game area is at most 9:16 wide, centred, and always full height. A 1920 by 1080 window gives
// a width of 607.5, rounded to 608, and a left edge at (1920 - 608) / 2 = 656. A narrower window
// is used whole.
ScreenRect Engine::PortraitRect(int windowWidth, int windowHeight) {
    // A window of zero size, such as a minimised one, counts as 1 by 1, so the area is never
    // empty.
    const int w = std::max(1, windowWidth), h = std::max(1, windowHeight);
    // Wider than 9:16, compared exactly: w / h > 9 / 16.
    if (int64_t{w} * 16 <= int64_t{h} * 9) return {0, 0, w, h};
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * 9.0 / 16.0)));
    return {(w - width) / 2, 0, width, h};
}

void Engine::SetReducedMotion(bool reduced) { engine::FrameClock().reducedMotion = reduced; }

void Engine::SetWindowSize(int width, int height) {
    const ScreenRect r = PortraitRect(width, height);
    engine::ClockState& clock = engine::FrameClock();
    clock.windowWidth = std::max(1, width);
    clock.windowHeight = std::max(1, height);
    clock.screenX = r.x;
    clock.screenY = r.y;
    clock.screenWidth = r.width;
    clock.screenHeight = r.height;
}

int Engine::windowWidth() const { return engine::FrameClock().windowWidth; }
int Engine::windowHeight() const { return engine::FrameClock().windowHeight; }

ScreenRect Engine::screenRect() const { return engine::ScreenArea(); }

// With the area's left edge at 656, a window x of 700 becomes 44 and one of 600 becomes -56,
// outside the game.
Vector2 Engine::WindowToScreen(Vector2 window) const {
    const engine::ClockState& clock = engine::FrameClock();
    return window - Vector2(static_cast<float>(clock.screenX), static_cast<float>(clock.screenY));
}

Vector2 Engine::ScreenToWindow(Vector2 screen) const {
    const engine::ClockState& clock = engine::FrameClock();
    return screen + Vector2(static_cast<float>(clock.screenX), static_cast<float>(clock.screenY));
}

void Engine::SetJobMode(JobMode mode) { engine::JobsSetMode(mode); }

JobMode Engine::jobMode() const { return engine::JobsMode(); }

// Repeating the current state does nothing, so components hear only real changes. Frame does not
// consult this flag: whoever calls Frame decides whether time goes on during a pause.
void Engine::SetApplicationPaused(bool paused) {
    Impl& s = *impl_;
    if (s.applicationPaused == paused) return;
    s.applicationPaused = paused;
    if (s.audio) s.audio->SetPaused(paused);
    s.world.RunApplicationPause(paused);
}

bool Engine::applicationPaused() const { return impl_->applicationPaused; }

GameObject* Engine::LoadScene(const std::string& path) { return Resources::Instantiate(path, nullptr); }

// The order of steps matters: input is delivered before any update reads it, and drawing comes
// last. Returns true only when the renderer drew a picture.
bool Engine::Frame(int64_t deltaMicros) {
    Impl& s = *impl_;
    engine::ClockState& clock = engine::FrameClock();
    // A negative delta counts as zero, so the clock never runs backwards; such a frame still
    // counts and still runs its updates.
    clock.deltaMicros = deltaMicros > 0 ? deltaMicros : 0;
    clock.nowMicros += clock.deltaMicros;
    ++clock.frameCount;

    Guarded("input", [] { engine::InputBeginFrame(); });
    Guarded("pointer events", [] { engine::UIDispatchPointerEvents(); });
    s.world.RunPendingStarts();

    // Fixed steps catch up with the clock, but a long frame does not snowball.
    s.fixedAccumulator += clock.deltaMicros;
    for (int i = 0; i < engine::kMaxFixedStepsPerFrame && s.fixedAccumulator >= engine::kFixedStepMicros; ++i) {
        s.fixedAccumulator -= engine::kFixedStepMicros;
        clock.inFixedStep = true;
        s.world.RunFixedUpdates();
        clock.inFixedStep = false;
    }
    // Whole steps beyond the cap are dropped and the part step is kept. With a step of 20000 and a
    // cap of 5, say, a frame of 130000 runs five steps, leaves 30000 and carries 10000.
    s.fixedAccumulator %= engine::kFixedStepMicros;

    s.world.RunUpdates();
    Guarded("tweens", [&] { engine::TweenAdvance(clock.nowMicros); });
    Guarded("jobs", [] { engine::JobsFrame(); });
    // Placed after updates, tweens and jobs, so objects they gave up are gone before the picture
    // is drawn.
    s.world.RunDestruction();
    bool drawn = false;
    if (s.renderer) {
        Guarded("renderer", [&] {
            if (s.skipUnchangedFrames) {
                drawn = s.renderer->RenderFrameIfChanged();
            } else {
                s.renderer->RenderFrame();
                // Set after the call, so a renderer that throws counts as not having drawn.
                drawn = true;
            }
        });
    }
    return drawn;
}

// Whole microseconds, rounded down: a rate of 60 gives 16666. A rate of zero or less is taken as
// 60.
int64_t Engine::simulatedFrameMicros() const {
    const int rate = Application::targetFrameRate();
    return 1000000 / (rate > 0 ? rate : 60);
}

// The frames run back to back on simulated time, without waiting for the real clock.
void Engine::StepFrames(int count) {
    for (int i = 0; i < count; ++i) Frame(simulatedFrameMicros());
}

// Rounds to the nearest whole frame: at 60 frames a second, 1 second is 60 frames, 0.01 is one and
// 0.008 is none.
void Engine::StepSeconds(double seconds) {
    StepFrames(static_cast<int>(std::llround(seconds * 1e6 / static_cast<double>(simulatedFrameMicros()))));
}

// A touch in a band beside the game keeps its place relative to it: it hits no button, and a
// drag that starts there still swipes.
void Engine::TouchDown(int fingerId, Vector2 position) {
    engine::InputQueueTouchDown(fingerId, WindowToScreen(position));
}
void Engine::TouchMove(int fingerId, Vector2 position) {
    engine::InputQueueTouchMove(fingerId, WindowToScreen(position));
}
void Engine::TouchUp(int fingerId) { engine::InputQueueTouchUp(fingerId); }
void Engine::MouseButton(bool down, Vector2 position) {
    engine::InputQueueMouseButton(down, WindowToScreen(position));
}
void Engine::MouseMove(Vector2 position) { engine::InputQueueMouseMove(WindowToScreen(position)); }
void Engine::KeyDown(Key key) { engine::InputQueueKeyDown(key); }
void Engine::MouseWheel(float linesDown, Vector2 position) {
    engine::InputQueueWheel(linesDown, WindowToScreen(position));
}
void Engine::KeyUp(Key key) { engine::InputQueueKeyUp(key); }

std::vector<std::string> Engine::TakePlayedSounds() { return engine::AudioTakePlayed(); }

// The motor stays bound until the destructor at the latest, so whatever it captures must live as
// long as the engine.
void Engine::SetVibrator(std::function<void(int)> motor) { engine::HapticsBind(std::move(motor)); }

std::vector<int> Engine::TakeVibrations() { return engine::HapticsTakeRequested(); }

}  // namespace tumblo

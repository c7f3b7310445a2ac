// What an idle frame costs the real game on the offscreen surface (1080x1920), with the
// renderer skipping unchanged frames and without: the start screen at rest, then the play
// screen of level 2 at rest (level 1's hand tip moves all the time). Each iteration is one
// skipping and one drawing engine frame of 20 ms simulated time each, a drawn frame timed
// with glFinish; the row's time is the skipping frame's. A fixed count of iterations (6 s of play a screen)
// keeps the run short: a minimum time would count only the skipping frames' time while every
// iteration also draws one. Counters: ms a frame with skipping and without, the share of
// skipping frames drawn, the ratio. The goal: an idle frame costs at most 0.1 ms (half a
// percent of the 20 ms frame) and draws nothing.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Goal.h"
#include "app/PlayerPrefsManager.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlHost.h"
#include "platform/AdPlugin.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/JavaBridge.h"
#include "platform/UI.h"
#include "screens/Register.h"
#include "ui/UIManager.h"

using namespace tumblo;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Game {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlHost> device;

    bool Open(int level, std::string& error) {
        EngineOptions o;
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        o.quietLog = true;
        o.seed = 7;
        engine = std::make_unique<Engine>(o);
        device = SdlHost::CreateOffscreen(kWidth, kHeight, error);
        if (!device) return false;
        engine->SetWindowSize(device->drawableWidth(), device->drawableHeight());
        engine->SetRenderer(device->renderer());
        JavaBridge::SetBackend(std::make_unique<DesktopAndroidBase>(FileSystem::DataPath()));
        AdPlugin::Set(std::make_unique<HouseAdPlugin>());
        RegisterGame();
        PlayerPrefsManager::Instance().SetCurrentLevel(level);
        engine->LoadScene("Scenes\\Game");
        engine->StepSeconds(2.0);  // the entrance animations and the banner's load are over
        return true;
    }

    void Tap(const std::string& name) {
        Transform* canvas = UIManager::Canvas->transform();
        for (int i = canvas->childCount(); i-- > 0;) {
            Transform* t = canvas->GetChild(i)->Find(name);
            Vector2 centre;
            if (t && t->gameObject()->activeInHierarchy() && EventSystem::CenterOnScreen(t->gameObject(), centre)) {
                engine->TouchDown(0, engine->ScreenToWindow(centre));
                engine->StepFrames(1);
                engine->TouchUp(0);
                engine->StepFrames(1);
                return;
            }
        }
    }

};

// One game for the whole process, as in the program: the game's singletons keep what they
// were given for the rest of the run. Opened at level 2, whose play screen has no hand tip.
Game* Shared(std::string& error) {
    static Game* game = nullptr;
    static std::string failure;
    if (!game && failure.empty()) {
        auto opened = std::make_unique<Game>();
        if (opened->Open(2, failure)) game = opened.release();
        else if (failure.empty()) failure = "the game did not open";
    }
    error = failure;
    return game;
}

// Alternates a skipping frame and a drawing frame in every iteration, so that a busy
// machine slows both alike; the frames are idle ones either way.
void IdleFrames(benchmark::State& state, bool playScreen) {
    std::string error;
    Game* shared = Shared(error);
    if (!shared) {
        state.SkipWithError(error.c_str());
        return;
    }
    Game& game = *shared;
    if (playScreen && UIManager::TopUI() != "UIPlay") {
        game.Tap("Play");
        game.engine->StepSeconds(2.0);
    }
    if (UIManager::TopUI() != (playScreen ? "UIPlay" : "UIStart")) {
        state.SkipWithError("not on the screen to measure");
        return;
    }
    GlRenderer* renderer = game.device->glRenderer();
    using Clock = std::chrono::steady_clock;
    double skipping = 0.0, drawing = 0.0;
    int64_t drawn = 0;
    for (auto _ : state) {
        game.engine->SetSkipUnchangedFrames(true);
        auto t0 = Clock::now();
        // A frame that drew finishes its GPU work; one that did not is not presented by
        // the hosts, and waits for nothing.
        if (game.engine->Frame(20000)) {
            ++drawn;
            glFinish();
        }
        auto t1 = Clock::now();
        game.engine->SetSkipUnchangedFrames(false);
        game.engine->Frame(20000);
        glFinish();
        auto t2 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        skipping += s;
        drawing += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["skip_ms"] = skipping / n * 1e3;
    state.counters["draw_ms"] = drawing / n * 1e3;
    state.counters["drawn_share"] = static_cast<double>(drawn) / n;
    state.counters["ratio_vs_draw"] = skipping / drawing;
    state.counters["skipped_total"] = static_cast<double>(renderer->framesSkipped());
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("skip_ms", skipping / n * 1e3, 0.1),
                                       tumblo::bench::AtMost("drawn_share", static_cast<double>(drawn) / n, 0.0)});
}

void BM_IdleStartScreen(benchmark::State& state) { IdleFrames(state, false); }
void BM_IdlePlayScreen(benchmark::State& state) { IdleFrames(state, true); }
BENCHMARK(BM_IdleStartScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_IdlePlayScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();

// The board's share of a frame and of a level start, on the game scene with a 30x30
// board: a headless frame while a slide and its paint sweep run and at rest (goal: under
// 50 us each), and the pieces of starting a level — theme, board build from a cold and a
// warm tile pool, rules load, the whole start (goal: each within one 20 ms frame, so that
// the tap that starts a level never drops one).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "Goal.h"
#include "app/Register.h"
#include "board/BGPanelMgr.h"
#include "board/Register.h"
#include "board/_3DMgr.h"
#include "core/GameLevelMgr.h"
#include "core/PlayLogic.h"
#include "core/PlayMgr.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/DesktopAndroidBase.h"
#include "platform/JavaBridge.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "ui/Register.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UITagType.h"

using namespace tumblo;

namespace {

constexpr int kSide = 30;

// Row 0 is open so that the block can slide its whole width; about a fifth of the other
// cells are obstacles.
Level BigLevel() {
    std::mt19937 rng(11);
    Level level;
    level.x = kSide;
    level.y = kSide;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            CubeType type = CubeType::None;
            if (x == 0 && y == 0) type = CubeType::Origin;
            else if (y > 0 && rng() % 5 == 0) type = CubeType::Obstacle;
            level.cubeItems.emplace_back(Vector2Int(x, y), type);
        }
    }
    return level;
}

class QuietStart : public UIBase {
public:
    void Update() override {}
    void FixedUpdate() override {}
    void OnCreate(const std::string&) override {}
    void OnShow() override {}
    void OnFocused() override {}
    void OnLostFocus() override {}
    void OnHide() override {}
    void OnDestroy() override {}

protected:
    void ReceiveMessage() override {}
};

// The game scene on the headless engine, its first frame run, the big level in the catalogue.
struct Scene {
    Scene() {
        EngineOptions options;
        options.seed = 5;
        options.quietLog = true;
        engine = std::make_unique<Engine>(options);
        RegisterEngineComponents();
        RegisterUiComponents();
        RegisterBoardComponents();
        RegisterAppComponents();  // the scene's start-up component counts the login
        JavaBridge::SetBackend(std::make_unique<DesktopAndroidBase>(FileSystem::DataPath()));
        UIManager::RegisterScreen(UITagType::UIStart, [] { return std::make_unique<QuietStart>(); });
        engine->LoadScene("Scenes\\Game");
        engine->StepFrames(1);
        GameLevelMgr::Instance().ReplaceLevels({BigLevel()});
    }
    ~Scene() {
        // The screen registry outlives scenes; the next scene creates its screens afresh.
        const std::vector<std::string> tags = UIManager::UITags;
        for (const auto& tag : tags) UIManager::DestroyUI(tag);
        engine.reset();
    }
    std::unique_ptr<Engine> engine;
};

// A goal on the microseconds each iteration's timed part took.
void FrameGoal(benchmark::State& state, const tumblo::bench::Stopwatch& watch) {
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("frame_us", watch.MicrosecondsEach(state), 50.0)});
}

void StartGoal(benchmark::State& state, const tumblo::bench::Stopwatch& watch) {
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("us", watch.MicrosecondsEach(state), 20000.0)});
}

void BM_FrameWhileSlideAndSweepRun(benchmark::State& state) {
    Scene scene;
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    bool right = true;
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        if (play.MState() == MoveState::Stoped) {
            // A new slide across the whole row (29 cells, 1.16 s) and its 30-tile sweep,
            // as the play screen starts it within a frame: counted, once in 59 frames.
            play.Move(right ? FingerDir::Right : FingerDir::Left);
            right = !right;
        }
        scene.engine->Frame(20000);
    }
    watch.Stop();
    FrameGoal(state, watch);
}
BENCHMARK(BM_FrameWhileSlideAndSweepRun);

void BM_FrameAtRest(benchmark::State& state) {
    Scene scene;
    PlayMgr::Instance().Play(1);
    scene.engine->StepFrames(10);
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        scene.engine->Frame(20000);
    }
    watch.Stop();
    FrameGoal(state, watch);
}
BENCHMARK(BM_FrameAtRest);

void BM_ThemeDraw(benchmark::State& state) {
    Scene scene;
    PlayMgr& play = PlayMgr::Instance();
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        const int32_t theme = Random::Range(0, 7);
        Color floor, block;
        ColorUtility::TryParseHtmlString(play.ColorStr[static_cast<size_t>(theme)], floor);
        ColorUtility::TryParseHtmlString(play.MObjColor[static_cast<size_t>(theme)], block);
        benchmark::DoNotOptimize(floor);
        benchmark::DoNotOptimize(block);
    }
    watch.Stop();
    StartGoal(state, watch);
}
BENCHMARK(BM_ThemeDraw);

// The first board of a run: 900 tiles and the obstacles cloned from their templates.
void BM_BoardBuildColdPool(benchmark::State& state) {
    const Level level = BigLevel();
    tumblo::bench::Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        watch.Start();
        _3DMgr::Instacne()->LoadScene(level);
        watch.Stop();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    StartGoal(state, watch);
}
BENCHMARK(BM_BoardBuildColdPool)->Unit(benchmark::kMicrosecond);

void BM_BoardBuildWarmPool(benchmark::State& state) {
    Scene scene;
    const Level level = BigLevel();
    _3DMgr::Instacne()->LoadScene(level);
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        _3DMgr::Instacne()->LoadScene(level);
    }
    watch.Stop();
    StartGoal(state, watch);
}
BENCHMARK(BM_BoardBuildWarmPool)->Unit(benchmark::kMicrosecond);

void BM_RulesLoad(benchmark::State& state) {
    const Level level = BigLevel();
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        auto logic = std::make_unique<PlayLogic>();
        logic->SetMapState(level.cubeItems, level.x, level.y);
        benchmark::DoNotOptimize(logic.get());
    }
    watch.Stop();
    StartGoal(state, watch);
}
BENCHMARK(BM_RulesLoad)->Unit(benchmark::kMicrosecond);

// The whole level start as the start screen makes it, on a warm pool.
void BM_PlayLevelWarmPool(benchmark::State& state) {
    Scene scene;
    PlayMgr& play = PlayMgr::Instance();
    play.Play(1);
    tumblo::bench::Stopwatch watch;
    watch.Start();
    for (auto _ : state) {
        play.Play(1);
    }
    watch.Stop();
    StartGoal(state, watch);
}
BENCHMARK(BM_PlayLevelWarmPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

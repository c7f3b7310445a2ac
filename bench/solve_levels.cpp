// Shortest solutions of the shipped levels: `check` solves every one, and a designer
// waits for `solve`, so each level should take well under a second.
//   SolveShippedLevels  every level once per iteration; counters: the slowest level, its
//                       time, and the largest board (most free cells) of the set
//   SolveShippedLevel   the slowest level alone
//   SolveLargeBoard/N   a generated board of N x N, to see how far the solver goes
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "core/GameLevelMgr.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelSolver.h"
#include "platform/Resources.h"

using namespace tumblo;

namespace {

const std::vector<Level>& ShippedLevels() {
    static const std::vector<Level> levels =
        GameLevelMgr::ParseLevels(ReadTextFile(Resources::FileOf("Data\\LevelData", ".txt"))).levels;
    return levels;
}

int32_t FreeCells(const Level& level) {
    int32_t free = 0;
    for (const CubeItem& cell : level.cubeItems) free += cell.cubeType != CubeType::Obstacle;
    return free;
}

struct Slowest {
    size_t index = 0;
    double seconds = 0.0;
};

Slowest& SlowestShipped() {
    static Slowest slowest;
    return slowest;
}

void SolveShippedLevels(benchmark::State& state) {
    const std::vector<Level>& levels = ShippedLevels();
    Slowest& slowest = SlowestShipped();
    size_t states = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const SolveResult result = SolveLevel(levels[i]);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (result.status != SolveStatus::Solved) state.SkipWithError("a shipped level is not solved");
            if (seconds > slowest.seconds) slowest = {i, seconds};
            states += result.states;
            benchmark::DoNotOptimize(result.moves.data());
        }
    }
    size_t largest = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (FreeCells(levels[i]) > FreeCells(levels[largest])) largest = i;
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["slowest_level"] = static_cast<double>(slowest.index + 1);
    state.counters["slowest_ms"] = slowest.seconds * 1000.0;
    state.counters["largest_level"] = static_cast<double>(largest + 1);
    state.counters["largest_free"] = FreeCells(levels[largest]);
    state.counters["largest_w"] = levels[largest].x;
    state.counters["largest_h"] = levels[largest].y;
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}

void SolveShippedLevel(benchmark::State& state) {
    const Level& level = ShippedLevels()[SlowestShipped().index];
    size_t moves = 0;
    for (auto _ : state) {
        const SolveResult result = SolveLevel(level);
        moves = result.moves.size();
        state.counters["states"] = static_cast<double>(result.states);
    }
    state.counters["level"] = static_cast<double>(SlowestShipped().index + 1);
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["free"] = FreeCells(level);
}

const Level& LargeBoard(int32_t size) {
    static std::map<int32_t, Level> boards;
    auto it = boards.find(size);
    if (it == boards.end()) {
        GenerateOptions options;
        options.count = 1;
        options.seed = 2024;
        options.minSize = options.maxSize = {size, size};
        options.candidates = 1;
        options.maxSearchStates = 5'000'000;
        it = boards.emplace(size, GenerateLevels(options).front().level).first;
    }
    return it->second;
}

void SolveLargeBoard(benchmark::State& state) {
    const Level& level = LargeBoard(static_cast<int32_t>(state.range(0)));
    size_t moves = 0;
    for (auto _ : state) {
        const SolveResult result = SolveLevel(level);
        moves = result.moves.size();
        state.counters["states"] = static_cast<double>(result.states);
    }
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["free"] = FreeCells(level);
}

}  // namespace

BENCHMARK(SolveShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SolveShippedLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(SolveLargeBoard)->Arg(16)->Arg(20)->Arg(24)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

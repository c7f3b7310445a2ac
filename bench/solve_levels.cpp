// Shortest solutions of the shipped levels. The game asks for a hint from wherever the
// player stands, and the answer must be ready within 100 ms: from the start of every
// shipped level, from random boards reached by playing it, and from every board one swipe
// off its shortest solution (where no stored answer applies).
//   SolveShippedLevels  every level from its start; counters: the slowest level and its time
//   SolveShippedStates  every level from its start, from 4 random reachable boards each, and
//                       from every board one swipe off its shortest solution (off_solution);
//                       counters: the worst time (and its level and states), the answers
//   SolveSlices         the slowest level in slices of 3.5 ms, as the browser runs it (4 ms
//                       a frame at most): the longest slice
//   SolveLargeBoard/N   a carved board of N x N (a third open from 24x24 on: half-open
//                       boards that large can take more than a gigabyte), to see how far
//                       the solver goes
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "Goal.h"
#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "platform/Resources.h"
#include "solver/LevelCarver.h"
#include "solver/PortableRng.h"
#include "solver/SlideSearch.h"

using namespace tumblo;

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<Level>& ShippedLevels() {
    static const std::vector<Level> levels =
        GameLevelMgr::ParseLevels(ReadLevelFile(Resources::FileOf("Data\\LevelData", ".txt"))).levels;
    return levels;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Slowest {
    size_t index = 0;
    double ms = 0.0;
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
            const auto start = Clock::now();
            const SolveResult result = SolveLevel(levels[i], kHintLimits);
            const double ms = Ms(Clock::now() - start);
            if (result.status != SolveStatus::Solved) state.SkipWithError("a shipped level is not solved");
            if (ms > slowest.ms) slowest = {i, ms};
            states += result.states;
            benchmark::DoNotOptimize(result.moves.data());
        }
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["slowest_level"] = static_cast<double>(slowest.index + 1);
    state.counters["slowest_ms"] = slowest.ms;
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("slowest_ms", slowest.ms, 100.0)});
}

// A board reached by up to twice the level's par of random swipes, stopping short of a win.
PlayLogic RandomBoard(const Level& level, PortableRng& rng, int32_t par) {
    PlayLogic logic;
    logic.SetMapState(level.cubeItems, level.x, level.y);
    const int32_t swipes = rng.Range(1, std::max(2, 2 * par));
    for (int32_t k = 0; k < swipes; ++k) {
        PlayLogic next = logic;
        next.Move(static_cast<FingerDir>(rng.Range(0, 3)));
        if (next.GameSuccess()) break;
        logic = std::move(next);
    }
    return logic;
}

void SolveShippedStates(benchmark::State& state) {
    const std::vector<Level>& levels = ShippedLevels();
    constexpr int kBoardsPerLevel = 4;
    double worstMs = 0.0;
    size_t worstLevel = 0, worstStates = 0, asked = 0, offSolution = 0;
    std::map<SolveStatus, size_t> answers;
    std::vector<FingerDir> solution;
    for (auto _ : state) {
        PortableRng rng(2024);
        for (size_t i = 0; i < levels.size(); ++i) {
            int32_t par = 0;
            for (int k = 0; k <= kBoardsPerLevel; ++k) {
                const auto start = Clock::now();
                SolveResult result;
                if (k == 0) {
                    result = SolveLevel(levels[i], kHintLimits);
                    par = static_cast<int32_t>(result.moves.size());
                } else {
                    const PlayLogic logic = RandomBoard(levels[i], rng, par);
                    result = SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits).Run();
                }
                const double ms = Ms(Clock::now() - start);
                ++answers[result.status];
                ++asked;
                if (ms > worstMs) {
                    worstMs = ms;
                    worstLevel = i + 1;
                    worstStates = result.states;
                }
                if (k == 0) solution = result.moves;
            }
            // Every board one swipe off the shortest solution, where no stored answer
            // applies: the swipes of the solution up to some point, then another one.
            PlayLogic on;
            on.SetMapState(levels[i].cubeItems, levels[i].x, levels[i].y);
            for (FingerDir next : solution) {
                for (FingerDir dir : {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right}) {
                    if (dir == next) continue;
                    PlayLogic off = on;
                    if (off.Move(dir) == Vector2Int(0, 0)) continue;
                    const auto start = Clock::now();
                    const SolveResult result = SlideSearch(off.MapState, off.MapX, off.MapY, off.TrfVec, kHintLimits).Run();
                    const double ms = Ms(Clock::now() - start);
                    ++answers[result.status];
                    ++asked;
                    ++offSolution;
                    if (ms > worstMs) {
                        worstMs = ms;
                        worstLevel = i + 1;
                        worstStates = result.states;
                    }
                }
                on.Move(next);
            }
        }
    }
    state.counters["off_solution"] = static_cast<double>(offSolution);
    state.counters["boards"] = static_cast<double>(asked);
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_level"] = static_cast<double>(worstLevel);
    state.counters["worst_states"] = static_cast<double>(worstStates);
    state.counters["solved"] = static_cast<double>(answers[SolveStatus::Solved]);
    state.counters["dead_ends"] = static_cast<double>(answers[SolveStatus::DeadEnd]);
    state.counters["gave_up"] = static_cast<double>(answers[SolveStatus::GaveUp]);
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("worst_ms", worstMs, 100.0)});
}

void SolveSlices(benchmark::State& state) {
    const Level& level = ShippedLevels()[SlowestShipped().index];
    double longest = 0.0;
    size_t slices = 0;
    for (auto _ : state) {
        SlideSearch search(level, kHintLimits);
        for (bool done = false; !done;) {
            const auto start = Clock::now();
            done = search.StepFor(3500, [] {
                return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
            });
            longest = std::max(longest, Ms(Clock::now() - start));
            ++slices;
        }
    }
    state.counters["level"] = static_cast<double>(SlowestShipped().index + 1);
    state.counters["slices"] = static_cast<double>(slices) / static_cast<double>(state.iterations());
    state.counters["longest_slice_ms"] = longest;
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("longest_slice_ms", longest, 4.0)});
}

const Level& LargeBoard(int32_t size) {
    static std::map<int32_t, Level> boards;
    auto it = boards.find(size);
    if (it == boards.end()) {
        PortableRng rng(2024);
        it = boards.emplace(size, ToLevel(Crop(Carve(rng, size, size, size >= 24 ? 330 : 450)))).first;
    }
    return it->second;
}

void SolveLargeBoard(benchmark::State& state) {
    const Level& level = LargeBoard(static_cast<int32_t>(state.range(0)));
    SolveResult result;
    for (auto _ : state) result = SolveLevel(level);
    int32_t free = 0;
    for (const CubeItem& cell : level.cubeItems) free += cell.cubeType != CubeType::Obstacle;
    state.counters["states"] = static_cast<double>(result.states);
    state.counters["moves"] = static_cast<double>(result.moves.size());
    state.counters["free"] = free;
    if (result.status != SolveStatus::Solved) state.SkipWithError(result.reason.c_str());
    state.SetLabel("no goal: how far the solver goes (the hint's 100 ms is for the shipped levels)");
}

}  // namespace

BENCHMARK(SolveShippedLevels)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SolveShippedStates)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SolveSlices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SolveLargeBoard)->Arg(16)->Arg(20)->Arg(24)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

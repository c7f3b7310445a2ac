// How soon the play screen knows a dead end: after every move it asks whether the board as
// it stands can still be won (HintSearch: the solutions file first, else a search), and the
// notice must come within 0.5 s on every shipped level. From 12 boards a level reached by
// random swipes (up to twice the par, short of a win), each searched as the game searches
// it when the solutions file does not know the board:
//   DeadEndAnswers  counters: boards, dead ends, the worst time to any answer and to a dead
//                   end (ms, natively), its level, and the browser's estimate of the worst
//                   (4 ms of search a frame at 60 frames a second)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Goal.h"
#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "platform/Resources.h"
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

void DeadEndAnswers(benchmark::State& state) {
    constexpr int kBoardsPerLevel = 12;
    double worst = 0.0, worstDeadEnd = 0.0;
    size_t worstLevel = 0, boards = 0, deadEnds = 0, gaveUp = 0;
    for (auto _ : state) {
        PortableRng rng(77);
        const std::vector<Level>& levels = ShippedLevels();
        for (size_t i = 0; i < levels.size(); ++i) {
            const int32_t par = static_cast<int32_t>(SolveLevel(levels[i], kHintLimits).moves.size());
            for (int k = 0; k < kBoardsPerLevel; ++k) {
                PlayLogic logic;
                logic.SetMapState(levels[i].cubeItems, levels[i].x, levels[i].y);
                const int32_t swipes = rng.Range(1, std::max(2, 2 * par));
                for (int32_t n = 0; n < swipes; ++n) {
                    PlayLogic next = logic;
                    next.Move(static_cast<FingerDir>(rng.Range(0, 4)));
                    if (next.GameSuccess()) break;
                    logic = std::move(next);
                }
                const auto start = Clock::now();
                const SolveResult result =
                    SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits).Run();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                ++boards;
                if (result.status == SolveStatus::DeadEnd) {
                    ++deadEnds;
                    worstDeadEnd = std::max(worstDeadEnd, ms);
                }
                if (result.status == SolveStatus::GaveUp) ++gaveUp;
                if (ms > worst) {
                    worst = ms;
                    worstLevel = i + 1;
                }
            }
        }
    }
    state.counters["boards"] = static_cast<double>(boards);
    state.counters["dead_ends"] = static_cast<double>(deadEnds);
    state.counters["gave_up"] = static_cast<double>(gaveUp);
    state.counters["worst_ms"] = worst;
    state.counters["worst_dead_end_ms"] = worstDeadEnd;
    state.counters["worst_level"] = static_cast<double>(worstLevel);
    // The browser runs the search in 4 ms slices, one a frame.
    state.counters["web_worst_ms"] = std::ceil(worst / 3.5) * (1000.0 / 60.0);
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("worst_ms", worst, 500.0),
                                       tumblo::bench::AtMost("web_worst_ms", std::ceil(worst / 3.5) * (1000.0 / 60.0), 500.0)});
}

}  // namespace

BENCHMARK(DeadEndAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

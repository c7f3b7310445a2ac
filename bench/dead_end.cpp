// How soon the play screen knows a dead end: after every move it asks whether the board as
// it stands can still be won (HintSearch: the solutions file first, else the yes-or-no
// search, SearchFor::AnyWin), and the notice must come within 0.5 s on every shipped level.
// The boards: 12 a level reached by random swipes (up to twice the par, short of a win) and
// every board one swipe off the level's stored solution, each searched as the game searches
// it when the solutions file does not know the board:
//   DeadEndAnswers    the yes-or-no search; counters: boards, dead ends, gave up, the worst
//                     time to any answer, to a dead end and to a board that can be won (ms,
//                     natively), the worst one's level, and the browser's estimate of the
//                     worst (3.5 ms of search a frame at 60 frames a second)
//   ShortestAnswers   the same boards asked for a shortest solution instead, as the game
//                     did before it had the yes-or-no search: what it saves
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

struct Board {
    size_t level = 0;  // 0-based
    PlayLogic logic;
};

const std::vector<Board>& Boards() {
    static const std::vector<Board> boards = [] {
        const std::vector<Level> levels =
            GameLevelMgr::ParseLevels(ReadLevelFile(Resources::FileOf("Data\\LevelData", ".txt"))).levels;
        constexpr int kRandomPerLevel = 12;
        constexpr FingerDir kDirs[4] = {FingerDir::Up, FingerDir::Down, FingerDir::Left, FingerDir::Right};
        std::vector<Board> out;
        PortableRng rng(77);
        for (size_t i = 0; i < levels.size(); ++i) {
            const Level& level = levels[i];
            const std::vector<FingerDir> solution = SolveLevel(level, kHintLimits).moves;
            const auto par = static_cast<int32_t>(solution.size());
            PlayLogic start;
            start.SetMapState(level.cubeItems, level.x, level.y);
            for (int k = 0; k < kRandomPerLevel; ++k) {
                PlayLogic logic = start;
                const int32_t swipes = rng.Range(1, std::max(2, 2 * par));
                for (int32_t n = 0; n < swipes; ++n) {
                    PlayLogic next = logic;
                    next.Move(kDirs[rng.Range(0, 3)]);
                    if (next.GameSuccess()) break;
                    logic = std::move(next);
                }
                out.push_back({i, std::move(logic)});
            }
            PlayLogic on = start;
            for (FingerDir next : solution) {
                for (FingerDir dir : kDirs) {
                    if (dir == next) continue;
                    PlayLogic off = on;
                    if (off.Move(dir) == Vector2Int(0, 0) || off.GameSuccess()) continue;
                    out.push_back({i, std::move(off)});
                }
                on.Move(next);
            }
        }
        return out;
    }();
    return boards;
}

void Answers(benchmark::State& state, SearchFor goal) {
    double worst = 0.0, worstDeadEnd = 0.0, worstWinnable = 0.0;
    size_t worstLevel = 0, deadEnds = 0, gaveUp = 0;
    const std::vector<Board>& boards = Boards();
    for (auto _ : state) {
        for (const Board& board : boards) {
            const PlayLogic& logic = board.logic;
            const auto start = Clock::now();
            const SolveResult result = SlideSearch(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits, goal).Run();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (result.status == SolveStatus::DeadEnd) {
                ++deadEnds;
                worstDeadEnd = std::max(worstDeadEnd, ms);
            }
            if (result.status == SolveStatus::Solved) worstWinnable = std::max(worstWinnable, ms);
            if (result.status == SolveStatus::GaveUp) ++gaveUp;
            if (ms > worst) {
                worst = ms;
                worstLevel = board.level + 1;
            }
        }
    }
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["dead_ends"] = static_cast<double>(deadEnds) / static_cast<double>(state.iterations());
    state.counters["gave_up"] = static_cast<double>(gaveUp);
    state.counters["worst_ms"] = worst;
    state.counters["worst_dead_end_ms"] = worstDeadEnd;
    state.counters["worst_winnable_ms"] = worstWinnable;
    state.counters["worst_level"] = static_cast<double>(worstLevel);
    // The browser runs the search in slices of 3.5 ms, one a frame.
    state.counters["web_worst_ms"] = std::ceil(worst / 3.5) * (1000.0 / 60.0);
    tumblo::bench::ReportGoals(state, {tumblo::bench::AtMost("worst_ms", worst, 500.0),
                                       tumblo::bench::AtMost("web_worst_ms", std::ceil(worst / 3.5) * (1000.0 / 60.0), 500.0)});
}

void DeadEndAnswers(benchmark::State& state) { Answers(state, SearchFor::AnyWin); }
void ShortestAnswers(benchmark::State& state) { Answers(state, SearchFor::Shortest); }

}  // namespace

BENCHMARK(DeadEndAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ShortestAnswers)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

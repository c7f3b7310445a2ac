#pragma once
// Shortest solutions (fewest swipes) under the game's slide rules, from the start of a
// level or from the board as it stands in play; or only whether the board can still be
// won at all, which is known much sooner.
//
// For the game (a hint, a par, a dead end):
//
//     SlideSearch search(logic.MapState, logic.MapX, logic.MapY, logic.TrfVec, kHintLimits);
//     search.StepFor(4000, nowMicros);                 // a slice a frame, no threads (browser)
//     while (!cancelled && !search.Step(4096)) {}      // on a worker thread (desktop)
//     search.Run();                                    // at once (simulated time)
//     if (search.Done()) Use(search.Result());
//
// There are three answers. Solved: `moves` is a shortest remaining solution (empty when
// nothing is left to paint), so moves[0] is the swipe to show; asked for SearchFor::AnyWin,
// it is some solution, not always a shortest. DeadEnd: no sequence of swipes paints what
// is left (sliding is not always reversible; from the start of a level this means the
// level is unsolvable). GaveUp: the state or memory bound was reached first; nothing is
// known, in particular it is not a dead end.
//
// The object holds the whole search and nothing else: no globals, no threads, no engine,
// no clock (StepFor reads the one its caller hands it). It may be made on one thread and stepped on another
// (one thread at a time); dropping it cancels the search. Its memory stays within
// SolveLimits::maxBytes and is kept until it is dropped (handing back tens of megabytes
// takes a few milliseconds natively, so drop a large one off the frame; in the browser
// it costs next to nothing).
//
// How it searches: the slides are computed once into a graph between the cells where the
// block can come to rest (SlideGraph.h); a state is (stop, painted cells) packed into a
// few words; states are taken in order of swipes made plus a lower bound of the swipes
// left (A*, SwipeBound.h), and a state whose missing paint no slide reachable from its stop
// can add is dropped. For AnyWin the same states are taken depth first instead, the
// swipe that paints most first, and each is stored once: a board that can be won is
// usually answered after a few hundred states, and a dead end after all the states it
// still reaches (never more than the shortest search would store).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CubeItem.h"
#include "core/FingerDir.h"
#include "core/Level.h"

namespace tumblo {

class SlideBoard;

enum class SolveStatus {
    Solved,   // `moves` is a shortest solution from the state searched
    DeadEnd,  // no sequence of swipes paints every free cell from there
    GaveUp,   // a bound was reached first; nothing is known
};

struct SolveResult {
    SolveStatus status = SolveStatus::GaveUp;
    std::vector<FingerDir> moves;
    std::string reason;  // why it is a dead end when known at once, or why the search gave up
    size_t states = 0;   // search states stored
};

struct SolveLimits {
    // The search gives up once it would store more states than this ...
    size_t maxStates = 20'000'000;
    // ... or use more memory than this (a state of a large board takes more words).
    size_t maxBytes = size_t{1} << 30;
};

// Enough for every shipped level from any state many times over (the worst needs well
// under a million states) while a recorded giant cannot take the phone's memory.
inline constexpr SolveLimits kHintLimits{4'000'000, size_t{256} << 20};

enum class SearchFor {
    Shortest,  // a shortest solution
    AnyWin,    // whether the board can be won: some solution, or a dead end
};

class SlideSearch {
public:
    // From the start of a level. Throws std::invalid_argument with the reason when the
    // level is not sound (FindLevelProblem).
    explicit SlideSearch(const Level& level, const SolveLimits& limits = {}, SearchFor goal = SearchFor::Shortest);
    // From the board in play: PlayLogic's MapState, MapX, MapY and TrfVec. Throws
    // std::invalid_argument when the cells are not a sound level or the block stands
    // outside the grid or on an obstacle.
    SlideSearch(const std::vector<CubeItem>& mapState, int32_t width, int32_t height, Vector2Int block,
                const SolveLimits& limits = {}, SearchFor goal = SearchFor::Shortest);
    explicit SlideSearch(const SlideBoard& board, const SolveLimits& limits = {}, SearchFor goal = SearchFor::Shortest);
    ~SlideSearch();
    SlideSearch(SlideSearch&&) noexcept;
    SlideSearch& operator=(SlideSearch&&) noexcept;

    // Expands at most `work` states (the first call also builds the slide graph, well
    // under a millisecond on a 16x16 board). Returns Done().
    bool Step(size_t work);
    // Steps until the answer is known or `budgetMicros` have passed on the caller's clock:
    // `nowMicros` answers the time in microseconds, from any origin. It is asked every few
    // states, so a call overruns its budget by a fraction of a millisecond (the worst of the
    // shipped levels: bench_solve_levels SolveSlices); ask for 3.5 ms to stay in 4.
    bool StepFor(int64_t budgetMicros, const std::function<int64_t()>& nowMicros);
    // Steps to the answer.
    const SolveResult& Run();

    bool Done() const;
    // The answer; meaningful once Done().
    const SolveResult& Result() const;
    // States stored so far (the work done), for progress.
    size_t States() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

SolveResult SolveBoard(const SlideBoard& board, const SolveLimits& limits = {});
// Whether the board can still be won (SearchFor::AnyWin).
SolveResult FindAnyWin(const SlideBoard& board, const SolveLimits& limits = {});
// Throws std::invalid_argument with the reason for a level that FindLevelProblem rejects.
SolveResult SolveLevel(const Level& level, const SolveLimits& limits = {});

}  // namespace tumblo

#pragma once
// How good a puzzle a level is, from the whole graph of the states a player can reach
// (block position, painted tiles). Good levels of this kind are compact, have one or few
// shortest solutions, and hinge on a decision or two where the obvious swipe - the one
// that paints most - leads to a dead end. The figures:
//
// - dead-end share: the reachable states from which no win is reachable;
// - traps: states on a shortest solution with a swipe into a dead end that paints at
//   least as many new tiles as the best swipe that stays on a shortest solution;
// - decision points: states on a shortest solution with two or more swipes that can
//   still win;
// - shortest solutions: how many swipe sequences of the par win (counted to kSolutionCap);
// - the painting-first random player: at each step it takes one of the swipes that paint
//   something new, uniformly, or when none does one of the swipes that move. Exact over the
//   graph: its chance to win within par + par/2 swipes (two stars or more) and its chance
//   to get stuck (reach a dead end, or wander on without ever winning);
// - wasted area: obstacles that touch no free tile, edge-on or corner-on, as a share of
//   the board: they only make the board look larger.
//
// The walk is bounded by states and memory; when it reaches a bound, only `states` is
// known. Like the rest of the solver: no threads, no clock, no engine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Level.h"

namespace tumblo {

class SlideBoard;

inline constexpr int32_t kSolutionCap = 1000;

struct QualityLimits {
    size_t maxStates = 4'000'000;
    size_t maxBytes = size_t{1} << 30;
    // The random player is played only on a level with at least this many traps (its
    // figures stay 0 otherwise): a generator that drops levels without a trap need not pay
    // for it, and it costs most where no dead end ends its walks.
    int32_t playerTraps = 0;
    // A state whose missing paint no slide from its stop can reach is a dead end that is
    // plain to see; with this set it is counted but not followed, so the states only it
    // leads to are left out of `states` and `deadStates` (every other figure stays exact).
    // The states then walked are the most a hint's search (SlideSearch) can store on the
    // level from any board a player reaches, since it drops such states the same way.
    bool skipHopeless = false;
    // The random player is followed only as far as two stars reach (par + par/2 swipes):
    // `twoStars` is the same, `stuck` is then its chance not to have won by then, at least
    // the chance never to win. Its long tail of wandering is what costs most.
    bool playerToTwoStars = false;
};

struct LevelQuality {
    bool complete = false;  // the whole graph was walked; nothing below but `states` otherwise
    size_t states = 0;      // states reached
    bool solvable = false;
    size_t deadStates = 0;
    int32_t par = 0;        // the shortest solution's swipes
    int32_t traps = 0;
    int32_t decisions = 0;
    int32_t solutions = 0;  // shortest solutions, at most kSolutionCap
    double twoStars = 0.0;  // the random player's chance of a win within par + par/2
    double stuck = 0.0;     // its chance never to win
    size_t bytes = 0;       // the memory the walk held at most

    double DeadEndShare() const { return states > 0 ? static_cast<double>(deadStates) / static_cast<double>(states) : 0.0; }
};

// From where the board's block stands.
LevelQuality AnalyseBoard(const SlideBoard& board, const QualityLimits& limits = {});
// From the level's start. Throws std::invalid_argument with the reason for a level that
// FindLevelProblem rejects.
LevelQuality AnalyseLevel(const Level& level, const QualityLimits& limits = {});

// The share of the grid's cells that are obstacles with no free neighbour among the eight.
double WastedArea(int32_t w, int32_t h, const std::vector<uint8_t>& closed);
double WastedArea(const Level& level);

// The cells of the largest solid mass: those obstacles joined edge-on. A few in one place
// read as a thick wall; a dozen make a slab that only fills the board, however little of
// the rest is wasted.
int32_t LargestSolidMass(int32_t w, int32_t h, const std::vector<uint8_t>& closed);
int32_t LargestSolidMass(const Level& level);

}  // namespace tumblo

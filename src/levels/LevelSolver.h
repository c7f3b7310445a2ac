#pragma once
// Shortest solutions (fewest swipes) under the game's slide rules.
//
// The search runs over states (block cell, painted cells). Only the cells where a slide
// can end matter as block positions, so the slides are computed once into a graph: for
// each reachable stop and direction, the stop it leads to and the paint it adds as a bit
// mask. A state is the painted bits with the stop number packed above them; known states
// live in one flat array with an open-addressing index over it. States are taken in
// order of swipes made plus a lower bound of the swipes left (A*), and a state whose
// missing paint no slide reachable from its stop can add is dropped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FingerDir.h"
#include "core/Level.h"

namespace tumblo {

class SlideBoard;

enum class SolveStatus {
    Solved,      // `moves` is a shortest solution (empty: solved before any swipe)
    Unsolvable,  // no sequence of swipes paints every free cell
    GaveUp,      // the state limit was reached first; nothing is known
};

struct SolveResult {
    SolveStatus status = SolveStatus::Unsolvable;
    std::vector<FingerDir> moves;
    std::string reason;  // why it is unsolvable when known at once, or why the search gave up
    size_t states = 0;   // search states stored
};

struct SolveLimits {
    // The search stops with GaveUp once it would store more states than this.
    size_t maxStates = 20'000'000;  // about 1 GB on a board of 100 free cells
};

SolveResult SolveBoard(const SlideBoard& board, const SolveLimits& limits = {});

// Throws std::invalid_argument with the reason for a level that FindLevelProblem rejects.
SolveResult SolveLevel(const Level& level, const SolveLimits& limits = {});

// "up down left" (empty for no moves).
std::string MovesText(const std::vector<FingerDir>& moves);

}  // namespace tumblo

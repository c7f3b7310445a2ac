#pragma once
// `tumblo-levels check`: every level of a level text validated for shipping and solved.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Level.h"
#include "solver/SlideSearch.h"

namespace tumblo {

// What a sound level (FindLevelProblem) must also meet to ship: the game shows it
// (at most kMaxLevelCells cells), no cell is Moved (3) - the game counts it as painted
// progress although it never needs paint, so the bar can read full on a board not won -
// and something is left to paint (the game wins an all-painted board only after a swipe).
std::optional<std::string> FindShippingProblem(const Level& level);

// The verdict on one level.
struct LevelVerdict {
    bool valid = false;
    SolveStatus status = SolveStatus::DeadEnd;
    int32_t freeCells = 0;  // cells that are not obstacles, the start included
    std::vector<FingerDir> moves;  // a shortest solution
    std::string reason;     // why it is invalid or not solved
    int32_t Moves() const { return static_cast<int32_t>(moves.size()); }
};

LevelVerdict JudgeLevel(const Level& level, const SolveLimits& limits = {});

// "17 7x9 free=41 moves=12", "17 invalid: cell (3,4) listed twice", "17 unsolvable".
std::string VerdictLine(int32_t number, const Level& level, const LevelVerdict& verdict);

struct CheckReport {
    std::vector<std::string> lines;  // the report, the summary line last
    std::vector<LevelVerdict> verdicts;
    std::vector<Level> levels;
    int32_t valid = 0;
    int32_t solvable = 0;
    int32_t errorLine = 0;  // the line that stopped loading, 0 if none did
    int32_t Levels() const { return static_cast<int32_t>(levels.size()); }
    bool Passed() const { return errorLine == 0 && valid == Levels() && solvable == Levels(); }
};

// Loads the text with the game's loading rules, then judges each level, on every core; a
// level that repeats an earlier one, rotated or mirrored included, is invalid. The empty
// piece after a final LF ends the text harmlessly; any other piece that does not parse is
// reported as "line N: reason".
CheckReport CheckLevelText(const std::string& text, const SolveLimits& limits = {});

// The same for a file (ReadLevelFile); throws ResourceError naming the file when it cannot
// be read.
CheckReport CheckLevelFile(const std::string& file, const SolveLimits& limits = {});

}  // namespace tumblo

#pragma once
// `tumblo-levels check`: every level of a level text validated and solved.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Level.h"
#include "levels/LevelSolver.h"

namespace tumblo {

// The verdict on one level.
struct LevelVerdict {
    bool valid = false;
    SolveStatus status = SolveStatus::Unsolvable;
    int32_t freeCells = 0;  // cells that are not obstacles, the start included
    int32_t moves = 0;      // length of a shortest solution
    std::string reason;     // why it is invalid or not solved
};

LevelVerdict JudgeLevel(const Level& level, const SolveLimits& limits = {});

// "17 7x9 free=41 moves=12", "17 invalid: cell (3,4) listed twice", "17 unsolvable".
std::string VerdictLine(int32_t number, const Level& level, const LevelVerdict& verdict);

struct CheckReport {
    std::vector<std::string> lines;  // the report, the summary line last
    int32_t levels = 0;
    int32_t valid = 0;
    int32_t solvable = 0;
    int32_t errorLine = 0;  // the line that stopped loading, 0 if none did
    bool Passed() const { return errorLine == 0 && valid == levels && solvable == levels; }
};

// Loads the text with the game's loading rules, then judges each level. The empty piece
// after a final LF ends the text harmlessly; any other piece that does not parse is
// reported as "line N: reason".
CheckReport CheckLevelText(const std::string& text, const SolveLimits& limits = {});

// The same for a file; throws ResourceError naming the file when it cannot be read.
CheckReport CheckLevelFile(const std::string& file, const SolveLimits& limits = {});

}  // namespace tumblo

#include "levels/LevelCheck.h"

#include "core/GameLevelMgr.h"
#include "levels/LevelText.h"
#include "levels/LevelValidator.h"
#include "levels/SlideBoard.h"
#include "platform/Resources.h"

namespace tumblo {

LevelVerdict JudgeLevel(const Level& level, const SolveLimits& limits) {
    LevelVerdict verdict;
    if (auto problem = FindLevelProblem(level)) {
        verdict.reason = *problem;
        return verdict;
    }
    verdict.valid = true;
    for (const CubeItem& cell : level.cubeItems) {
        if (cell.cubeType != CubeType::Obstacle) ++verdict.freeCells;
    }
    const SolveResult result = SolveLevel(level, limits);
    verdict.status = result.status;
    verdict.moves = static_cast<int32_t>(result.moves.size());
    verdict.reason = result.reason;
    return verdict;
}

std::string VerdictLine(int32_t number, const Level& level, const LevelVerdict& verdict) {
    std::string line = std::to_string(number) + ' ';
    if (!verdict.valid) return line + "invalid: " + verdict.reason;
    switch (verdict.status) {
        case SolveStatus::Solved:
            return line + std::to_string(level.x) + 'x' + std::to_string(level.y) +
                   " free=" + std::to_string(verdict.freeCells) + " moves=" + std::to_string(verdict.moves);
        case SolveStatus::Unsolvable:
            return line + "unsolvable" + (verdict.reason.empty() ? "" : ": " + verdict.reason);
        case SolveStatus::GaveUp:
            return line + "not solved: " + verdict.reason;
    }
    return line;
}

CheckReport CheckLevelText(const std::string& text, const SolveLimits& limits) {
    const LevelTextResult loaded = GameLevelMgr::ParseLevels(text);
    CheckReport report;
    report.levels = static_cast<int32_t>(loaded.levels.size());
    for (size_t i = 0; i < loaded.levels.size(); ++i) {
        const LevelVerdict verdict = JudgeLevel(loaded.levels[i], limits);
        if (verdict.valid) ++report.valid;
        if (verdict.valid && verdict.status == SolveStatus::Solved) ++report.solvable;
        report.lines.push_back(VerdictLine(static_cast<int32_t>(i + 1), loaded.levels[i], verdict));
    }
    if (loaded.errorLine != 0) {
        report.errorLine = loaded.errorLine;
        report.lines.push_back("line " + std::to_string(loaded.errorLine) + ": " + loaded.errorReason);
    }
    report.lines.push_back("levels=" + std::to_string(report.levels) + " valid=" + std::to_string(report.valid) +
                           " solvable=" + std::to_string(report.solvable));
    return report;
}

CheckReport CheckLevelFile(const std::string& file, const SolveLimits& limits) {
    return CheckLevelText(ReadLevelText(file), limits);
}

}  // namespace tumblo

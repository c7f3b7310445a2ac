#include "levels/LevelCheck.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "core/GameLevelMgr.h"
#include "levels/LevelText.h"
#include "levels/LevelValidator.h"
#include "levels/SlideBoard.h"
#include "platform/Resources.h"

namespace tumblo {
namespace {

// Each search may hold up to SolveLimits::maxStates states, so the threads are few.
constexpr unsigned kMaxThreads = 4;

}  // namespace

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

    // The levels are independent: judge them on a few threads, report them in order.
    std::vector<LevelVerdict> verdicts(loaded.levels.size());
    std::atomic<size_t> nextLevel{0};
    std::vector<std::exception_ptr> failures(verdicts.size());
    const auto work = [&] {
        for (size_t i = nextLevel++; i < verdicts.size(); i = nextLevel++) {
            try {
                verdicts[i] = JudgeLevel(loaded.levels[i], limits);
            } catch (...) {
                failures[i] = std::current_exception();  // out of memory: raised below, in order
            }
        }
    };
    const size_t threads = std::min<size_t>(verdicts.size(), std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& th : pool) th.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    for (size_t i = 0; i < loaded.levels.size(); ++i) {
        const LevelVerdict& verdict = verdicts[i];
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

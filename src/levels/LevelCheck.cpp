/*
 * Checks a text of levels and reports a line for each level, then a parse error if there is one,
 * then the totals. CheckLevelText parses the text and marks repeats on one thread, then worker
 * threads judge the other levels, each writing only to the index it took. The report lines are
 * built after the workers have joined. JudgeLevel makes its cheap checks first, so the solver sees
 * only well-formed levels that can ship.
 */
#include "levels/LevelCheck.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <thread>

#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "levels/Cores.h"
#include "levels/LevelGenerator.h"
#include "solver/LevelValidator.h"

namespace tumblo {
namespace {

// The searches of all threads together stay within this, whatever the core count.
constexpr size_t kCheckMemory = size_t{4} << 30;

// Marks a level that repeats an earlier one; the others are judged.
std::vector<std::optional<std::string>> FindRepeats(const std::vector<Level>& levels) {
    std::vector<std::optional<std::string>> repeats(levels.size());
    std::map<std::string, size_t> firstOf;
    for (size_t i = 0; i < levels.size(); ++i) {
        // A malformed level is left unmarked, so that JudgeLevel reports its own problem and no
        // later level is called a repeat of it.
        if (FindLevelProblem(levels[i])) continue;
        // The first level with a key keeps its place in the map, so later copies all name that
        // one: if levels 1, 4 and 6 match, both 4 and 6 point to level 1. Rotated and mirrored
        // boards share the key, and comparing the level lines tells them from exact copies.
        const auto [it, added] = firstOf.emplace(CanonicalKey(levels[i]), i);
        if (added) continue;
        const bool same = LevelLine(levels[it->second]) == LevelLine(levels[i]);
        repeats[i] = "the same level as level " + std::to_string(it->second + 1) + (same ? "" : ", rotated or mirrored");
    }
    return repeats;
}

}  // namespace

std::optional<std::string> FindShippingProblem(const Level& level) {
    // Widened before multiplying, since large sides can overflow 32 bits: 70000 by 70000 is
    // 4900000000.
    const int64_t area = int64_t{level.x} * level.y;
    if (area > kMaxLevelCells) {
        return "the board has " + std::to_string(area) + " cells, more than the " + std::to_string(kMaxLevelCells) +
               " the game shows";
    }
    bool toPaint = false;
    for (const CubeItem& cell : level.cubeItems) {
        if (cell.cubeType == CubeType::Moved) {
            return "cell " + CellText(cell.cubePos) +
                   " is Moved (3): the game counts it as painted progress, but it never needs paint";
        }
        toPaint = toPaint || cell.cubeType == CubeType::None;
    }
    if (!toPaint) return "nothing to paint: the game wins it only after a swipe";
    return std::nullopt;
}

LevelVerdict JudgeLevel(const Level& level, const SolveLimits& limits) {
    LevelVerdict verdict;
    if (auto problem = FindLevelProblem(level)) {
        verdict.reason = *problem;
        return verdict;
    }
    if (auto problem = FindShippingProblem(level)) {
        verdict.reason = *problem;
        return verdict;
    }
    // Valid means the level passed the checks, not that it can be won: the search may still end in
    // DeadEnd or GaveUp, which is why solvable levels are counted apart.
    verdict.valid = true;
    for (const CubeItem& cell : level.cubeItems) {
        if (cell.cubeType != CubeType::Obstacle) ++verdict.freeCells;
    }
    SolveResult result = SolveLevel(level, limits);
    verdict.status = result.status;
    verdict.moves = std::move(result.moves);
    verdict.reason = result.reason;
    return verdict;
}

// A solved 5 by 6 level with number 3, 20 free cells and 9 moves reads "3 5x6 free=20 moves=9".
std::string VerdictLine(int32_t number, const Level& level, const LevelVerdict& verdict) {
    std::string line = std::to_string(number) + ' ';
    if (!verdict.valid) return line + "invalid: " + verdict.reason;
    switch (verdict.status) {
        case SolveStatus::Solved:
            return line + std::to_string(level.x) + 'x' + std::to_string(level.y) +
                   " free=" + std::to_string(verdict.freeCells) + " moves=" + std::to_string(verdict.Moves());
        case SolveStatus::DeadEnd:
            return line + "unsolvable" + (verdict.reason.empty() ? "" : ": " + verdict.reason);
        case SolveStatus::GaveUp:
            return line + "not solved: " + verdict.reason;
    }
    return line;
}

CheckReport CheckLevelText(const std::string& text, const SolveLimits& limits) {
    LevelTextResult loaded = GameLevelMgr::ParseLevels(text);
    CheckReport report;
    report.levels = std::move(loaded.levels);
    const std::vector<std::optional<std::string>> repeats = FindRepeats(report.levels);

    // The levels are independent: judge them on every core, report them in order.
    const size_t count = report.levels.size();
    // No more threads than levels, and at least one even for an empty text, which also keeps the
    // division below defined: 3 levels on 8 cores use 3 threads.
    const size_t threads = std::min<size_t>(std::max<size_t>(count, 1), static_cast<size_t>(UsableCores()));
    SolveLimits shared = limits;
    // Each thread runs one search at a time, so equal shares keep the sum within the bound: 8
    // threads get 512 MiB each, or less if the caller's limit is lower.
    shared.maxBytes = std::min(limits.maxBytes, kCheckMemory / threads);
    report.verdicts.resize(count);
    std::atomic<size_t> nextLevel{0};
    std::vector<std::exception_ptr> failures(count);
    const auto work = [&] {
        // The atomic increment hands out each index once, and a thread held up by a slow level
        // leaves the rest to the others.
        for (size_t i = nextLevel++; i < count; i = nextLevel++) {
            try {
                if (repeats[i]) {
                    report.verdicts[i].reason = *repeats[i];
                } else {
                    report.verdicts[i] = JudgeLevel(report.levels[i], shared);
                }
            } catch (...) {
                // An exception that escaped a thread's function would end the program, so it is
                // kept under its level's index; after the joins the one of the lowest level is
                // raised.
                failures[i] = std::current_exception();  // out of memory: raised below, in order
            }
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread does a share of the work itself.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& th : pool) th.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    for (size_t i = 0; i < count; ++i) {
        const LevelVerdict& verdict = report.verdicts[i];
        if (verdict.valid) ++report.valid;
        if (verdict.valid && verdict.status == SolveStatus::Solved) ++report.solvable;
        report.lines.push_back(VerdictLine(static_cast<int32_t>(i + 1), report.levels[i], verdict));
    }
    // An errorLine of 0 means the text parsed cleanly; otherwise the levels that were read are
    // still reported above the error.
    if (loaded.errorLine != 0) {
        report.errorLine = loaded.errorLine;
        report.lines.push_back("line " + std::to_string(loaded.errorLine) + ": " + loaded.errorReason);
    }
    report.lines.push_back("levels=" + std::to_string(report.Levels()) + " valid=" + std::to_string(report.valid) +
                           " solvable=" + std::to_string(report.solvable));
    return report;
}

CheckReport CheckLevelFile(const std::string& file, const SolveLimits& limits) {
    return CheckLevelText(ReadLevelFile(file), limits);
}

}  // namespace tumblo

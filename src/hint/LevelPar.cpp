/*
 * Finds the length of a level's shortest solution, from the known solutions or else by a
 * background SlideSearch. Begin drops the previous search and par before it looks. Par, Searching
 * and Finish all go through Collect, so whichever is called first picks up the result.
 */
#include "hint/LevelPar.h"

#include <stdexcept>
#include <utility>

#include "hint/LevelSolutions.h"
#include "platform/Singleton.h"
#include "solver/SlideSearch.h"

namespace tumblo {

LevelPar& LevelPar::Instance() {
    return PlainInstance(instance_, [] { return new LevelPar(); });
}

void LevelPar::Reset() {
    LevelPar& p = Instance();
    p.solve_.Cancel();
    p.par_.reset();
    p.level_ = Level();
}

void LevelPar::Begin(const Level& level) {
    solve_.Cancel();
    par_.reset();
    level_ = level;
    if (const auto known = LevelSolutions::Instance().Shortest(level)) {
        par_ = static_cast<int32_t>(known->size());
        return;
    }
    try {
        solve_.Start(SlideSearch(level, kHintLimits));
    } catch (const std::invalid_argument&) {
        return;  // cells the solver does not model: no par
    }
    Collect();
}

void LevelPar::Collect() {
    const std::optional<SolveResult> result = solve_.Collect();
    if (!result || result->status != SolveStatus::Solved) return;
    par_ = static_cast<int32_t>(result->moves.size());
    // level_ is still the level that was searched, because Begin cancels the job before replacing
    // it. Remembering the moves lets a later Begin of this level skip the search.
    LevelSolutions::Instance().Remember(level_, result->moves);
}

std::optional<int32_t> LevelPar::Par() {
    Collect();
    return par_;
}

bool LevelPar::Searching() {
    Collect();
    return solve_.Running();
}

std::optional<int32_t> LevelPar::Finish() {
    solve_.Finish();
    return Par();
}

}  // namespace tumblo

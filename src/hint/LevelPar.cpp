#include "hint/LevelPar.h"

#include <stdexcept>
#include <utility>

#include "hint/LevelSolutions.h"
#include "platform/Singleton.h"
#include "solver/SlideSearch.h"

namespace tumblo {

// Owned by the job's step and by this class; read here only once the job is done.
struct LevelPar::Search {
    explicit Search(const Level& level) : search(level, kHintLimits) {}
    SlideSearch search;
};

LevelPar& LevelPar::Instance() {
    return PlainInstance(instance_, [] { return new LevelPar(); });
}

void LevelPar::Reset() {
    LevelPar& p = Instance();
    p.job_.Cancel();
    p.job_ = Job();
    p.search_.reset();
    p.par_.reset();
    p.level_ = Level();
}

void LevelPar::Begin(const Level& level) {
    job_.Cancel();
    job_ = Job();
    search_.reset();
    par_.reset();
    level_ = level;
    if (const auto known = LevelSolutions::Instance().Shortest(level)) {
        par_ = static_cast<int32_t>(known->size());
        return;
    }
    try {
        search_ = std::make_shared<Search>(level);
    } catch (const std::invalid_argument&) {
        return;  // cells the solver does not model: no par
    }
    std::shared_ptr<Search> search = search_;
    job_ = Jobs::Start([search](std::chrono::microseconds budget) { return search->search.StepFor(budget); });
    Collect();
}

void LevelPar::Collect() {
    if (!search_ || !job_.Done()) return;
    const std::shared_ptr<Search> search = std::move(search_);
    search_.reset();
    if (!job_.Finished()) return;
    const SolveResult& result = search->search.Result();
    if (result.status != SolveStatus::Solved) return;
    par_ = static_cast<int32_t>(result.moves.size());
    LevelSolutions::Instance().Remember(level_, result.moves);
}

std::optional<int32_t> LevelPar::Par() {
    Collect();
    return par_;
}

bool LevelPar::Searching() {
    Collect();
    return search_ != nullptr;
}

std::optional<int32_t> LevelPar::Finish() {
    if (search_) Jobs::Finish(job_);
    return Par();
}

}  // namespace tumblo

#include "hint/SolveJob.h"

#include <utility>

namespace tumblo {

bool StepWithin(SlideSearch& search, std::chrono::steady_clock::duration budget) {
    constexpr size_t kChunk = 16;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    while (!search.Step(kChunk)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

void SolveJob::Start(SlideSearch search) {
    Cancel();
    search_ = std::make_shared<Search>(std::move(search));
    std::shared_ptr<Search> owned = search_;
    job_ = Jobs::Start([owned](std::chrono::microseconds budget) { return StepWithin(owned->search, budget); });
}

void SolveJob::Cancel() {
    job_.Cancel();
    job_ = Job();
    search_.reset();
}

void SolveJob::Finish() {
    if (search_) Jobs::Finish(job_);
}

std::optional<SolveResult> SolveJob::Collect() {
    if (!search_ || !job_.Done()) return std::nullopt;
    const std::shared_ptr<Search> search = std::move(search_);
    search_.reset();
    if (!job_.Finished()) return std::nullopt;
    return search->search.Result();
}

}  // namespace tumblo

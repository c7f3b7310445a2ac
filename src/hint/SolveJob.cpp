/*
 * Runs one SlideSearch in time slices as a background job. Start gives the job a step that shares
 * ownership of the search, so Cancel can let go of it here while the step still holds it. Collect
 * takes the result out once the job is done.
 */
#include "hint/SolveJob.h"

#include <chrono>
#include <utility>

namespace tumblo {
namespace {

// The solver reads no clock of its own: a slice's budget is kept on this one.
int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void SolveJob::Start(SlideSearch search) {
    Cancel();
    search_ = std::make_shared<Search>(std::move(search));
    std::shared_ptr<Search> owned = search_;
    job_ = Jobs::Start([owned](std::chrono::microseconds budget) { return owned->search.StepFor(budget.count(), SteadyMicros); });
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
    // Emptying the handle first ends Running on both paths below, also for a cancelled job.
    const std::shared_ptr<Search> search = std::move(search_);
    search_.reset();
    if (!job_.Finished()) return std::nullopt;
    return search->search.Result();
}

}  // namespace tumblo

#pragma once
// A search for a shortest solution run as a background job (platform/Jobs.h): the search
// is owned by the job's step and by this handle, and read here only once the job is done.
#include <memory>
#include <optional>

#include "platform/Jobs.h"
#include "solver/SlideSearch.h"

namespace tumblo {

class SolveJob {
public:
    SolveJob() = default;
    ~SolveJob() { Cancel(); }
    SolveJob(const SolveJob&) = delete;
    SolveJob& operator=(const SolveJob&) = delete;

    // Starts the search, dropping one under way. On simulated time it ends before this
    // returns.
    void Start(SlideSearch search);
    void Cancel();
    // Runs it to its end now: the frame cannot go on without the answer.
    void Finish();
    // Whether a search was started and its end not yet collected.
    bool Running() const { return search_ != nullptr; }
    // Nothing while the search runs (or none was started). Once it is over, once: its result,
    // or nothing when it was cancelled before its end; it is then no longer running.
    std::optional<SolveResult> Collect();

private:
    struct Search {
        explicit Search(SlideSearch s) : search(std::move(s)) {}
        SlideSearch search;
    };
    std::shared_ptr<Search> search_;
    Job job_;
};

}  // namespace tumblo

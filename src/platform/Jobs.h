#pragma once
// Work too long for one frame (a live solve), run beside the frames.
//
// A job is a step function: each call does a piece of the work, taking about `budget` at
// most, and returns true once the work is finished. The engine runs jobs in one of three
// ways, chosen when it starts:
//   - inline, on simulated time (--headless, --offscreen, a scripted run in the browser):
//     Start runs the job to its end before it returns, so a frame that needs the answer has
//     it and every run is the same;
//   - on a worker thread (the desktop window): the frames go on while it works;
//   - in slices on the main thread where there are no threads (the browser): at most 4 ms
//     of job work a frame, after the frame's own steps.
// The step function owns whatever it works on and touches nothing of the game's while a
// worker runs it; the game reads the outcome only once Done() says so (Done() orders the
// job's writes before the reads that follow it). Steps must not log or reach the engine.
#include <chrono>
#include <functional>
#include <memory>

namespace tumblo {

namespace engine {
struct JobState;
}

class Job {
public:
    Job() = default;

    // True once the step function has returned true, or once a cancelled job has no call of
    // it under way (at once off the worker); false for an empty handle.
    bool Done() const;
    // True when the step function finished the work (not cancelled).
    bool Finished() const;
    // The step function is not called again; a call under way on a worker ends first.
    // Dropping every handle of a job does not cancel it: Cancel does.
    void Cancel();
    bool Valid() const { return state_ != nullptr; }

private:
    friend class Jobs;
    explicit Job(std::shared_ptr<engine::JobState> state) : state_(std::move(state)) {}
    std::shared_ptr<engine::JobState> state_;
};

class Jobs {
public:
    using Step = std::function<bool(std::chrono::microseconds budget)>;

    static Job Start(Step step);
    // The frame cannot go on without the answer: runs the job to its end here (sliced or
    // inline) or waits for its worker. Nothing for an empty or done handle.
    static void Finish(const Job& job);

    // The work a slice may take each frame where jobs run on the main thread.
    static constexpr std::chrono::microseconds kSliceBudget{4000};
};

}  // namespace tumblo

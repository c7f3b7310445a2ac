// The job runner behind platform/Jobs.h.
//
// One runner for the process, set to a mode by the engine that starts (inline until then,
// so that plain tests of game classes get their answers at once):
//   Inline  Start calls the step until it is finished, with a budget that never ends it.
//   Thread  one worker thread, made with the first job, takes the jobs in the order they
//           were started and steps each to its end (or its cancellation) in short calls,
//           so that a cancel or the engine's end is heard within one of them.
//   Slices  the jobs wait in a queue; each frame hands them at most Jobs::kSliceBudget of
//           work, oldest first, on the main thread.
// A job's flags are atomics: `done` is written last (release) by whoever ends the job and
// read (acquire) by Done(), so the job's writes are seen by the reads after it. The step
// function is dropped by whoever ran it before `done` is set, so the game thread never
// races with it.
#include "platform/Jobs.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineModules.h"
#include "engine/runtime/GoOn.h"
#include "platform/Log.h"

namespace tumblo::engine {

struct JobState {
    Jobs::Step step;
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelled{false};
    std::string error;  // why the step failed, when it threw on the worker
};

namespace {

using Clock = std::chrono::steady_clock;

// Long enough that a step call never ends for want of time; short enough that the solver's
// deadline arithmetic cannot overflow.
constexpr std::chrono::microseconds kUnbounded{std::chrono::hours(1)};
// A worker's call: a cancel is heard within this.
constexpr std::chrono::microseconds kWorkerBudget{10000};
// A frame's slices stop when less than this is left: a call that short does next to nothing.
constexpr std::chrono::microseconds kMinSlice{200};

struct Runner {
    JobMode mode = JobMode::Inline;
    std::vector<std::string> failures;  // steps that threw on the worker, for the main thread's log
    std::mutex mutex;
    std::condition_variable work;  // a job was queued, or the runner stops
    std::condition_variable ended; // a job ended on the worker
    std::deque<std::shared_ptr<JobState>> queue;
    std::shared_ptr<JobState> running;  // the worker's job
    std::thread worker;
    bool stopping = false;
};

Runner& TheRunner() {
    static Runner* runner = new Runner();  // never destroyed: a detached step must find it
    return *runner;
}

void End(JobState& job, bool finished) {
    job.finished.store(finished, std::memory_order_relaxed);
    job.done.store(true, std::memory_order_release);
}

// Runs a job to its end on this thread; the step's exception is the caller's.
void RunToEnd(JobState& job, std::chrono::microseconds budget) {
    Jobs::Step step = std::move(job.step);
    job.step = nullptr;
    bool finished = false;
    try {
        while (!finished && !job.cancelled.load(std::memory_order_relaxed)) finished = step(budget);
    } catch (...) {
        step = nullptr;
        End(job, false);
        throw;
    }
    step = nullptr;
    End(job, finished);
}

void WorkerLoop() {
    Runner& r = TheRunner();
    std::unique_lock<std::mutex> lock(r.mutex);
    for (;;) {
        r.work.wait(lock, [&] { return r.stopping || !r.queue.empty(); });
        if (r.stopping) return;
        std::shared_ptr<JobState> job = std::move(r.queue.front());
        r.queue.pop_front();
        r.running = job;
        lock.unlock();
        // Logged by the main thread's next JobsFrame: the log is not the worker's to write.
        try {
            RunToEnd(*job, kWorkerBudget);
        } catch (...) {
            job->error = CaughtReason();
        }
        lock.lock();
        if (!job->error.empty()) r.failures.push_back(job->error);
        r.running.reset();
        r.ended.notify_all();
    }
}

// The worker taken out under the lock with `stopping` set: wakes it to see that, waits
// for it to end, and lets a later worker start.
void JoinWorker(Runner& r, std::thread worker) {
    r.work.notify_all();
    if (worker.joinable()) worker.join();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.stopping = false;
}

}  // namespace

void JobsSetMode(JobMode mode) {
    Runner& r = TheRunner();
    if (r.mode == mode) return;
    // What was started under the old mode is finished under it, then the worker (if any)
    // goes: a switch loses no job.
    if (r.mode == JobMode::Slices) {
        while (!r.queue.empty()) {
            std::shared_ptr<JobState> job = std::move(r.queue.front());
            r.queue.pop_front();
            if (job->step) RunToEnd(*job, kUnbounded);
        }
    } else if (r.mode == JobMode::Thread) {
        std::thread worker;
        {
            std::unique_lock<std::mutex> lock(r.mutex);
            r.ended.wait(lock, [&] { return r.queue.empty() && !r.running; });
            r.stopping = true;
            worker = std::move(r.worker);
        }
        JoinWorker(r, std::move(worker));
    }
    r.mode = mode;
}

JobMode JobsMode() { return TheRunner().mode; }

void JobsFrame() {
    Runner& r = TheRunner();
    if (r.mode == JobMode::Thread) {
        std::vector<std::string> failures;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            failures.swap(r.failures);
        }
        for (const std::string& why : failures) Log::Error("background job failed: " + why);
        return;
    }
    if (r.mode != JobMode::Slices) return;
    const Clock::time_point deadline = Clock::now() + Jobs::kSliceBudget;
    while (!r.queue.empty()) {
        const Clock::time_point now = Clock::now();
        if (deadline - now < kMinSlice) return;
        std::shared_ptr<JobState> job = r.queue.front();
        if (job->cancelled.load(std::memory_order_relaxed) || !job->step) {
            r.queue.pop_front();
            job->step = nullptr;
            End(*job, false);
            continue;
        }
        bool finished = false;
        try {
            finished = job->step(std::chrono::duration_cast<std::chrono::microseconds>(deadline - now));
        } catch (...) {
            r.queue.pop_front();
            job->step = nullptr;
            End(*job, false);
            throw;  // the engine logs it with the frame's other module errors
        }
        if (finished) {
            r.queue.pop_front();
            job->step = nullptr;
            End(*job, true);
        }
    }
}

void JobsShutdown() {
    Runner& r = TheRunner();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& job : r.queue) {
            job->cancelled.store(true, std::memory_order_relaxed);
            job->step = nullptr;
            End(*job, false);
        }
        r.queue.clear();
        if (r.running) r.running->cancelled.store(true, std::memory_order_relaxed);
        r.stopping = true;
        worker = std::move(r.worker);
    }
    JoinWorker(r, std::move(worker));
    std::lock_guard<std::mutex> lock(r.mutex);
    r.failures.clear();
    r.mode = JobMode::Inline;
}

}  // namespace tumblo::engine

namespace tumblo {

using engine::JobState;

bool Job::Done() const { return state_ && state_->done.load(std::memory_order_acquire); }

bool Job::Finished() const { return Done() && state_->finished.load(std::memory_order_relaxed); }

void Job::Cancel() {
    if (state_) state_->cancelled.store(true, std::memory_order_relaxed);
    if (!state_ || engine::JobsMode() == JobMode::Thread) return;
    // Off the worker the job is idle between frames: it ends now.
    engine::Runner& r = engine::TheRunner();
    for (auto it = r.queue.begin(); it != r.queue.end(); ++it) {
        if (*it == state_) {
            r.queue.erase(it);
            break;
        }
    }
    if (!state_->done.load(std::memory_order_acquire)) {
        state_->step = nullptr;
        engine::End(*state_, false);
    }
}

Job Jobs::Start(Step step) {
    auto state = std::make_shared<JobState>();
    state->step = std::move(step);
    Job job(state);
    if (!state->step) {
        engine::End(*state, false);
        return job;
    }
    engine::Runner& r = engine::TheRunner();
    switch (r.mode) {
        case JobMode::Inline:
            engine::RunToEnd(*state, engine::kUnbounded);
            break;
        case JobMode::Slices:
            r.queue.push_back(state);
            break;
        case JobMode::Thread: {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.queue.push_back(state);
            if (!r.worker.joinable()) r.worker = std::thread(engine::WorkerLoop);
            r.work.notify_one();
            break;
        }
    }
    return job;
}

void Jobs::Finish(const Job& job) {
    if (!job.state_ || job.Done()) return;
    engine::Runner& r = engine::TheRunner();
    if (r.mode == JobMode::Thread) {
        std::unique_lock<std::mutex> lock(r.mutex);
        r.ended.wait(lock, [&] { return job.state_->done.load(std::memory_order_acquire); });
        return;
    }
    for (auto it = r.queue.begin(); it != r.queue.end(); ++it) {
        if (*it == job.state_) {
            r.queue.erase(it);
            break;
        }
    }
    engine::RunToEnd(*job.state_, engine::kUnbounded);
}

}  // namespace tumblo

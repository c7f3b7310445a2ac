// Background jobs in the engine's three modes: inline on simulated time, sliced into the
// frames where there are no threads, and on a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "platform/Jobs.h"
#include "platform/Log.h"

namespace tumblo::test {
namespace {

using std::chrono::microseconds;

EngineOptions WithJobs(JobMode mode) {
    EngineOptions o;
    o.quietLog = true;
    o.seed = 3;
    o.jobs = mode;
    return o;
}

// A job of `calls` steps, recording the budgets it was handed.
struct Counted {
    int calls = 0;
    int needed = 0;
    std::vector<microseconds> budgets;
};

Jobs::Step CountedStep(const std::shared_ptr<Counted>& c) {
    return [c](microseconds budget) {
        c->budgets.push_back(budget);
        return ++c->calls >= c->needed;
    };
}

TEST(Jobs, InlineJobsAreDoneWhenStartReturns) {
    Engine engine(WithJobs(JobMode::Inline));
    auto c = std::make_shared<Counted>();
    c->needed = 5;
    const Job job = Jobs::Start(CountedStep(c));
    EXPECT_TRUE(job.Done());
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(c->calls, 5);
    // Without an engine (or before one starts) jobs run inline too, so plain tests get answers.
    EXPECT_FALSE(Job().Done());
}

TEST(Jobs, SlicedJobsWorkAfterTheFramesStepsWithinTheSliceBudget) {
    Engine engine(WithJobs(JobMode::Slices));
    auto slow = std::make_shared<Counted>();
    // Each call takes its whole budget, so a frame holds exactly one call.
    const Job job = Jobs::Start([slow](microseconds budget) {
        slow->budgets.push_back(budget);
        const auto until = std::chrono::steady_clock::now() + budget;
        while (std::chrono::steady_clock::now() < until) {
        }
        return ++slow->calls >= 3;
    });
    EXPECT_FALSE(job.Done());
    EXPECT_EQ(slow->calls, 0);
    engine.StepFrames(1);
    EXPECT_EQ(slow->calls, 1);
    EXPECT_FALSE(job.Done());
    engine.StepFrames(2);
    EXPECT_TRUE(job.Finished());
    for (microseconds b : slow->budgets) EXPECT_LE(b, Jobs::kSliceBudget);
    engine.StepFrames(1);
    EXPECT_EQ(slow->calls, 3);
}

TEST(Jobs, SlicedJobsShareAFrameOldestFirst) {
    Engine engine(WithJobs(JobMode::Slices));
    std::vector<int> order;
    const Job first = Jobs::Start([&order](microseconds) {
        order.push_back(1);
        return true;
    });
    const Job second = Jobs::Start([&order](microseconds) {
        order.push_back(2);
        return true;
    });
    engine.StepFrames(1);
    EXPECT_TRUE(first.Finished());
    EXPECT_TRUE(second.Finished());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Jobs, FinishRunsASlicedJobToItsEndAtOnce) {
    Engine engine(WithJobs(JobMode::Slices));
    auto c = std::make_shared<Counted>();
    c->needed = 40;
    const Job job = Jobs::Start(CountedStep(c));
    Jobs::Finish(job);
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(c->calls, 40);
    engine.StepFrames(2);  // not run again
    EXPECT_EQ(c->calls, 40);
}

TEST(Jobs, ACancelledJobIsNotSteppedAgain) {
    for (JobMode mode : {JobMode::Slices, JobMode::Thread}) {
        Engine engine(WithJobs(mode));
        std::atomic<int> calls{0};
        Job job = Jobs::Start([&calls](microseconds) {
            ++calls;
            std::this_thread::sleep_for(microseconds(200));
            return false;  // never finishes by itself
        });
        if (mode == JobMode::Slices) engine.StepFrames(1);
        job.Cancel();
        Jobs::Finish(job);  // waits for a worker's call under way
        EXPECT_TRUE(job.Done());
        EXPECT_FALSE(job.Finished());
        const int seen = calls.load();
        engine.StepFrames(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(calls.load(), seen) << static_cast<int>(mode);
    }
}

TEST(Jobs, AWorkerThreadRunsTheJobWhileTheFramesGoOn) {
    Engine engine(WithJobs(JobMode::Thread));
    std::atomic<bool> release{false};
    auto where = std::make_shared<std::thread::id>();
    auto result = std::make_shared<int>(0);
    const Job job = Jobs::Start([release = &release, where, result](microseconds) {
        *where = std::this_thread::get_id();
        if (!release->load()) return false;
        *result = 42;  // read by the main thread once Done says so
        return true;
    });
    engine.StepFrames(3);  // the main thread is not held up by the job
    EXPECT_FALSE(job.Done());
    release = true;
    Jobs::Finish(job);
    ASSERT_TRUE(job.Finished());
    EXPECT_EQ(*result, 42);
    EXPECT_NE(*where, std::this_thread::get_id());
}

TEST(Jobs, TheEngineEndsWithAJobStillRunning) {
    std::atomic<int> calls{0};
    Job job;
    {
        Engine engine(WithJobs(JobMode::Thread));
        job = Jobs::Start([&calls](microseconds) {
            ++calls;
            std::this_thread::sleep_for(microseconds(100));
            return false;
        });
        while (calls.load() == 0) std::this_thread::yield();
    }
    // The worker was joined: nothing steps the job any more, and it reads as cancelled.
    const int seen = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(calls.load(), seen);
    EXPECT_TRUE(job.Done());
    EXPECT_FALSE(job.Finished());
    // A later engine starts inline again.
    Engine next(WithJobs(JobMode::Inline));
    EXPECT_TRUE(Jobs::Start([](microseconds) { return true; }).Finished());
}

TEST(Jobs, ASwitchToInlineFinishesWhatWasUnderWay) {
    for (JobMode mode : {JobMode::Slices, JobMode::Thread}) {
        Engine engine(WithJobs(mode));
        auto c = std::make_shared<Counted>();
        c->needed = 50;
        const Job job = Jobs::Start(CountedStep(c));
        engine.SetJobMode(JobMode::Inline);
        EXPECT_EQ(engine.jobMode(), JobMode::Inline);
        EXPECT_TRUE(job.Finished()) << static_cast<int>(mode);
        EXPECT_EQ(c->calls, 50);
        // And back: a session returns to real time after a scripted run.
        engine.SetJobMode(mode);
        auto d = std::make_shared<Counted>();
        d->needed = 1;
        const Job next = Jobs::Start(CountedStep(d));
        Jobs::Finish(next);
        EXPECT_TRUE(next.Finished());
    }
}

TEST(Jobs, AStepThatThrowsEndsItsJobAndIsLogged) {
    {
        Engine engine(WithJobs(JobMode::Slices));
        const int before = Log::ErrorCount();
        const Job job = Jobs::Start([](microseconds) -> bool { throw std::runtime_error("no memory"); });
        engine.StepFrames(1);
        EXPECT_TRUE(job.Done());
        EXPECT_FALSE(job.Finished());
        EXPECT_EQ(Log::ErrorCount(), before + 1);
    }
    {
        Engine engine(WithJobs(JobMode::Thread));
        const int before = Log::ErrorCount();
        const Job job = Jobs::Start([](microseconds) -> bool { throw std::runtime_error("no memory"); });
        Jobs::Finish(job);
        EXPECT_FALSE(job.Finished());
        engine.StepFrames(1);  // the main thread logs what failed on the worker
        EXPECT_EQ(Log::ErrorCount(), before + 1);
    }
}

}  // namespace
}  // namespace tumblo::test

/*
 * Checks the life of a pooled job: it receives itself as an argument, is removed once done, can
 * see a stop request while running, and is skipped if stopped before it starts. Shutdown ends the
 * running job, drops the queued one and closes the pool to new ones.
 */
#include "engine/Job.h"
#include "processor/ProcessorJobPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace
{
TEST (JobPool, HandsTheRunningJobToItsFunctionAndDeletesItAfterwards)
{
    ProcessorJobPool pool (2);
    std::promise<juce::String> name;
    EXPECT_TRUE (pool.addJob ("UpdateKit", [&] (juce::ThreadPoolJob* job) { name.set_value (job->getJobName()); }));
    auto future = name.get_future();
    ASSERT_EQ (future.wait_for (10s), std::future_status::ready);
    EXPECT_EQ (future.get(), "UpdateKit");
    // The future is ready while the job may still be returning, so its removal is polled for up to
    // 1000 times 10 ms.
    for (int i = 0; i < 1000 && pool.getNumJobs() > 0; ++i)
        std::this_thread::sleep_for (10ms);
    EXPECT_EQ (pool.getNumJobs(), 0);
}

TEST (JobPool, ALongJobSeesTheStopRequestAndNoJobIsAcceptedAfterShutdown)
{
    // With a single thread, "Queued" cannot start while "Long" holds it.
    ProcessorJobPool pool (1);
    std::atomic<bool> running { false }, sawExit { false }, queuedRan { false };
    pool.addJob ("Long", [&] (juce::ThreadPoolJob* job) {
        running = true;
        while (! job->shouldExit())
            std::this_thread::sleep_for (1ms);
        sawExit = true;
    });
    pool.addJob ("Queued", [&] (juce::ThreadPoolJob*) { queuedRan = true; });
    // Shutting down earlier could drop "Long" before it ran, and sawExit would stay false.
    while (! running.load())
        std::this_thread::sleep_for (1ms);

    pool.shutdown (5000);
    EXPECT_TRUE (sawExit.load());
    EXPECT_FALSE (queuedRan.load());
    EXPECT_FALSE (pool.isAcceptingJobs());
    EXPECT_FALSE (pool.addJob ("Late", [&] (juce::ThreadPoolJob*) { queuedRan = true; }));
}

TEST (JobPool, JobAskedToStopBeforeItRunsDoesNothing)
{
    bool ran = false;
    Job job ("Skipped", [&] { ran = true; });
    job.signalJobShouldExit();
    EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    EXPECT_FALSE (ran);

    // A job without a function must also finish normally when run.
    Job empty ("Empty", Job::Function {});
    EXPECT_EQ (empty.runJob(), juce::ThreadPoolJob::jobHasFinished);
}
}   // namespace

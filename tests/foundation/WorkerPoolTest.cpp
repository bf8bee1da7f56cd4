// The program's own job pool: jobs run in order on its threads, a stop interrupts
// the running ones and waits for them however long they hold out (where the
// framework's pool kills a thread after half a second), and every thread is joined.
#include "foundation/WorkerPool.h"
#include "support/SpinWait.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A job that runs its body and counts its own deletion.
class TestJob : public juce::ThreadPoolJob
{
public:
    // The body is handed the job itself, so that it can ask shouldExit(). A null deletionsToCount
    // means that nobody counts this job's deletion; a counter that is given must outlive the job,
    // which keeps a bare pointer to it.
    TestJob (std::function<JobStatus (juce::ThreadPoolJob&)> bodyToRun, std::atomic<int>* deletionsToCount = nullptr)
        : juce::ThreadPoolJob ("Test"), body (std::move (bodyToRun)), deletions (deletionsToCount)
    {
    }
    ~TestJob() override
    {
        if (deletions != nullptr)
            ++*deletions;
    }
    JobStatus runJob() override { return body (*this); }

private:
    std::function<JobStatus (juce::ThreadPoolJob&)> body;
    std::atomic<int>* deletions;
};

// Wraps a body that needs no access to its job and always reports jobHasFinished, so the job is
// never queued again. A body that has to ask shouldExit() or run more than once is put into a
// TestJob directly.
std::unique_ptr<TestJob> job (std::function<void()> body, std::atomic<int>* deletions = nullptr)
{
    return std::make_unique<TestJob> (
        [b = std::move (body)] (juce::ThreadPoolJob&) {
            b();
            return juce::ThreadPoolJob::jobHasFinished;
        },
        deletions);
}
}   // namespace

TEST (WorkerPoolTest, AStopWaitsForAJobThatIgnoresItAndThenJoinsEveryThread)
{
    const fhtest::ScopedLogCapture log;
    // Declared before the pool because locals are destroyed in reverse order: the pool goes first,
    // while whatever its jobs captured by reference still exists.
    std::atomic<bool> running { false }, released { false }, askedToExit { false }, finished { false };
    std::atomic<int> deletions { 0 };
    WorkerPool pool ("TestPool", 2);
    ASSERT_TRUE (pool.addJob (std::make_unique<TestJob> (
        [&] (juce::ThreadPoolJob& self) {
            running = true;
            // The loop looks at released alone, so a request to exit cannot end it.
            while (! released.load())
                std::this_thread::sleep_for (5ms);
            // Read once the loop is left, when the stop has long been waiting: true shows that the
            // request had reached the job although it held out.
            askedToExit = self.shouldExit();
            finished = true;
            return juce::ThreadPoolJob::jobHasFinished;
        },
        &deletions)));
    // The job must be running before the stop begins; one still queued would be dropped instead of
    // waited for.
    ASSERT_TRUE (fhtest::spinUntil ([&] { return running.load(); }, 10s));

    std::atomic<bool> stopped { false };
    // stop() blocks until the job ends, so it gets a thread of its own and this one stays free to
    // watch and then to release the job.
    std::thread stopper ([&] {
        pool.stop (50);
        stopped = true;
    });
    // The message shows that stop() is under way and past its 50 ms. These 50 ms only decide when
    // it is logged: the stop goes on waiting after them.
    ASSERT_TRUE (fhtest::spinUntil ([&] { return log.contains ("Thread 'TestPool' has not ended 50 ms"); }, 10s));
    // Well past the time after which the framework's pool kills its threads.
    std::this_thread::sleep_for (1500ms);
    EXPECT_FALSE (stopped.load());
    EXPECT_FALSE (finished.load());
    EXPECT_EQ (pool.getNumJobs(), 1);

    // Jobs added during the stop are refused and deleted unrun.
    std::atomic<bool> lateRan { false };
    EXPECT_FALSE (pool.addJob (job ([&] { lateRan = true; }, &deletions)));
    // Exactly the refused job is gone, and already when addJob() returns; the held one is still
    // running.
    EXPECT_EQ (deletions.load(), 1);

    released = true;
    stopper.join();
    EXPECT_TRUE (finished.load());
    EXPECT_TRUE (askedToExit.load());
    EXPECT_FALSE (lateRan.load());
    // The refused job and the held one.
    EXPECT_EQ (deletions.load(), 2);
    EXPECT_EQ (pool.getNumJobs(), 0);
    // One message for the whole stop, though the job held out for more than 1500 ms, thirty times
    // the 50 ms.
    EXPECT_EQ (log.count ("has not ended"), 1);
    EXPECT_TRUE (log.contains ("Thread 'TestPool' ended after"));
    pool.stop (50);   // a second stop has nothing left to do
    EXPECT_EQ (log.count ("has not ended"), 1);
}

TEST (WorkerPoolTest, AWaitGivesUpAfterItsTimeOutWithoutInterruptingAndQueuedJobsCanBeDropped)
{
    std::atomic<bool> running { false }, release { false }, interrupted { false }, finished { false },
        queuedRan { false };
    std::atomic<int> deletions { 0 };
    WorkerPool pool ("TestPool", 1);
    ASSERT_TRUE (pool.addJob (std::make_unique<TestJob> (
        [&] (juce::ThreadPoolJob& self) {
            running = true;
            while (! release.load())
                std::this_thread::sleep_for (1ms);
            interrupted = self.shouldExit();
            finished = true;
            return juce::ThreadPoolJob::jobHasFinished;
        },
        &deletions)));
    // The pool's one thread is held by the first job, so this one stays in the queue until it is
    // dropped.
    ASSERT_TRUE (pool.addJob (job ([&] { queuedRan = true; }, &deletions)));
    // The first job runs (and so is no waiting job) before the wait begins.
    ASSERT_TRUE (fhtest::spinUntil ([&] { return running.load(); }, 10s));

    // A steady clock, since a change of the system time during the wait would falsify the measured
    // span.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE (pool.waitForJobs (100));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE (waited, 100ms);
    // The running job and the queued one both count, and the wait that timed out took neither
    // away.
    EXPECT_EQ (pool.getNumJobs(), 2);

    pool.removeWaitingJobs();
    // Only the queued job is deleted, and before removeWaitingJobs() returns; the running one
    // remains as the single job.
    EXPECT_EQ (deletions.load(), 1);
    EXPECT_EQ (pool.getNumJobs(), 1);

    release = true;
    // The 10000 ms are an upper bound: the wait returns as soon as no job is left.
    EXPECT_TRUE (pool.waitForJobs (10000));
    EXPECT_TRUE (finished.load());
    // The job asked shouldExit() after both the timed-out wait and the removal, so neither of them
    // had told it to exit.
    EXPECT_FALSE (interrupted.load());
    EXPECT_FALSE (queuedRan.load());
    EXPECT_EQ (deletions.load(), 2);
}

TEST (WorkerPoolTest, JobsRunInOrderAndAJobThatNeedsRunningAgainGoesToTheBackOfTheQueue)
{
    std::mutex mutex;
    std::vector<std::string> order;
    const auto note = [&] (std::string what) {
        // Notes are added on the pool's thread. The comparison at the end reads the list without
        // the lock because no job is left by then.
        const std::lock_guard lock (mutex);
        order.push_back (std::move (what));
    };
    std::atomic<int> deletions { 0 };
    WorkerPool pool ("TestPool", 1);
    // The thread is held until every job is queued.
    std::atomic<bool> open { false };
    // This job has no deletion counter, so it is missing from the count at the end.
    ASSERT_TRUE (pool.addJob (job ([&] {
        while (! open.load())
            std::this_thread::sleep_for (1ms);
    })));
    int passes = 0;
    ASSERT_TRUE (pool.addJob (std::make_unique<TestJob> (
        [&] (juce::ThreadPoolJob&) {
            note ("again " + std::to_string (++passes));
            // Passes 1 and 2 ask for another run, pass 3 ends the job. After pass 1 the queue is
            // "first", "second", then this job; after pass 2 this job is alone in it, so "again 3"
            // follows directly.
            return passes < 3 ? juce::ThreadPoolJob::jobNeedsRunningAgain : juce::ThreadPoolJob::jobHasFinished;
        },
        &deletions)));
    ASSERT_TRUE (pool.addJob (job ([&] { note ("first"); }, &deletions)));
    ASSERT_TRUE (pool.addJob (job ([&] { note ("second"); }, &deletions)));
    open = true;

    ASSERT_TRUE (pool.waitForJobs (10000));
    EXPECT_EQ (order, (std::vector<std::string> { "again 1", "first", "second", "again 2", "again 3" }));
    // One deletion for each counted job: the one that ran three times is deleted once, after its
    // last pass.
    EXPECT_EQ (deletions.load(), 3);
}

TEST (WorkerPoolTest, AStopInterruptsTheRunningJobsOfEveryThreadAndDropsTheQueue)
{
    constexpr int numThreads = 3;
    std::atomic<int> running { 0 }, sawExit { 0 }, deletions { 0 };
    std::atomic<bool> queuedRan { false };
    {
        WorkerPool pool ("TestPool", numThreads);
        // One job for each thread, so that all threads are busy and the job added after them can
        // only wait in the queue.
        for (int i = 0; i < numThreads; ++i)
            ASSERT_TRUE (pool.addJob (std::make_unique<TestJob> (
                [&] (juce::ThreadPoolJob& self) {
                    ++running;
                    while (! self.shouldExit())
                        std::this_thread::sleep_for (1ms);
                    ++sawExit;
                    return juce::ThreadPoolJob::jobNeedsRunningAgain;   // not run again once stopping
                },
                &deletions)));
        ASSERT_TRUE (pool.addJob (job ([&] { queuedRan = true; }, &deletions)));
        // Every job must have started before the scope ends. One still queued would be dropped,
        // and sawExit would stay below numThreads.
        ASSERT_TRUE (fhtest::spinUntil ([&] { return running.load() == numThreads; }, 10s));
    }   // the destructor stops the pool
    EXPECT_EQ (sawExit.load(), numThreads);
    // Still one start for each job: asking to be run again during the stop led to no second pass.
    EXPECT_EQ (running.load(), numThreads);
    EXPECT_FALSE (queuedRan.load());
    EXPECT_EQ (deletions.load(), numThreads + 1);
}

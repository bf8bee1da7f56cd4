/*
 * Runs queued jobs on a fixed set of threads, with one mutex guarding the queue, the list of
 * running jobs and the counters. A worker takes a job from the front, runs it unlocked, then
 * either queues it again or destroys it and calls the done handler. The condition wake tells
 * workers of jobs or a stop; changed tells waiting callers that the counters moved. Jobs are
 * destroyed without the lock, and are counted as unfinished until that is done.
 */
#include "foundation/WorkerPool.h"

#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

WorkerPool::WorkerPool (std::string poolName, int numThreads) : name (std::move (poolName))
{
    // Held over the loop, so a new worker blocks in work() until the threads and liveThreads are
    // set up.
    const std::lock_guard lock (mutex);
    for (int i = 0; i < numThreads; ++i)
    {
        try
        {
            threads.emplace_back ([this] { work(); });
            ++liveThreads;
        }
        catch (const std::system_error& e)
        {
            FH_LOG (spdlog::level::err, "Pool '{}' could not start a thread ({}); it runs with {}", name, e.what(),
                    liveThreads);
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    stop (kStopWarningMs);
}

bool WorkerPool::addJob (std::unique_ptr<juce::ThreadPoolJob> job)
{
    if (job == nullptr)
        return false;
    {
        const std::lock_guard lock (mutex);
        if (! stopping)
        {
            queue.push_back (std::move (job));
            ++unfinished;
            wake.notify_one();
            return true;
        }
    }
    job.reset();   // outside the lock: its destruction may take time
    return false;
}

int WorkerPool::getNumJobs() const
{
    const std::lock_guard lock (mutex);
    return unfinished;
}

void WorkerPool::setJobDoneHandler (std::function<void()> handler)
{
    const std::lock_guard lock (mutex);
    jobDone = std::move (handler);
}

// Enter with the lock held; it is held again on return but released in between, so state read
// before the call may be stale. Jobs added meanwhile go to the fresh queue and stay. The done
// handler is not called for dropped jobs.
void WorkerPool::dropQueue (std::unique_lock<std::mutex>& lock)
{
    auto dropped = std::exchange (queue, {});
    const auto count = static_cast<int> (dropped.size());
    if (count == 0)
        return;
    lock.unlock();
    dropped.clear();
    lock.lock();
    // Lowered after the deletions, so waitForJobs does not report an end while a dropped job is
    // still being destroyed.
    unfinished -= count;
    changed.notify_all();
}

void WorkerPool::removeWaitingJobs()
{
    std::unique_lock lock (mutex);
    dropQueue (lock);
}

void WorkerPool::interruptJobs()
{
    std::unique_lock lock (mutex);
    // A running job is deleted only after its worker took it out of the list under the lock.
    for (auto* job : running)
        job->signalJobShouldExit();
    dropQueue (lock);
}

bool WorkerPool::waitForJobs (int timeoutMs)
{
    // Called from a job or the done handler, this can only time out, as the caller itself is still
    // counted. A negative time-out is taken as 0, a plain check.
    std::unique_lock lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (std::max (0, timeoutMs)),
                             [this] { return unfinished == 0 && handlersRunning == 0; });
}

void WorkerPool::stop (int warnAfterMs)
{
    {
        std::unique_lock lock (mutex);
        // A repeated stop, such as the destructor's after an explicit one, ends here.
        if (threads.empty())
            return;
        jassert (std::none_of (threads.begin(), threads.end(),
                               [] (const std::thread& t) { return t.get_id() == std::this_thread::get_id(); }));
        // Set under the lock, so a worker cannot miss it between testing its condition and going
        // to sleep.
        stopping = true;
        for (auto* job : running)
            job->signalJobShouldExit();
        wake.notify_all();
        dropQueue (lock);
    }
    ThreadStop::waitUntilEnded (name, warnAfterMs, [this] (int stepMs) {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, std::chrono::milliseconds (stepMs), [this] { return liveThreads == 0; });
    });
    // Every worker has left its loop: the joins return at once.
    std::vector<std::thread> ended;
    {
        const std::lock_guard lock (mutex);
        // Taken out under the lock, so that two overlapping stops do not join the same thread.
        ended.swap (threads);
    }
    for (auto& thread : ended)
        thread.join();
}

void WorkerPool::work()
{
    // The system shows 15 characters of a thread's name and refuses a longer one.
    juce::Thread::setCurrentThreadName (name.substr (0, 15));
    std::unique_lock lock (mutex);
    for (;;)
    {
        wake.wait (lock, [this] { return stopping || ! queue.empty(); });
        // Tested before the queue is touched, so jobs still waiting at a stop are not started.
        if (stopping)
            break;
        auto job = std::move (queue.front());
        queue.pop_front();
        running.push_back (job.get());
        lock.unlock();

        const auto status = job->runJob();

        lock.lock();
        running.erase (std::find (running.begin(), running.end(), job.get()));
        // The job goes to the back, behind those already waiting, and remains counted in
        // unfinished. During a stop it is destroyed like a finished one.
        if (status == juce::ThreadPoolJob::jobNeedsRunningAgain && ! stopping)
        {
            queue.push_back (std::move (job));
            wake.notify_one();
            continue;
        }
        lock.unlock();
        job.reset();
        lock.lock();
        --unfinished;
        if (jobDone)
        {
            // Copied, so that setJobDoneHandler can replace the original during the call.
            // handlersRunning keeps waitForJobs waiting until the handler has returned.
            auto handler = jobDone;
            ++handlersRunning;
            lock.unlock();
            handler();
            lock.lock();
            --handlersRunning;
        }
        changed.notify_all();
    }
    // The last use of shared state by this worker; at 0, stop() goes on to the joins.
    --liveThreads;
    changed.notify_all();
}

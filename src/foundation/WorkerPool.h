#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A fixed set of worker threads of the program's own that run framework pool jobs
// (juce::ThreadPoolJob) in the order they were added. A job's shouldExit() turns
// true when the pool interrupts it. Unlike the framework's pool, this one never
// kills a thread: its stop asks the running jobs to exit and waits for them
// however long they take (ThreadStop's wait: one warning once warnAfterMs has
// passed), then joins its threads.
class WorkerPool
{
public:
    // The threads start at once and carry the name (its first 15 characters).
    WorkerPool (std::string name, int numThreads);
    // Stops the pool unless its owner already did.
    ~WorkerPool();

    // Any thread. The pool owns the job: it is deleted on its worker once runJob()
    // has returned jobHasFinished (jobNeedsRunningAgain sends it to the back of the
    // queue). Once the pool is stopping, the job is deleted unrun and false returned.
    bool addJob (std::unique_ptr<juce::ThreadPoolJob> job);

    // The jobs queued, running or being deleted (any thread).
    int getNumJobs() const;

    // Any thread: called on the worker after each job it ran is done (deleted and
    // no longer counted by getNumJobs), outside the pool's lock; it must not wait
    // for the pool. Empty: nothing is called. waitForJobs also waits for the calls
    // that have begun, so a handler cleared before a wait is never running after it.
    void setJobDoneHandler (std::function<void()> handler);

    // Deletes the jobs that have not started; running ones go on (any thread).
    void removeWaitingJobs();
    // Deletes the jobs that have not started and asks the running ones to exit (any thread).
    void interruptJobs();
    // Waits up to timeoutMs for every job to be done, interrupting none; whether they are.
    bool waitForJobs (int timeoutMs);

    // Refuses further jobs, interrupts the running ones, deletes the queued ones and
    // waits for every thread to end, without a limit. Never call it on a worker.
    void stop (int warnAfterMs);

    // How long a stop in the destructor waits before a warning names the pool.
    static constexpr int kStopWarningMs = 5000;

private:
    void work();
    // Deletes the queued jobs; the lock is let go meanwhile.
    void dropQueue (std::unique_lock<std::mutex>& lock);

    const std::string name;
    mutable std::mutex mutex;
    std::condition_variable wake;      // a job came or the pool stops
    std::condition_variable changed;   // a job is done or a thread ended
    std::deque<std::unique_ptr<juce::ThreadPoolJob>> queue;
    std::vector<juce::ThreadPoolJob*> running;
    int unfinished = 0;
    int handlersRunning = 0;
    std::function<void()> jobDone;
    int liveThreads = 0;
    bool stopping = false;
    std::vector<std::thread> threads;

    JUCE_DECLARE_NON_COPYABLE (WorkerPool)
};

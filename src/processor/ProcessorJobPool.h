#pragma once

#include "foundation/JobExecutor.h"
#include "foundation/WorkerPool.h"

#include <atomic>
#include <functional>
#include <memory>

// The processor's pool of named jobs (eight threads by default). Its destruction
// interrupts the running jobs and waits for them, however long they take.
class ProcessorJobPool final : public JobExecutor
{
public:
    static constexpr int kDefaultThreads = 8;
    // A destruction still waiting after this long is logged (and goes on waiting).
    static constexpr int kStopWarningMs = 5000;

    explicit ProcessorJobPool (int numThreads = kDefaultThreads);
    ~ProcessorJobPool() override;

    // Any thread. The job is deleted by the pool when its function returns.
    bool addJob (const std::string& name, JobFunction function) override;

    // Any thread: called on the job's thread after each job is done and no longer
    // counted (WorkerPool::setJobDoneHandler). shutdown clears it.
    void setJobDoneHandler (std::function<void()> handler) { pool.setJobDoneHandler (std::move (handler)); }

    // Drops the jobs that have not started; running ones go on (any thread).
    void removeWaitingJobs();

    // Refuses further jobs, drops the queued ones, asks running ones to stop and
    // waits up to timeoutMs for them to return (message thread, during shutdown).
    void shutdown (int timeoutMs);

    bool isAcceptingJobs() const noexcept { return accepting.load(); }
    int getNumJobs() const { return pool.getNumJobs(); }

private:
    WorkerPool pool;
    std::atomic<bool> accepting { true };
};

/*
 * Puts an accepting flag in front of a worker pool, so that jobs are refused once shutdown or
 * destruction begins. Both clear the done handler before they stop the jobs.
 */
#include "processor/ProcessorJobPool.h"

#include "engine/Job.h"
#include "foundation/Logger.h"

ProcessorJobPool::ProcessorJobPool (int numThreads) : pool ("ProcessorJobPool", numThreads)
{
}

ProcessorJobPool::~ProcessorJobPool()
{
    accepting = false;
    pool.setJobDoneHandler ({});
    pool.stop (kStopWarningMs);
}

bool ProcessorJobPool::addJob (const std::string& name, JobFunction function)
{
    if (! accepting.load())
        return false;
    return pool.addJob (std::make_unique<Job> (name, std::move (function)));
}

void ProcessorJobPool::removeWaitingJobs()
{
    pool.removeWaitingJobs();
}

void ProcessorJobPool::shutdown (int timeoutMs)
{
    accepting = false;
    pool.setJobDoneHandler ({});
    pool.interruptJobs();   // asks running jobs to stop, drops queued ones
    // Running out of time is only logged; jobs still running are waited for by the destructor.
    if (! pool.waitForJobs (timeoutMs))
        FH_LOG (spdlog::level::warn, "ProcessorJobPool::shutdown: {} jobs still running after {} ms.",
                pool.getNumJobs(), timeoutMs);
}

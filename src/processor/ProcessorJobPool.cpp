#include "processor/ProcessorJobPool.h"

#include "engine/Job.h"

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
    pool.waitForJobs (timeoutMs);
}

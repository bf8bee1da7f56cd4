/*
 * Starves named threads of processor time by moving them to one processor under the idle
 * scheduling policy while a spinner thread keeps that processor busy. starve() picks the threads
 * and sets the spinner going, and release() quietens it; the atomics paused and stopping steer its
 * loop.
 */
#include "support/ThreadStarver.h"

#include "support/SanitizerBuild.h"
#include "support/ThreadWakeUps.h"

namespace fhtest
{
ThreadStarver::ThreadStarver()
{
    CPU_ZERO (&everywhere);
    sched_getaffinity (0, sizeof (everywhere), &everywhere);
    // The last allowed processor wins: with 0 to 3 allowed, cpu ends as 3.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET (c, &everywhere))
            cpu = c;
    spinner = std::thread ([this] {
        pin (0, busy());
        while (! stopping.load())
            if (paused.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });
}

ThreadStarver::~ThreadStarver()
{
    release();
    stopping = true;
    spinner.join();
}

cpu_set_t ThreadStarver::busy() const
{
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (cpu, &one);
    return one;
}

bool ThreadStarver::pin (int tid, const cpu_set_t& cpus)
{
    return sched_setaffinity (tid, sizeof (cpus), &cpus) == 0;
}

std::size_t ThreadStarver::starve (const std::string& name, std::size_t count)
{
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + stretchedForSanitizer (std::chrono::seconds (10));
    while (done < count && std::chrono::steady_clock::now() < deadline)
    {
        for (const int tid : threadsNamed (name))
        {
            // One starved before may still be ending.
            if (! seen.insert (tid).second)
                continue;
            const sched_param none {};
            // A thread counts only if both calls succeed; one that fails stays in seen and is not
            // tried again.
            if (pin (tid, busy()) && sched_setscheduler (tid, SCHED_IDLE, &none) == 0)
            {
                starved.push_back (tid);
                ++done;
            }
        }
        if (done < count)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // The spinner starts even when the deadline passed with fewer than count threads, so callers
    // must check the returned number.
    paused = false;
    return done;
}

void ThreadStarver::release()
{
    paused = true;
    const sched_param none {};
    for (const int tid : starved)
        if (sched_setscheduler (tid, SCHED_OTHER, &none) != 0)
            pin (tid, everywhere);   // one that has ended is gone: nothing to do
    starved.clear();
}
}   // namespace fhtest

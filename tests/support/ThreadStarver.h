#pragma once

// Starves threads of this process, for tests of what piles up behind a slow
// thread: a spinning thread keeps one processor busy, and the threads named are
// put there at idle priority, so that they run only now and then. Let go, they
// run at once again (back at their priority, or, without the right to raise a
// priority, with the spinner paused and every processor theirs).
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fhtest
{
class ThreadStarver
{
public:
    ThreadStarver();
    ~ThreadStarver();

    ThreadStarver (const ThreadStarver&) = delete;
    ThreadStarver& operator= (const ThreadStarver&) = delete;

    // Starves `count` threads named `name` (threadsNamed) that it has not starved
    // before, waiting up to 10 s (stretched for a sanitizer) for a thread just
    // started to name itself; the number starved.
    std::size_t starve (const std::string& name, std::size_t count);

    // Lets every thread starved so far run again.
    void release();

private:
    cpu_set_t busy() const;
    static bool pin (int tid, const cpu_set_t& cpus);

    cpu_set_t everywhere {};
    int cpu = 0;
    std::set<int> seen;
    std::vector<int> starved;
    std::atomic<bool> paused { false };
    std::atomic<bool> stopping { false };
    std::thread spinner;
};
}   // namespace fhtest

#pragma once

// A real-time thread that does nothing but sleep a millisecond at a time and note how
// late it woke, held to one processor. It shares no code, lock or memory with the
// program, so a late wake-up is the machine's own (the kernel, or a hypervisor that
// takes that virtual processor away), and a dropout that follows one is not the
// program's doing. One probe per processor sees a stall wherever the audio ran.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

class SchedulingProbe
{
public:
    struct Late
    {
        double atMs = 0.0;   // when it woke, on juce::Time::getMillisecondCounterHiRes()'s clock
        double lateMs = 0.0;
    };

    static constexpr double kNotedFromMs = 5.0;

    SchedulingProbe (int priority, int cpu)
    {
        lates.reserve (kKept);
        thread = std::thread ([this, priority, cpu] { run (priority, cpu); });
    }

    ~SchedulingProbe() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    // After stop().
    const std::vector<Late>& lateWakeUps() const { return lates; }
    double worstMs() const { return worst; }
    bool ranRealTime() const { return realTime; }

private:
    static constexpr std::size_t kKept = 100000;

    static long long nowNs()
    {
        timespec t {};
        ::clock_gettime (CLOCK_MONOTONIC, &t);
        return t.tv_sec * 1000000000LL + t.tv_nsec;
    }

    // The probe's own thread.
    void run (int priority, int cpu)
    {
        cpu_set_t set;
        CPU_ZERO (&set);
        CPU_SET (cpu, &set);
        ::pthread_setaffinity_np (::pthread_self(), sizeof (set), &set);
        sched_param param {};
        param.sched_priority = priority;
        realTime = ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &param) == 0;
        long long next = nowNs();
        while (! stopping.load (std::memory_order_relaxed))
        {
            next += 1000000;
            const timespec due { static_cast<time_t> (next / 1000000000LL), static_cast<long> (next % 1000000000LL) };
            ::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
            const double lateMs = static_cast<double> (nowNs() - next) / 1.0e6;
            worst = std::max (worst, lateMs);
            if (lateMs > kNotedFromMs)
            {
                if (lates.size() < kKept)
                    lates.push_back ({ juce::Time::getMillisecondCounterHiRes(), lateMs });
                next = nowNs();   // a late wake-up is noted once, not once per missed millisecond
            }
        }
    }

    std::atomic<bool> stopping { false };
    bool realTime = false;
    double worst = 0.0;
    std::vector<Late> lates;
    std::thread thread;
};

// Stopping threads without the framework's forced kill: a thread that ignores the
// request longer than its time-out is warned about once and waited for; during a
// quit, one that outlasts the quit's limit is handed to the quit's overdue step.
#include "foundation/ThreadStop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A thread that keeps working after it is asked to exit, until it is released.
class StubbornThread : public juce::Thread
{
public:
    StubbornThread() : juce::Thread ("Stubborn") {}
    ~StubbornThread() override
    {
        release();
        stopThread (-1);
    }

    void run() override
    {
        while (! released.load())
            juce::Thread::sleep (5);
        askedToExit = threadShouldExit();
    }

    void release() { released = true; }

    std::atomic<bool> released { false };
    std::atomic<bool> askedToExit { false };
};

// Runs ThreadStop::stop on a thread of its own and says when it has returned.
struct StopInBackground
{
    StopInBackground (juce::Thread& thread, int warnAfterMs)
        : stopper ([&thread, warnAfterMs, this] {
              ThreadStop::stop (thread, warnAfterMs);
              done = true;
          })
    {
    }
    ~StopInBackground() { stopper.join(); }

    std::atomic<bool> done { false };
    std::thread stopper;
};

bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (5ms);
    }
    return true;
}

const std::string warning = "Thread 'Stubborn' has not ended 50 ms after it was asked to; still waiting for it";
}   // namespace

TEST (ThreadStopTest, AThreadPastItsTimeOutIsWarnedAboutOnceAndJoinedWhenItEnds)
{
    const fhtest::ScopedLogCapture log;
    StubbornThread thread;
    ASSERT_TRUE (thread.startThread());
    {
        StopInBackground stop (thread, 50);
        ASSERT_TRUE (eventually ([&] { return log.contains (warning); }));
        // Several time-outs later: still waited for, never killed.
        std::this_thread::sleep_for (400ms);
        EXPECT_FALSE (stop.done.load());
        EXPECT_TRUE (thread.isThreadRunning());
        EXPECT_EQ (log.count ("has not ended"), 1);

        thread.release();
        ASSERT_TRUE (eventually ([&] { return stop.done.load(); }));
    }
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_TRUE (thread.askedToExit.load());
    EXPECT_EQ (log.count ("has not ended"), 1);
    EXPECT_EQ (log.linesFrom (spdlog::level::warn).size(), 1u);
    EXPECT_TRUE (log.contains ("Thread 'Stubborn' ended after"));
}

TEST (ThreadStopTest, AThreadThatEndsInTimeLeavesNoLine)
{
    const fhtest::ScopedLogCapture log;
    StubbornThread thread;
    thread.release();
    ASSERT_TRUE (thread.startThread());
    ThreadStop::stop (thread, 5000);
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_TRUE (log.lines().empty());
    // A thread that is not running is left alone.
    ThreadStop::stop (thread, 0);
    EXPECT_TRUE (log.lines().empty());
}

TEST (ThreadStopTest, DuringAQuitAThreadPastTheLimitGoesToTheOverdueStepOnce)
{
    const fhtest::ScopedLogCapture log;
    std::atomic<int> overdueCalls { 0 };
    std::string overdueName;
    StubbornThread thread;
    ThreadStop::beginQuit (300ms, [&] (const std::string& name) {
        // (The program's step ends the process here; this one lets the thread go.)
        overdueName = name;
        ++overdueCalls;
        thread.release();
    });
    ASSERT_TRUE (thread.startThread());
    ThreadStop::stop (thread, 50);
    ThreadStop::endQuit();

    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (overdueCalls.load(), 1);
    EXPECT_EQ (overdueName, "Stubborn");
    EXPECT_EQ (log.count ("Thread 'Stubborn' has not ended in the time the program allows for quitting"), 1);
    EXPECT_EQ (log.count (warning), 1);
}

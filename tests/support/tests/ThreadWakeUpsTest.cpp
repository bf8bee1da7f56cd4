// The count of a thread's wake-ups begins where the thread sleeps: a thread still on
// its way to its wait when a count begins adds the switch of that sleep, and
// waitUntilAsleep() returns only once that switch is counted.
#include "support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace threadwakeupstest
{
TEST (ThreadWakeUps, AThreadIsAsleepOnlyOnceItsSleepIsCounted)
{
    using namespace std::chrono_literals;
    int wake[2] = { -1, -1 };
    ASSERT_EQ (::pipe (wake), 0);
    std::atomic<int> tid { 0 };
    std::atomic<bool> toSleep { false };
    // Runs until told, then sleeps in a read until the pipe is written.
    std::thread sleeper ([&] {
        tid = (int) ::gettid();
        while (! toSleep.load())
        {
        }
        char byte = 0;
        [[maybe_unused]] const auto read = ::read (wake[0], &byte, 1);
    });
    while (tid.load() == 0)
        std::this_thread::yield();

    const auto beforeItsSleep = fhtest::wakeUpsOf (tid);
    ASSERT_TRUE (beforeItsSleep.has_value());
    toSleep = true;
    ASSERT_TRUE (fhtest::waitUntilAsleep (tid));
    EXPECT_EQ (fhtest::wakeUpsOf (tid), *beforeItsSleep + 1) << "the switch of the sleep it was on its way to";
    EXPECT_EQ (fhtest::wakeUpsDuring (tid, 200ms), 0) << "counted from its sleep";

    ASSERT_EQ (::write (wake[1], "x", 1), 1);
    sleeper.join();
    ::close (wake[0]);
    ::close (wake[1]);
}
}   // namespace threadwakeupstest

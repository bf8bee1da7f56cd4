// The sleeping consumer and its producers: no push is ever left unseen by a
// consumer that went to sleep, and a producer's wake-up neither allocates nor
// blocks, also when it has to wake the sleeper.
#include "realtime/BoundedQueue.h"
#include "realtime/ConsumerWake.h"

#include "support/AudioThreadChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// A consumer thread that pops everything and sleeps whenever its queue is empty
// (each sleep for at most sleepTimeoutMs when that is not negative).
class SleepingConsumer
{
public:
    explicit SleepingConsumer (int sleepTimeoutMs = -1)
    {
        thread = std::thread ([this, sleepTimeoutMs] {
            int item = 0;
            while (! stop.load())
            {
                while (queue.pop (item))
                    consumed.fetch_add (1);
                if (wake.sleepUnless ([this] { return stop.load() || queue.size() > 0; }, sleepTimeoutMs))
                    sleeps.fetch_add (1);
            }
        });
    }

    ~SleepingConsumer()
    {
        stop = true;
        wake.wakeAlways();
        thread.join();
    }

    void push (int item)
    {
        while (! queue.push (item))
            std::this_thread::yield();
        wake.wake();
    }

    // Waits (generously) until the consumer has consumed this many and sleeps again.
    bool waitUntilAsleepAfter (int expectedConsumed)
    {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < until)
        {
            if (consumed.load() == expectedConsumed && wake.isAsleep())
            {
                std::this_thread::sleep_for (2ms);   // from the announcement into the wait
                return true;
            }
            std::this_thread::sleep_for (1ms);
        }
        return false;
    }

    BoundedQueue<int, 1024> queue;
    ConsumerWake wake;
    std::atomic<int> consumed { 0 };
    std::atomic<int> sleeps { 0 };
    std::atomic<bool> stop { false };
    std::thread thread;
};

TEST (ConsumerWakeTest, EveryPushFromRacingProducersIsConsumed)
{
    // Each producer pushes one item at a time and waits until it was consumed, so
    // that the consumer goes to sleep between pushes again and again: a lost
    // wake-up leaves an item in the queue for good and the wait times out. A
    // sleep with a time-out far longer than the test is woken as one without.
    for (const int sleepTimeoutMs : { -1, 3600 * 1000 })
    {
        SCOPED_TRACE ("sleeps of at most " + std::to_string (sleepTimeoutMs) + " ms");
        SleepingConsumer consumer (sleepTimeoutMs);
        constexpr int producers = 4;
        constexpr int perProducer = 2000;
        std::atomic<int> pushed { 0 };
        std::vector<std::future<bool>> results;
        for (int p = 0; p < producers; ++p)
            results.push_back (std::async (std::launch::async, [&] {
                for (int i = 0; i < perProducer; ++i)
                {
                    const int target = pushed.fetch_add (1) + 1;
                    consumer.push (i);
                    const auto until = std::chrono::steady_clock::now() + 10s;
                    while (consumer.consumed.load() < target)
                    {
                        if (std::chrono::steady_clock::now() > until)
                            return false;
                        std::this_thread::yield();
                    }
                }
                return true;
            }));
        for (auto& r : results)
            EXPECT_TRUE (r.get());
        EXPECT_EQ (consumer.consumed.load(), producers * perProducer);
    }
}

TEST (ConsumerWakeTest, ATimedSleepThatNobodyEndsLastsItsTimeAndLeavesTheNextSleepWhole)
{
    ConsumerWake wake;
    const auto nothingQueued = [] { return false; };
    for (int round = 0; round < 2; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE (wake.sleepUnless (nothingQueued, 30));
        EXPECT_GE (std::chrono::steady_clock::now() - start, 30ms) << "round " << round;
        EXPECT_FALSE (wake.isAsleep());
    }
    EXPECT_FALSE (wake.sleepUnless ([] { return true; }, 30)) << "work queued: no sleep";
}

TEST (ConsumerWakeTest, WakingTheSleeperFromAnAudioThreadNeitherAllocatesNorBlocks)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    SleepingConsumer consumer;
    ASSERT_TRUE (consumer.waitUntilAsleepAfter (0));

    for (int round = 1; round <= 20; ++round)
    {
        const int sleepsBefore = consumer.sleeps.load();
        const auto calls = fhtest::callsOnAudioThread ([&] {
            consumer.queue.push (round);
            consumer.wake.wake();   // the consumer sleeps: this posts
        });
        EXPECT_EQ (calls, fhtest::AudioThreadCalls {}) << calls;
        ASSERT_TRUE (consumer.waitUntilAsleepAfter (round));
        EXPECT_GT (consumer.sleeps.load(), sleepsBefore);   // it was woken from its sleep
    }
}
}   // namespace

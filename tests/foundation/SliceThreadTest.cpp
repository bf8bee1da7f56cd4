// The time-slice thread that can sleep: clients are called at the times they ask
// for, a client waiting to be woken is called again only after a wake-up, and the
// thread then sleeps without waking at all.
#include "foundation/SliceThread.h"

#include "foundation/ThreadStop.h"
#include "support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Counts its calls and answers with `next` (any thread).
class CountingClient final : public juce::TimeSliceClient
{
public:
    explicit CountingClient (int answer) : next (answer) {}
    int useTimeSlice() override
    {
        calls.fetch_add (1);
        return next.load();
    }
    std::atomic<int> calls { 0 };
    std::atomic<int> next;
};

bool waitUntil (const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for (1ms);
    }
    return true;
}

class SliceThreadTest : public ::testing::Test
{
protected:
    ~SliceThreadTest() override { ThreadStop::stop (thread, 5000); }
    SliceThread thread { "SliceThreadTest" };
};

TEST_F (SliceThreadTest, AClientWaitingToBeWokenIsCalledOnlyAfterAWakeUpAndTheThreadSleeps)
{
    CountingClient sleeper (SliceThread::untilWoken);
    thread.addTimeSliceClient (&sleeper);
    thread.startThread();
    ASSERT_TRUE (waitUntil ([&] { return sleeper.calls.load() == 1; }));   // once, when added

    const auto tid = fhtest::findThreadByName ("SliceThreadTest");
    ASSERT_TRUE (tid.has_value());
    ASSERT_TRUE (waitUntil ([&] { return fhtest::wakeUpsDuring (*tid, 200ms) == 0; }));
    EXPECT_EQ (sleeper.calls.load(), 1);

    thread.wake();
    ASSERT_TRUE (waitUntil ([&] { return sleeper.calls.load() == 2; }));

    // A client that asks for a time is called again and again, the sleeper is not.
    CountingClient poller (5);
    thread.addTimeSliceClient (&poller);   // also wakes the sleeper once
    ASSERT_TRUE (waitUntil ([&] { return poller.calls.load() >= 5; }));
    EXPECT_EQ (sleeper.calls.load(), 3);
    EXPECT_EQ (thread.getNumClients(), 2);

    poller.next = -1;   // a negative answer removes the client
    ASSERT_TRUE (waitUntil ([&] { return thread.getNumClients() == 1; }));
    const int pollerCalls = poller.calls.load();
    ASSERT_TRUE (waitUntil ([&] { return fhtest::wakeUpsDuring (*tid, 200ms) == 0; }));
    EXPECT_EQ (poller.calls.load(), pollerCalls);
    thread.removeTimeSliceClient (&sleeper);
    EXPECT_EQ (thread.getNumClients(), 0);
}

TEST_F (SliceThreadTest, RemovingAClientWaitsForItsCallToReturn)
{
    std::atomic<bool> inCall { false }, release { false }, returned { false };
    class BlockingClient final : public juce::TimeSliceClient
    {
    public:
        BlockingClient (std::atomic<bool>& i, std::atomic<bool>& r, std::atomic<bool>& d) : in (i), rel (r), done (d) {}
        int useTimeSlice() override
        {
            in = true;
            while (! rel.load())
                std::this_thread::sleep_for (1ms);
            done = true;
            return SliceThread::untilWoken;
        }
        std::atomic<bool>& in;
        std::atomic<bool>& rel;
        std::atomic<bool>& done;
    } client (inCall, release, returned);

    thread.addTimeSliceClient (&client);
    thread.startThread();
    ASSERT_TRUE (waitUntil ([&] { return inCall.load(); }));
    std::thread releaser ([&] {
        std::this_thread::sleep_for (50ms);
        release = true;
    });
    thread.removeTimeSliceClient (&client);
    EXPECT_TRUE (returned.load());
    releaser.join();
    EXPECT_EQ (thread.getNumClients(), 0);
}
}   // namespace

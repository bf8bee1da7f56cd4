/*
 * Runs a live SamplePublisher against recording subscribers: the test thread pushes blocks in with
 * publish, and the publisher's own thread hands them out through newSamples and delayChanged. A
 * block is addressed by a row and two keys, and reaches a subscriber only when all three match its
 * source. Subscription requests take effect some time after the call returns, so each step is
 * confirmed by polling the source count or the received samples before the next one relies on it.
 * Where a test shows that something does not arrive, it waits a further 50 ms before it compares.
 */
#include "processor/SamplePublisher.h"

#include "support/AudioThreadChecks.h"
#include "support/TestEnvironment.h"
#include "support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <thread>

struct SamplePublisherTestAccess
{
    static std::shared_mutex& lock (SamplePublisher& publisher) { return publisher.tableLock; }
};

namespace
{
using namespace std::chrono_literals;

// Keeps what the publisher delivers; the test thread reads it.
class RecordingSubscriber : public SampleSubscriberIfc
{
public:
    // Joins the chunks into one run of samples and keeps their sizes apart, so that content and
    // splitting can be checked separately. The samples are copied, so nothing here depends on the
    // caller's buffer afterwards.
    void newSamples (const float* samples, int numSamples) override
    {
        const std::lock_guard lock (mutex);
        received.insert (received.end(), samples, samples + numSamples);
        chunks.push_back (numSamples);
    }

    void delayChanged (int delaySamples) override
    {
        const std::lock_guard lock (mutex);
        delays.push_back (delaySamples);
    }

    // Returns a copy made under the lock, because deliveries may go on while the test compares.
    // Two getters called in a row are two separate snapshots.
    std::vector<float> samples() const
    {
        const std::lock_guard lock (mutex);
        return received;
    }
    std::vector<int> chunkSizes() const
    {
        const std::lock_guard lock (mutex);
        return chunks;
    }
    std::vector<int> delayCalls() const
    {
        const std::lock_guard lock (mutex);
        return delays;
    }

private:
    // Guards the three vectors below; mutable so that the const getters can take it.
    mutable std::mutex mutex;
    std::vector<float> received;
    std::vector<int> chunks;
    std::vector<int> delays;
};

// Consecutive values make a lost, repeated or swapped sample visible: ramp (3, 1.0f) gives 1, 2,
// 3.
std::vector<float> ramp (int n, float from)
{
    std::vector<float> v (static_cast<std::size_t> (n));
    std::iota (v.begin(), v.end(), from);
    return v;
}

// Checks the condition before the clock, so a condition that already holds returns without
// sleeping. The timeout is only looked at between checks, so a slow condition can overrun it.
bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (2ms);
    }
    return true;
}

class SamplePublisherTest : public ::testing::Test
{
protected:
    // Subscribes and waits until the source exists.
    std::shared_ptr<RecordingSubscriber> subscribe (int key1, int key2, int sourcesAfter)
    {
        auto subscriber = std::make_shared<RecordingSubscriber>();
        EXPECT_TRUE (publisher.addSubscriber (key1, key2, subscriber));
        // sourcesAfter is the row's total, earlier subscriptions included, and has to match
        // exactly. A timeout marks the test as failed but still returns the subscriber, since
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE (waitFor ([&] { return publisher.getNumSources (SamplePublisher::kOutputRow) == sourcesAfter; }));
        return subscriber;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with a publisher of its
    // own and no sources.
    SamplePublisher publisher;
};

TEST_F (SamplePublisherTest, SubscribersReceiveTheirSourceInChunksOfAtMost1024)
{
    auto first = subscribe (3, 0, 1);
    auto second = subscribe (3, 1, 2);
    // Requests are handled in order, so the first one is complete once the second source shows. A
    // delay of 0 is announced too, exactly once.
    EXPECT_EQ (first->delayCalls(), std::vector<int> { 0 });

    // The value ranges do not overlap (1 to 3000 against -1000 to -501), so a sample sent to the
    // wrong subscriber shows in the comparison. The input-row block uses the first subscriber's
    // keys and would add 500 samples to it if the row were ignored.
    const auto left = ramp (3000, 1.0f);
    const auto right = ramp (500, -1000.0f);
    publisher.publish (1, 3, 0, left.data(), 3000);
    publisher.publish (1, 3, 1, right.data(), 500);
    publisher.publish (0, 3, 0, right.data(), 500);   // input row: nobody listens there

    ASSERT_TRUE (waitFor ([&] { return first->samples().size() == 3000 && second->samples().size() == 500; }));
    EXPECT_EQ (first->samples(), left);
    EXPECT_EQ (second->samples(), right);
    for (int chunk : first->chunkSizes())
        EXPECT_LE (chunk, SamplePublisher::kChunk);
    // All 3000 samples come from one publish call, so the first chunk is a full one.
    EXPECT_EQ (first->chunkSizes().front(), SamplePublisher::kChunk);
}

TEST_F (SamplePublisherTest, TheThreadSleepsWhileNoSourceHasASubscriberAndARequestWakesIt)
{
    const auto tid = fhtest::findThreadByName ("SamplePublisher");
    ASSERT_TRUE (tid.has_value());
    // Repeats 200 ms windows until one passes without a wake-up, so activity left over from
    // start-up or the last request does not fail the test.
    const auto asleep = [&] { return waitFor ([&] { return fhtest::wakeUpsDuring (*tid, 200ms) == 0; }, 10s); };
    ASSERT_TRUE (asleep());

    auto subscriber = subscribe (3, 0, 1);
    const auto block = ramp (256, 1.0f);
    publisher.publish (1, 3, 0, block.data(), 256);
    ASSERT_TRUE (waitFor ([&] { return subscriber->samples().size() == 256; }));

    ASSERT_TRUE (publisher.removeSubscriber (subscriber));
    ASSERT_TRUE (waitFor ([&] { return publisher.getNumSources (SamplePublisher::kOutputRow) == 0; }));
    EXPECT_TRUE (asleep());
}

TEST_F (SamplePublisherTest, PublishingWithoutASubscriberOrUnderContentionDropsTheBlockAtOnce)
{
    const auto block = ramp (256, 1.0f);
    // No source: nothing happens, nothing is allocated, nothing waits.
    const auto calls = fhtest::callsOnAudioThread ([&] {
        for (int i = 0; i < 100; ++i)
            publisher.publish (1, 5, 0, block.data(), 256);
    });
    EXPECT_EQ (calls.total(), 0u);

    auto subscriber = subscribe (5, 0, 1);
    {
        // The publisher inserting or removing a source: the audio thread drops its block.
        std::unique_lock exclusive (SamplePublisherTestAccess::lock (publisher));
        // The lock is held until the end of this scope, so a publish that waited for it would
        // never return.
        const auto underLock = fhtest::callsOnAudioThread ([&] { publisher.publish (1, 5, 0, block.data(), 256); });
        EXPECT_EQ (underLock.total(), 0u);
    }
    // Starts at 500 so that samples of the dropped block, which run from 1 to 256, could not pass
    // for these.
    const auto later = ramp (64, 500.0f);
    const auto free = fhtest::callsOnAudioThread ([&] { publisher.publish (1, 5, 0, later.data(), 64); });
    EXPECT_EQ (free.total(), 0u);
    ASSERT_TRUE (waitFor ([&] { return subscriber->samples().size() >= 64; }));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (subscriber->samples(), later);
}

TEST_F (SamplePublisherTest, ABlockBeyondTheFreeSpaceIsDroppedWhole)
{
    auto subscriber = subscribe (2, 0, 1);
    // A slow subscriber elsewhere holds the publisher's pass up.
    class Blocking : public SampleSubscriberIfc
    {
    public:
        // Keeps the delivering thread inside the callback until the test sets release, so no other
        // ring is emptied meanwhile.
        void newSamples (const float*, int) override
        {
            entered = true;
            while (! release)
                std::this_thread::sleep_for (1ms);
        }
        std::atomic<bool> entered { false }, release { false };
    };
    auto blocker = std::make_shared<Blocking>();
    ASSERT_TRUE (publisher.addSubscriber (9, 0, blocker));
    ASSERT_TRUE (waitFor ([&] { return publisher.getNumSources (1) == 2; }));
    // One sample is enough to get the publisher into the blocking callback; filling may only start
    // once entered is set.
    const auto one = ramp (1, 0.0f);
    publisher.publish (1, 9, 0, one.data(), 1);
    ASSERT_TRUE (waitFor ([&] { return blocker->entered.load(); }));

    // While the publisher is held up, the subscriber's ring fills: 63 blocks of 1024 plus
    // 1023 fill it exactly; one more sample is dropped, and so is a block of 2.
    const auto block = ramp (1024, 0.0f);
    for (int i = 0; i < 63; ++i)
        publisher.publish (1, 2, 0, block.data(), 1024);
    publisher.publish (1, 2, 0, block.data(), 1023);
    // 63 * 1024 + 1023 = 65535 samples are in the ring by now. Had either marker sample been
    // taken, the size or the last value would differ.
    const auto marker = ramp (2, 7777.0f);
    publisher.publish (1, 2, 0, marker.data(), 2);
    blocker->release = true;
    ASSERT_TRUE (waitFor ([&] { return subscriber->samples().size() >= 65535; }));
    std::this_thread::sleep_for (50ms);
    const auto got = subscriber->samples();
    ASSERT_EQ (got.size(), 65535u);
    // The last accepted block is the first 1023 values of a ramp from 0, so it ends at 1022.
    EXPECT_EQ (got.back(), 1022.0f);
}

TEST_F (SamplePublisherTest, ASecondSubscriptionMovesTheSubscriberAndAnExpiredOneIsDropped)
{
    auto moving = subscribe (1, 0, 1);
    ASSERT_TRUE (publisher.addSubscriber (4, 1, moving));
    // Requests are handled in order: once a later subscription's source shows, the
    // move has been made (the count of sources alone stays 1 across the move).
    auto later = subscribe (5, 0, 2);
    const auto block = ramp (100, 1.0f);
    publisher.publish (1, 1, 0, block.data(), 100);   // the old source is gone
    publisher.publish (1, 4, 1, block.data(), 100);
    ASSERT_TRUE (waitFor ([&] { return moving->samples().size() >= 100; }));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (moving->samples().size(), 100u);

    // A meter destroyed without unsubscribing: no more deliveries, its source goes.
    auto gone = subscribe (6, 0, 3);
    // Expiring at the reset shows that the publisher holds no owning reference: a subscriber lives
    // only as long as its owner keeps it.
    std::weak_ptr<RecordingSubscriber> watch = gone;
    gone.reset();
    EXPECT_TRUE (watch.expired());
    publisher.publish (1, 6, 0, block.data(), 100);
    // Three sources less the expired one leaves those of moving and later.
    ASSERT_TRUE (waitFor ([&] { return publisher.getNumSources (1) == 2; }));

    EXPECT_TRUE (publisher.removeSubscriber (moving));
    EXPECT_TRUE (publisher.removeSubscriber (later));
    ASSERT_TRUE (waitFor ([&] { return publisher.getNumSources (1) == 0; }));
}

TEST_F (SamplePublisherTest, ARowSettingDelaysItsSourcesAndIsAnnounced)
{
    // Set before subscribing, so the first delay announced is already 50 and not 0.
    ASSERT_TRUE (publisher.setSetting (1, 50));
    auto early = subscribe (1, 0, 1);
    ASSERT_TRUE (waitFor ([&] { return early->delayCalls() == std::vector<int> { 50 }; }));
    const auto block = ramp (100, 1.0f);
    publisher.publish (1, 1, 0, block.data(), 100);
    ASSERT_TRUE (waitFor ([&] { return early->samples().size() == 100; }));
    // The delay puts 50 zeros in front: of 100 samples received, indices 0 to 49 are silence and
    // index 50 is the ramp's first value, 1.
    const auto got = early->samples();
    EXPECT_EQ (got[49], 0.0f);
    EXPECT_EQ (got[50], 1.0f);

    // A change reaches existing sources at the next setting-changed request.
    ASSERT_TRUE (publisher.setSetting (1, 20));
    ASSERT_TRUE (waitFor ([&] { return early->delayCalls() == std::vector<int> { 50, 20 }; }));
    EXPECT_EQ (publisher.getSetting (1), 20);
    // Row 0 and row 2 settings reach no subscriber of row 1.
    ASSERT_TRUE (publisher.setSetting (0, 300));
    ASSERT_TRUE (publisher.setSetting (2, 8));
    EXPECT_FALSE (publisher.setSetting (3, 8));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (early->delayCalls().size(), 2u);
}
}   // namespace

/*
 * Checks a bounded FIFO queue, first on one thread and then under contention. The single-threaded
 * cases cover order, a full and an empty queue, clearing, and move-only items. The concurrent case
 * tags each item with its producer and sequence number, so the merged results show any loss,
 * duplicate or reordering. The last case runs push, pop and clear inside a call recorder and
 * expects a default, untouched record.
 */
#include "realtime/BoundedQueue.h"

#include "support/AudioThreadChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
TEST (BoundedQueueTest, PopsInPushOrderAcrossManyWrapArounds)
{
    BoundedQueue<int, 4> queue;
    int next = 0;
    int expected = 0;

    // Three in, two out, a hundred times: the ring's indices wrap many times.
    for (int round = 0; round < 100; ++round)
    {
        // The size check keeps the asserted push from meeting a full queue. Round 0 leaves one
        // item and round 1 leaves two, so from then on only two pushes fit per round.
        for (int i = 0; i < 3 && queue.size() < queue.capacity(); ++i)
            ASSERT_TRUE (queue.push (next++));

        for (int i = 0; i < 2; ++i)
        {
            int value = -1;
            ASSERT_TRUE (queue.pop (value));
            EXPECT_EQ (value, expected++);
        }
    }
}

TEST (BoundedQueueTest, FullQueueDropsThePushAndKeepsWhatItHolds)
{
    BoundedQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (queue.push (i));

    EXPECT_FALSE (queue.push (99));
    EXPECT_EQ (queue.size(), 4u);

    std::vector<int> popped;
    for (int value = 0; queue.pop (value);)
        popped.push_back (value);
    EXPECT_EQ (popped, (std::vector<int> { 0, 1, 2, 3 }));
}

TEST (BoundedQueueTest, EmptyQueuePopsNothingAndLeavesTheTargetAlone)
{
    BoundedQueue<int, 2> queue;
    // A non-zero start value shows up a failed pop that resets its target to zero.
    int value = 42;
    EXPECT_FALSE (queue.pop (value));
    EXPECT_EQ (value, 42);
    EXPECT_EQ (queue.size(), 0u);
}

TEST (BoundedQueueTest, ClearEmptiesTheQueueAndItFillsAgain)
{
    BoundedQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i)
        queue.push (i);

    queue.clear();
    EXPECT_EQ (queue.size(), 0u);

    // Values from 10 up can't be mistaken for the 0 to 3 that were cleared.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (queue.push (10 + i));
    int value = 0;
    ASSERT_TRUE (queue.pop (value));
    EXPECT_EQ (value, 10);
}

TEST (BoundedQueueTest, MovesItemsThatOwnResources)
{
    // A unique_ptr can't be copied, so this compiles only if push and pop move their items.
    BoundedQueue<std::unique_ptr<int>, 2> queue;
    ASSERT_TRUE (queue.push (std::make_unique<int> (5)));

    std::unique_ptr<int> out;
    ASSERT_TRUE (queue.pop (out));
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (*out, 5);
}

// Several producers and consumers at once: every item arrives exactly once,
// and each producer's items keep their order.
TEST (BoundedQueueTest, ConcurrentProducersAndConsumersLoseAndDuplicateNothing)
{
    constexpr int producers = 3;
    constexpr int consumers = 3;
    constexpr int perProducer = 20000;

    struct Item
    {
        int producer = 0;
        int sequence = 0;
    };

    BoundedQueue<Item, 64> queue;
    std::atomic<int> consumed { 0 };
    // One list per consumer and producer pair, at c * producers + producer: consumer 2 with
    // producer 1 uses index 7. Each list has a single writing thread, so none needs a lock.
    std::vector<std::vector<int>> seen (consumers * producers);
    std::vector<std::thread> threads;

    for (int p = 0; p < producers; ++p)
        threads.emplace_back ([&, p] {
            for (int i = 0; i < perProducer; ++i)
                while (! queue.push (Item { p, i }))
                    std::this_thread::yield();
        });

    for (int c = 0; c < consumers; ++c)
        threads.emplace_back ([&, c] {
            Item item;
            // An empty queue may only mean that the producers are behind, so consumers stop on the
            // shared count of 60000 instead.
            while (consumed.load() < producers * perProducer)
            {
                if (queue.pop (item))
                {
                    seen[static_cast<std::size_t> (c * producers + item.producer)].push_back (item.sequence);
                    consumed.fetch_add (1);
                }
                else
                {
                    std::this_thread::yield();
                }
            }
        });

    for (auto& t : threads)
        t.join();

    for (int p = 0; p < producers; ++p)
    {
        std::vector<int> all;
        for (int c = 0; c < consumers; ++c)
        {
            const auto& part = seen[static_cast<std::size_t> (c * producers + p)];
            // Order holds only within one consumer's list, since consumers record independently;
            // the merged list is therefore sorted before it is compared with 0 to 19999.
            EXPECT_TRUE (std::is_sorted (part.begin(), part.end())) << "producer " << p << " consumer " << c;
            all.insert (all.end(), part.begin(), part.end());
        }
        std::sort (all.begin(), all.end());
        ASSERT_EQ (all.size(), static_cast<std::size_t> (perProducer)) << "producer " << p;
        for (int i = 0; i < perProducer; ++i)
            ASSERT_EQ (all[static_cast<std::size_t> (i)], i) << "producer " << p;
    }
}

TEST (BoundedQueueTest, AudioThreadPushesPopsAndClearsWithoutHeapOrLocks)
{
    struct Record
    {
        int track = 0;
        float values[4] {};
    };
    BoundedQueue<Record, 8> queue;

    const auto calls = fhtest::callsOnAudioThread ([&] {
        Record record;
        for (int i = 0; i < 20; ++i)
        {
            queue.push (Record { i, { 1.0f } });
            queue.pop (record);
        }
        // Filling up to the first refused push puts that failing path under measurement too, and
        // gives clear a full queue.
        while (queue.push (record))
        {
        }
        queue.clear();
    });

    EXPECT_EQ (calls, fhtest::AudioThreadCalls {});
}
}   // namespace

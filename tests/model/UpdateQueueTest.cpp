// The update queue of a data object: a write that finds it full costs the
// writer nothing and is not lost: its identifier is marked, with the round the
// write was made in, and the consumer takes the mark to send the identifier's
// newest value in that round.
#include "model/UpdateQueue.h"

#include "support/AudioThreadChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace updatequeuetest
{
struct Record
{
    juce::Identifier id;
    int value = 0;
    bool sendAsParameterChange = false;
    WriteStamp round;
};

// What a mark gives back of a record.
struct Marked
{
    juce::Identifier id;
    bool sendAsParameterChange = false;
    WriteStamp round;

    bool operator== (const Marked& other) const
    {
        return id == other.id && sendAsParameterChange == other.sendAsParameterChange && round == other.round;
    }
};

void PrintTo (const Marked& m, std::ostream* out)
{
    *out << m.id.toString() << (m.sendAsParameterChange ? " as a change" : " as a record") << " of round "
         << m.round.word;
}

// A round of its own for each write: its number in the round's bits.
WriteStamp roundOf (int write)
{
    return WriteStamp { static_cast<std::uint64_t> (write) << 40 | 1 };
}

const juce::Identifier level ("Queue_Level");
const juce::Identifier pan ("Queue_Pan");
const juce::Identifier unregistered ("Queue_Unregistered");

TEST (UpdateQueueTest, ARecordThatFindsTheRingFullMarksItsIdentifierWithHowItWasToBeSentAndItsRound)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    UpdateQueue<Record, 4> queue;
    queue.addIdentifier (level);
    queue.addIdentifier (pan);
    EXPECT_FALSE (queue.hasWork());

    std::vector<bool> pushed;
    pushed.reserve (8);
    const auto calls = fhtest::callsOnAudioThread ([&] {
        for (int v = 1; v <= 4; ++v)
            pushed.push_back (queue.push ({ level, v, true, roundOf (v) }));
        pushed.push_back (queue.push ({ level, 5, true, roundOf (5) }));
        pushed.push_back (queue.push ({ pan, 6, true, roundOf (6) }));
        pushed.push_back (queue.push ({ pan, 7, false, roundOf (7) }));   // the latest write counts
        pushed.push_back (queue.push ({ unregistered, 8, true, roundOf (8) }));
    });
    EXPECT_EQ (calls, fhtest::AudioThreadCalls {}) << "a push, to a full ring too: " << calls;
    EXPECT_EQ (pushed, (std::vector<bool> { true, true, true, true, false, false, false, false }));
    EXPECT_TRUE (queue.hasWork());

    Record record;
    for (int v = 1; v <= 4; ++v)
    {
        ASSERT_TRUE (queue.pop (record));
        EXPECT_EQ (record.value, v);
    }
    EXPECT_FALSE (queue.pop (record));
    EXPECT_TRUE (queue.hasWork()) << "the marks wait";

    std::vector<Marked> marked;
    const auto take = [&] {
        marked.clear();
        queue.takeMarked ([&] (const Record& r) { marked.push_back ({ r.id, r.sendAsParameterChange, r.round }); });
        std::sort (marked.begin(), marked.end(),
                   [] (const auto& a, const auto& b) { return a.id.toString() < b.id.toString(); });
    };
    take();
    EXPECT_EQ (marked, (std::vector<Marked> { { level, true, roundOf (5) }, { pan, false, roundOf (7) } }));
    EXPECT_EQ (queue.takeRefusedCount(), 4u) << "the unregistered one is counted, with nothing to mark";
    EXPECT_EQ (queue.takeRefusedCount(), 0u);
    EXPECT_FALSE (queue.hasWork());
    take();
    EXPECT_TRUE (marked.empty()) << "a mark is taken once";

    // A mark taken and not sent is set again, with the round it was taken with.
    queue.markAgain ({ pan, 0, true, roundOf (9) });
    EXPECT_TRUE (queue.hasWork());
    take();
    EXPECT_EQ (marked, (std::vector<Marked> { { pan, true, roundOf (9) } }));
    EXPECT_EQ (queue.takeRefusedCount(), 0u) << "no record was refused again";
}

// A writer held up since an older round marks after a newer round's writer:
// the mark keeps the newer round, whichever way each was to be sent. Once taken,
// a mark of the older round alone is its own.
TEST (UpdateQueueTest, AMarkKeepsTheNewestRoundThatSetIt)
{
    UpdateQueue<Record, 2> queue;
    queue.addIdentifier (level);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (queue.push ({ pan, i, true, roundOf (1) }));   // the ring is full from here

    struct Case
    {
        const char* what;
        std::vector<Record> writes;   // in the order they mark
        Marked taken;
    };
    const Case cases[] = {
        { "older after newer",
          { { level, 1, true, roundOf (3) }, { level, 2, true, roundOf (1) } },
          { level, true, roundOf (3) } },
        { "older record after newer change",
          { { level, 1, true, roundOf (3) }, { level, 2, false, roundOf (1) } },
          { level, true, roundOf (3) } },
        { "older change after newer record",
          { { level, 1, false, roundOf (3) }, { level, 2, true, roundOf (1) } },
          { level, false, roundOf (3) } },
        { "newer after older",
          { { level, 1, false, roundOf (1) }, { level, 2, true, roundOf (4) } },
          { level, true, roundOf (4) } },
        { "older alone, after a newer one was taken",
          { { level, 1, true, roundOf (2) } },
          { level, true, roundOf (2) } },
    };
    for (const auto& c : cases)
    {
        for (const auto& w : c.writes)
            EXPECT_FALSE (queue.push (w)) << c.what;
        std::vector<Marked> marked;
        queue.takeMarked ([&] (const Record& r) { marked.push_back ({ r.id, r.sendAsParameterChange, r.round }); });
        EXPECT_EQ (marked, std::vector<Marked> { c.taken }) << c.what;
    }
}

// Writers store the newest value of their identifier, then push it, into a ring
// far too small for them. The consumer takes the records (each writer's in its
// order) and the marks, and after each pass reads the newest value of every
// identifier it met, as a data object's transmit thread does: once all is
// taken, it has met each identifier's last value.
TEST (UpdateQueueTest, WhatConcurrentWritersWroteLastReachesTheConsumerWhenTheRingOverflows)
{
    constexpr int writers = 4;
    constexpr int writesEach = 20000;
    const std::array<juce::Identifier, writers> ids { juce::Identifier ("Queue_W0"), juce::Identifier ("Queue_W1"),
                                                      juce::Identifier ("Queue_W2"), juce::Identifier ("Queue_W3") };
    UpdateQueue<Record, 16> queue;
    for (const auto& id : ids)
        queue.addIdentifier (id);
    std::array<std::atomic<int>, writers> model {};
    std::array<int, writers> met {};
    const auto indexOf = [&] (const juce::Identifier& id) {
        return static_cast<std::size_t> (std::find (ids.begin(), ids.end(), id) - ids.begin());
    };

    std::atomic<int> done { 0 };
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < ids.size(); ++w)
        threads.emplace_back ([&, w] {
            for (int v = 1; v <= writesEach; ++v)
            {
                model[w].store (v);
                queue.push ({ ids[w], v, true, {} });
            }
            done.fetch_add (1);
        });

    std::uint64_t refused = 0;
    std::array<int, writers> lastPopped {};
    bool inOrder = true;
    const auto consume = [&] {
        std::array<bool, writers> seen {};
        Record record;
        while (queue.pop (record))
        {
            const auto w = indexOf (record.id);
            inOrder = inOrder && record.value > lastPopped[w];
            lastPopped[w] = record.value;
            seen[w] = true;
        }
        queue.takeMarked ([&] (const Record& r) { seen[indexOf (r.id)] = true; });
        for (std::size_t w = 0; w < seen.size(); ++w)
            if (seen[w])
                met[w] = model[w].load();
        refused += queue.takeRefusedCount();
    };
    while (done.load() < writers)
        consume();
    for (auto& t : threads)
        t.join();
    consume();

    EXPECT_FALSE (queue.hasWork());
    EXPECT_GT (refused, 0u) << "the ring overflowed";
    EXPECT_TRUE (inOrder);
    for (std::size_t w = 0; w < ids.size(); ++w)
        EXPECT_EQ (met[w], writesEach) << ids[w].toString();
}
}   // namespace updatequeuetest

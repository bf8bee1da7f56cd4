// The update queue of a data object: a write that finds it full costs the
// writer nothing and is not lost: its identifier is marked with the newest
// write that found it full (by number), the round that write was made in and
// how it was to be sent, and the consumer takes the mark.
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
    std::uint64_t edit = 0;
};

// What a mark gives back of a record.
struct Marked
{
    juce::Identifier id;
    bool sendAsParameterChange = false;
    std::uint64_t round = 0;   // its number
    std::uint16_t device = 0;
    std::uint32_t edit = 0;

    bool operator== (const Marked& other) const
    {
        return id == other.id && sendAsParameterChange == other.sendAsParameterChange && round == other.round
            && device == other.device && edit == other.edit;
    }
};

void PrintTo (const Marked& m, std::ostream* out)
{
    *out << m.id.toString() << (m.sendAsParameterChange ? " as a change" : " as a record") << " of round " << m.round
         << " of device " << m.device << ", write " << m.edit;
}

// A round of its own for each write, on device 1.
WriteStamp roundOf (int write)
{
    return WriteStamp { static_cast<std::uint64_t> (write) << WriteStamp::numberShift | 1 };
}

// A write numbered n, in round n.
Record writeOf (const juce::Identifier& id, int n, bool asChange = true)
{
    return { id, n, asChange, roundOf (n), static_cast<std::uint64_t> (n) };
}

Marked markOf (const juce::Identifier& id, int n, bool asChange = true)
{
    return { id, asChange, static_cast<std::uint64_t> (n), 1, static_cast<std::uint32_t> (n) };
}

using Queue4 = UpdateQueue<Record, 4>;

template <typename Queue>
std::vector<Marked> takeMarks (Queue& queue)
{
    std::vector<Marked> marked;
    queue.takeMarked ([&] (const typename Queue::Marked& m) {
        marked.push_back ({ m.id, m.sendAsParameterChange, m.roundNumber, m.deviceIndex, m.edit });
    });
    std::sort (marked.begin(), marked.end(),
               [] (const auto& a, const auto& b) { return a.id.toString() < b.id.toString(); });
    return marked;
}

const juce::Identifier level ("Queue_Level");
const juce::Identifier pan ("Queue_Pan");
const juce::Identifier unregistered ("Queue_Unregistered");

TEST (UpdateQueueTest, ARecordThatFindsTheRingFullMarksItsIdentifierWithItsNumberWayAndRound)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    Queue4 queue;
    queue.addIdentifier (level);
    queue.addIdentifier (pan);
    EXPECT_FALSE (queue.hasWork());

    std::vector<bool> pushed;
    pushed.reserve (8);
    const auto calls = fhtest::callsOnAudioThread ([&] {
        for (int v = 1; v <= 4; ++v)
            pushed.push_back (queue.push (writeOf (level, v)));
        pushed.push_back (queue.push (writeOf (level, 5)));
        pushed.push_back (queue.push (writeOf (pan, 6)));
        pushed.push_back (queue.push (writeOf (pan, 7, false)));   // the newest write counts
        pushed.push_back (queue.push (writeOf (unregistered, 8)));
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

    EXPECT_EQ (takeMarks (queue), (std::vector<Marked> { markOf (level, 5), markOf (pan, 7, false) }));
    EXPECT_EQ (queue.takeRefusedCount(), 4u) << "the unregistered one is counted, with nothing to mark";
    EXPECT_EQ (queue.takeRefusedCount(), 0u);
    EXPECT_FALSE (queue.hasWork());
    EXPECT_TRUE (takeMarks (queue).empty()) << "a mark is taken once";
}

// A writer held up since an older round, its write numbered before a newer
// round's, marks after it: the mark keeps the newer write. A writer held up
// after it took its number (the newest), marking after a newer round's write
// (an older number), keeps its own round: the mark is the newest write's, with
// the round that write was made in, whichever way each was to be sent.
TEST (UpdateQueueTest, AMarkKeepsTheNewestWriteWithItsOwnRound)
{
    UpdateQueue<Record, 2> queue;
    queue.addIdentifier (level);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (queue.push (writeOf (pan, i)));   // the ring is full from here

    struct Case
    {
        const char* what;
        std::vector<Record> writes;   // in the order they mark
        Marked taken;
    };
    const auto held = [] (int n, int round, bool asChange = true) {
        return Record { level, n, asChange, roundOf (round), static_cast<std::uint64_t> (n) };
    };
    const Case cases[] = {
        { "older after newer", { writeOf (level, 3), writeOf (level, 1) }, markOf (level, 3) },
        { "older record after newer change", { writeOf (level, 3), writeOf (level, 1, false) }, markOf (level, 3) },
        { "newer after older", { writeOf (level, 1, false), writeOf (level, 4) }, markOf (level, 4) },
        { "the newest, of an older round, after a newer round's",
          { held (6, 9), held (7, 5, false) },
          { level, false, 5, 1, 7 } },
        { "older alone, after a newer one was taken", { writeOf (level, 2) }, markOf (level, 2) },
    };
    for (const auto& c : cases)
    {
        for (const auto& w : c.writes)
            EXPECT_FALSE (queue.push (w)) << c.what;
        EXPECT_EQ (takeMarks (queue), std::vector<Marked> { c.taken }) << c.what;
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
                queue.push ({ ids[w], v, true, {}, static_cast<std::uint64_t> (v) });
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
        queue.takeMarked ([&] (const auto& m) { seen[indexOf (m.id)] = true; });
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

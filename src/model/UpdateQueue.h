#pragma once

#include "engine/WriteRound.h"
#include "model/IdentifierHash.h"
#include "realtime/BoundedQueue.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

// The values a data object's writers queue for its transmit thread: any number
// of writing threads, a host's audio threads among them, and one consumer.
// Pushing takes no lock and makes no heap call: the records live in a ring made
// with the queue.
//
// A record that finds the ring full is not queued, and not lost either: its
// identifier is marked instead, and the consumer takes the mark. Of the writes
// that mark one identifier before the consumer takes the mark, the mark keeps the
// newest by its number (ValueWord): its value, its number, how it was to be sent
// and the round it was made in, so that the consumer takes up that write itself,
// whatever the model holds by then (a foreign write may have stored a higher
// number there). A write made for a device that is gone (its writer was held up
// while another device's round began: `foreign`) marks words of its own, so that
// it never takes the place of the new device's write and is still named. So a
// full ring costs the steps of a burst, never its end. The records that found it
// full are counted for the consumer to report, since a writer on an audio thread
// may not log.
//
// Update is the record: a value type with an `id` (juce::Identifier), a
// `sendAsParameterChange` flag, a `round` (WriteStamp) and an `edit` number.
template <typename Update, std::size_t Capacity>
class UpdateQueue
{
public:
    // What a mark keeps of the newest write that set it: the low bits of its
    // number and of its round's number, which the consumer makes whole against
    // the newest ones (a mark is taken within milliseconds of its write).
    struct Marked
    {
        juce::Identifier id;
        bool sendAsParameterChange = false;
        std::uint32_t edit = 0;          // the low 32 bits of the write's number
        std::uint16_t roundNumber = 0;   // the low roundBits bits of its round's number
        std::uint16_t deviceIndex = 0;   // its round's device
        int value = 0;
        bool foreign = false;
    };
    static constexpr int roundBits = 14;

    // `size`: how many records the ring holds, a power of two from 2 to Capacity.
    explicit UpdateQueue (std::size_t size = Capacity) : records (size) {}
    // A copy of a queue no thread uses meanwhile (the checker of orders).
    UpdateQueue (const UpdateQueue& other) : records (other.records), refusedOnes (other.refusedOnes.load())
    {
        for (const auto& [id, words] : other.marks)
            marks[id].copyFrom (words);
        for (const auto& [id, words] : other.foreignMarks)
            foreignMarks[id].copyFrom (words);
        anyMarked.store (other.anyMarked.load());
    }
    UpdateQueue& operator= (const UpdateQueue&) = delete;

    // Registration, before any other thread uses the queue: records of id are
    // marked when the ring is full. Registering it again changes nothing.
    void addIdentifier (const juce::Identifier& id)
    {
        marks.try_emplace (id);
        foreignMarks.try_emplace (id);
    }

    // Any writer. False when the ring was full: the record's identifier is then
    // marked (a record of an identifier never registered is only counted).
    // foreign: the write was made for a device whose round another's has taken.
    bool push (const Update& update, bool foreign = false)
    {
        if (records.push (update))
            return true;
        mark (foreign ? foreignMarks : marks, update);
        refusedOnes.fetch_add (1);
        return false;
    }

    // The consumer.
    bool pop (Update& out) { return records.pop (out); }

    // The consumer: takes every mark and hands each to `each` (a Marked). Marks set
    // meanwhile are taken by a later call.
    template <typename Each>
    void takeMarked (Each&& each)
    {
        if (! anyMarked.exchange (false))
            return;
        const auto take = [&] (auto& all, bool foreign) {
            for (auto& [id, words] : all)
            {
                const auto w = words.mark.exchange (0);
                if ((w & markedBit) == 0)
                    continue;
                // Its value: of the same write (and the value word is emptied for the
                // next write, older or not), unless a newer one marked since the mark
                // was taken: that one's mark comes with the next take.
                auto v = words.value.load();
                if (static_cast<std::uint32_t> (v >> 32) != static_cast<std::uint32_t> (w >> 32))
                    continue;
                words.value.compare_exchange_strong (v, 0);
                auto marked = unpack (id, w);
                marked.edit = static_cast<std::uint32_t> (w >> 32);
                marked.value = static_cast<std::int32_t> (static_cast<std::uint32_t> (v));
                marked.foreign = foreign;
                each (marked);
            }
        };
        take (foreignMarks, true);
        take (marks, false);
    }

    // The consumer: how many records found the ring full since the last call.
    std::uint64_t takeRefusedCount() { return refusedOnes.exchange (0); }

    // Any thread: whether a record or a mark waits for the consumer.
    bool hasWork() const { return records.size() > 0 || anyMarked.load(); }

    std::size_t capacity() const { return records.capacity(); }

    // Tests, with no writer and no consumer at work: whether a write now finds the
    // ring full, and whether its identifier holds a mark not yet taken.
    bool isFull() const { return records.size() >= records.capacity(); }
    bool isMarked (const juce::Identifier& id, bool foreign) const
    {
        const auto& all = foreign ? foreignMarks : marks;
        const auto found = all.find (id);
        return found != all.end() && (found->second.mark.load() & markedBit) != 0;
    }

private:
    // A mark, one word: the write's number (low 32 bits) above, then the marked
    // and the way bits, the round's number (low roundBits bits) and its device.
    static constexpr std::uint64_t markedBit = std::uint64_t { 1 } << 31;
    static constexpr std::uint64_t changeBit = std::uint64_t { 1 } << 30;
    static constexpr std::uint64_t roundMask = (std::uint64_t { 1 } << roundBits) - 1;

    // What a mark word holds below its high half.
    static Marked unpack (const juce::Identifier& id, std::uint64_t w)
    {
        Marked marked;
        marked.id = id;
        marked.sendAsParameterChange = (w & changeBit) != 0;
        marked.roundNumber = static_cast<std::uint16_t> ((w >> 16) & roundMask);
        marked.deviceIndex = static_cast<std::uint16_t> (w & 0xFFFF);
        return marked;
    }

    static std::uint64_t wordOf (const Update& update, std::uint32_t high)
    {
        return static_cast<std::uint64_t> (high) << 32 | markedBit | (update.sendAsParameterChange ? changeBit : 0)
            | (update.round.number() & roundMask) << 16 | update.round.deviceIndex();
    }

    // A mark: the write's number (its low 32 bits, above) with its way, round and
    // device; and the same number with its value.
    struct MarkWords
    {
        std::atomic<std::uint64_t> mark { 0 };
        std::atomic<std::uint64_t> value { 0 };
        void copyFrom (const MarkWords& other)
        {
            mark.store (other.mark.load());
            value.store (other.value.load());
        }
    };
    using Marks = std::unordered_map<juce::Identifier, MarkWords, IdentifierHash>;

    // Any writer: no lock, no heap call. The value word first, then the mark, each
    // replaced only by a write with a later number: once both are stored, both
    // hold the newest write's.
    void mark (Marks& all, const Update& update)
    {
        const auto found = all.find (update.id);
        if (found == all.end())
            return;
        const auto number = static_cast<std::uint32_t> (update.edit);
        keepLatest (found->second.value,
                    static_cast<std::uint64_t> (number) << 32 | static_cast<std::uint32_t> (update.value));
        keepLatest (found->second.mark, wordOf (update, number));
        anyMarked.store (true);
    }

    // Stores `mine` unless the word holds a write with a later number (numbers
    // compared on their low 32 bits in the high half, as they are near; an empty
    // word holds none). No lock, no heap call.
    void keepLatest (std::atomic<std::uint64_t>& word, std::uint64_t mine) const
    {
        for (auto seen = word.load();;)
        {
            const auto ahead = static_cast<std::int32_t> (static_cast<std::uint32_t> (mine >> 32)
                                                          - static_cast<std::uint32_t> (seen >> 32));
            const bool newer = seen == 0 || ahead > 0;
            if (! newer || word.compare_exchange_weak (seen, mine))
                return;
        }
    }

    BoundedQueue<Update, Capacity> records;
    // Fixed after registration.
    Marks marks, foreignMarks;
    std::atomic<bool> anyMarked { false };
    std::atomic<std::uint64_t> refusedOnes { 0 };
};

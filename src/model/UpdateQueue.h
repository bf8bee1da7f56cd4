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
// newest by its number (ValueWord), with how it was to be sent and the round it
// was made in: the write whose value the model holds, unless a newer write or a
// decision stored over it since (the consumer then takes up nothing of the mark:
// what took its place comes by itself). A write made for a device that is gone
// (its writer was held up while another device's round began: `foreign`) marks
// a word of its own, with its value, so that it never takes the place of the
// new device's write and is still named. So a full ring costs the steps of a
// burst, never its end. The records that found it full are counted for the
// consumer to report, since a writer on an audio thread may not log.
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
        std::optional<int> value;        // a foreign write's value (the model does not hold it)
    };
    static constexpr int roundBits = 14;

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
        if (foreign)
            markForeign (update);
        else
            mark (update);
        refused.fetch_add (1);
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
        for (auto& [id, word] : foreignMarks)
        {
            const auto w = word.exchange (0);
            if ((w & markedBit) == 0)
                continue;
            auto marked = unpack (id, w);
            marked.value = static_cast<std::int32_t> (static_cast<std::uint32_t> (w >> 32));
            each (marked);
        }
        for (auto& [id, word] : marks)
        {
            const auto w = word.exchange (0);
            if ((w & markedBit) == 0)
                continue;
            auto marked = unpack (id, w);
            marked.edit = static_cast<std::uint32_t> (w >> 32);
            each (marked);
        }
    }

    // The consumer: how many records found the ring full since the last call.
    std::uint64_t takeRefusedCount() { return refused.exchange (0); }

    // Any thread: whether a record or a mark waits for the consumer.
    bool hasWork() const { return records.size() > 0 || anyMarked.load(); }

    static constexpr std::size_t capacity() { return Capacity; }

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

    // Any writer: a foreign write's word keeps its value; the last one marks.
    void markForeign (const Update& update)
    {
        if (const auto found = foreignMarks.find (update.id); found != foreignMarks.end())
        {
            found->second.store (wordOf (update, static_cast<std::uint32_t> (update.value)));
            anyMarked.store (true);
        }
    }

    // Any writer: no lock, no heap call. A mark is replaced only by a write with a
    // later number (numbers compared on their low 32 bits, as they are near).
    void mark (const Update& update)
    {
        if (const auto found = marks.find (update.id); found != marks.end())
        {
            auto& word = found->second;
            const auto mine = wordOf (update, static_cast<std::uint32_t> (update.edit));
            for (auto seen = word.load();;)
            {
                const bool newer = (seen & markedBit) == 0
                    || static_cast<std::int32_t> (static_cast<std::uint32_t> (mine >> 32)
                                                  - static_cast<std::uint32_t> (seen >> 32))
                        > 0;
                if (! newer || word.compare_exchange_weak (seen, mine))
                    break;
            }
            anyMarked.store (true);
        }
    }

    BoundedQueue<Update, Capacity> records;
    // Fixed after registration.
    std::unordered_map<juce::Identifier, std::atomic<std::uint64_t>, IdentifierHash> marks, foreignMarks;
    std::atomic<bool> anyMarked { false };
    std::atomic<std::uint64_t> refused { 0 };
};

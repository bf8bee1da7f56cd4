#pragma once

#include "engine/WriteRound.h"
#include "model/IdentifierHash.h"
#include "realtime/BoundedQueue.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

// The values a data object's writers queue for its transmit thread: any number
// of writing threads, a host's audio threads among them, and one consumer.
// Pushing takes no lock and makes no heap call: the records live in a ring made
// with the queue.
//
// A record that finds the ring full is not queued, and not lost either: its
// identifier is marked instead (the mark keeps how the record was to be sent and
// the round of the write that set it), and the consumer takes the marks to send
// the identifier's value as it is then, the newest, in the mark's round only. So
// a full ring costs the steps of a burst, never its end. The
// records that found it full are counted for the consumer to report, since a
// writer on an audio thread may not log.
//
// Update is the record: a value type with an `id` (juce::Identifier), a
// `sendAsParameterChange` flag and a `round` (WriteStamp); a record made from a
// mark holds those three and the rest of its fields as a default record has them.
// Of the writes that mark one identifier before the consumer takes the mark, the
// mark keeps the newest round (a round's number is its stamp's highest field):
// a writer held up since an older round, which marks last, takes nothing from
// the newer write's mark. The model's value goes out in that newer round, and
// the older write is settled as its round's end settles it.
template <typename Update, std::size_t Capacity>
class UpdateQueue
{
public:
    // Registration, before any other thread uses the queue: records of id are
    // marked when the ring is full. Registering it again changes nothing.
    void addIdentifier (const juce::Identifier& id) { marks.try_emplace (id); }

    // Any writer. False when the ring was full: the record's identifier is then
    // marked (a record of an identifier never registered is only counted).
    bool push (const Update& update)
    {
        if (records.push (update))
            return true;
        mark (update);
        refused.fetch_add (1);
        return false;
    }

    // The consumer.
    bool pop (Update& out) { return records.pop (out); }

    // The consumer: takes every mark and hands each identifier's record to each
    // (as it was to be sent, with the round of the write that marked it). Marks
    // set meanwhile are taken by a later call.
    template <typename Each>
    void takeMarked (Each&& each)
    {
        if (! anyMarked.exchange (false))
            return;
        for (auto& [id, entry] : marks)
        {
            const auto record = entry.asRecord.exchange (0);
            const auto change = entry.asParameterChange.exchange (0);
            if (record == 0 && change == 0)
                continue;
            Update update {};
            update.id = id;
            // Marked both ways: the way of the newer round (a host's, in the same round).
            update.sendAsParameterChange = change >= record;
            update.round = WriteStamp { std::max (record, change) - 1 };
            each (update);
        }
    }

    // The consumer: marks the record's identifier again (one taken but not sent).
    void markAgain (const Update& update) { mark (update); }

    // The consumer: how many records found the ring full since the last call.
    std::uint64_t takeRefusedCount() { return refused.exchange (0); }

    // Any thread: whether a record or a mark waits for the consumer.
    bool hasWork() const { return records.size() > 0 || anyMarked.load(); }

    static constexpr std::size_t capacity() { return Capacity; }

private:
    // A marked identifier, one word for each way its record was to be sent: the
    // newest round that marked it that way, plus one (0: not marked that way).
    struct Mark
    {
        std::atomic<std::uint64_t> asRecord { 0 };
        std::atomic<std::uint64_t> asParameterChange { 0 };
    };

    // Any writer, and the consumer: no lock, no heap call. A word is raised, never
    // lowered, until the consumer takes it.
    void mark (const Update& update)
    {
        if (const auto found = marks.find (update.id); found != marks.end())
        {
            auto& word = update.sendAsParameterChange ? found->second.asParameterChange : found->second.asRecord;
            const auto marked = update.round.word + 1;
            for (auto seen = word.load(); seen < marked && ! word.compare_exchange_weak (seen, marked);)
            {
            }
            anyMarked.store (true);
        }
    }

    BoundedQueue<Update, Capacity> records;
    std::unordered_map<juce::Identifier, Mark, IdentifierHash> marks;   // fixed after registration
    std::atomic<bool> anyMarked { false };
    std::atomic<std::uint64_t> refused { 0 };
};

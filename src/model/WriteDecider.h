#pragma once

#include "model/WriteRule.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The one place that decides what a data object's device holds and is owed: the
// rule's state (WriteRule) under one lock, which no host write takes and no send
// holds. Each event is applied whole under the lock, with the stores into the
// model it decides; the rest of what it decides (telling the model's listeners,
// reading a record again, naming a write, sending) is left to the caller, after
// the lock is released. The events come from every thread but a host's: the
// transmit thread takes the writes up and sends, the device's job and worker
// threads bring its values, the I/O processor's thread the news of changes, the
// device client's thread the opens and closes.
class WriteDecider
{
public:
    // Makes a store in the model; called with the lock held, and takes no lock
    // a decision may wait for. False when a newer write in the model kept it out.
    using ModelStore = std::function<bool (const WriteRule::Store&)>;

    explicit WriteDecider (ModelStore store);

    // Registration, before any other thread uses the decider: a field (-1: it goes
    // out by itself) and a record; each returns its index.
    int addField (int record, const FieldValue& initial);
    int addRecord (WriteRule::TimeMs intervalMs);
    void putInRecord (int field, int record);
    int numFields() const { return static_cast<int> (state.fields.size()); }

    // What an event decided: the rule's actions, with the stores the model took.
    struct Decided
    {
        WriteRule::Actions actions;
        std::vector<bool> stored;   // per store: whether the model took it
    };

    // Any thread but a host's: one event.
    Decided apply (const WriteRule::Event& event, WriteRule::TimeMs now);
    // Several events under one hold of the lock, in order.
    Decided apply (const std::vector<WriteRule::Event>& events, WriteRule::TimeMs now);

    std::optional<WriteRule::TimeMs> nextDue (WriteRule::TimeMs now) const;
    bool hasWritesToSend() const;
    bool isHeld (int field, WriteRule::TimeMs now) const;
    bool isRecordRead (int record) const;
    // The newest write of the field taken up.
    WriteRule::Number newest (int field) const;

    // A write's number as the connection carries it beside its field: the field's
    // index in the top 16 bits, the low 48 bits of the number below. A write on its
    // way is never 2^48 writes behind its field's newest, so the whole number is
    // found again (numberOfTag).
    static std::uint64_t tagOf (int field, WriteRule::Number number);
    static int fieldOfTag (std::uint64_t tag) { return static_cast<int> (tag >> 48); }
    WriteRule::Number numberOfTag (std::uint64_t tag) const;

    // Tests: the clauses the rule holds (all, unless a test switches one off).
    void setClauses (const WriteRule::Clauses& clauses);

private:
    void applyLocked (const WriteRule::Event& event, WriteRule::TimeMs now, Decided& into);

    mutable std::mutex lock;
    WriteRule::State state;
    ModelStore modelStore;
};

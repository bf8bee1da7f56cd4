#pragma once

#include "model/WriteRule.h"
#include "realtime/BoundedQueue.h"

#include <atomic>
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
// the lock is released.
//
// Who takes the lock, each for one decision (the rule's step and the model's
// stores, which take only the object mutex for a text): the object's transmit
// thread (a write taken up, an order handed on, the sink's answer, what fell due);
// the device's worker and job threads (a value it sent of itself, a read's
// answer, a record read or not); the GUI thread (a text edited, decided as it is
// made); the device client's thread (an open, a close, a give-up, the model read)
// and the end. Nothing is sent, no hook is called, no read is asked for and no
// thread sleeps while it is held: a decision takes microseconds. But a thread that
// holds it can be preempted by the system, and on a busy machine each of these
// waits for the holder's next time slice (milliseconds; seconds for a transmit
// thread starved at idle priority, as a test may starve it).
//
// The I/O processor's thread takes it only where it is free: the news of a change
// written or dropped (news) is decided at once where the lock is free (the I/O
// thread is then its holder, and others may wait behind it), and else left in an
// inbox that the holder decides before it lets the lock go (or, where the news
// came just after, as it lets it go), so that it comes before every decision
// that follows it. Its hooks then run on the thread that decided it. Only with
// the inbox full (256 news waiting) does the I/O thread wait for the lock.
//
// Measured on a busy machine (fh_bench's decider lock benchmark): the news wait
// for no lock; a rename or a read's answer waited up to some 160 ms behind a
// transmit thread the system had preempted mid-decision.
class WriteDecider
{
public:
    // Makes a store in the model; called with the lock held, and takes no lock
    // a decision may wait for. False when a newer write in the model kept it out.
    using ModelStore = std::function<bool (const WriteRule::Store&)>;

    explicit WriteDecider (ModelStore store);
    // A decider in the state of `other`, the news left in its inbox included,
    // storing through `store` (the checker of orders copies a data object while no
    // thread uses it).
    WriteDecider (const WriteDecider& other, ModelStore store);
    WriteDecider (const WriteDecider&) = delete;
    WriteDecider& operator= (const WriteDecider&) = delete;

    // Registration, before any other thread uses the decider: a field (-1: it goes
    // out by itself) and a record; each returns its index.
    int addField (int record, const FieldValue& initial);
    int addRecord (WriteRule::TimeMs intervalMs);
    void putInRecord (int field, int record);
    int numFields() const { return static_cast<int> (state.fields.size()); }
    // The record that carries a field (-1: it goes out by itself); fixed after registration.
    int recordOf (int field) const { return state.fields[static_cast<std::size_t> (field)].record; }

    // What an event decided: the rule's actions, with the stores the model took.
    struct Decided
    {
        WriteRule::Actions actions;
        std::vector<bool> stored;   // per store: whether the model took it
    };

    // Any thread but a host's: one event (and the news left in the inbox before it).
    Decided apply (const WriteRule::Event& event, WriteRule::TimeMs now);
    // Several events under one hold of the lock, in order.
    Decided apply (const std::vector<WriteRule::Event>& events, WriteRule::TimeMs now);

    // The I/O processor's news of a change tagged `tag` (tagOf): written on the
    // connection at `place` (reached), or dropped. Never waits for the lock: what
    // this call did not decide, a thread that holds the lock decides (and carries
    // out). No heap call while the inbox has room.
    struct News
    {
        bool reached = false;
        std::uint64_t tag = 0;
        int value = 0;
        WriteStamp round;
        WriteRule::Place place = 0;
    };
    Decided applyNews (const News& news, WriteRule::TimeMs now);
    // applyNews where it finds the lock held, in its two steps (the checker of
    // orders takes each as a step of its own): the news left in the inbox, for the
    // next holder to decide before anything else (false: the inbox is full); then
    // the inbox decided here if the lock is free by now (else its holder decides it).
    bool leaveNews (const News& news);
    Decided decideLeftNews (WriteRule::TimeMs now);
    bool hasNewsLeft() const { return inboxed.load() > 0; }

    std::optional<WriteRule::TimeMs> nextDue (WriteRule::TimeMs now) const;
    bool hasWritesToSend() const;
    bool isHeld (int field, WriteRule::TimeMs now) const;
    bool isRecordRead (int record) const;
    // Whether a record order's unedited values are still the device's: its
    // record is read, and the device named no change of it since it was decided.
    bool isRecordAsDecided (const WriteRule::Order& order) const;
    // The newest write of the field taken up.
    WriteRule::Number newest (int field) const;

    // A write's number as the connection carries it beside its field: the field's
    // index in the top 16 bits, the low 48 bits of the number below. A write on its
    // way is never 2^48 writes behind its field's newest, so the whole number is
    // found again (numberOfTag).
    std::uint64_t tagOf (int field, WriteRule::Number number) const;
    static int fieldOfTag (std::uint64_t tag) { return static_cast<int> (tag >> 48); }
    WriteRule::Number numberOfTag (std::uint64_t tag) const;

    // Tests: the clauses the rule and this decider hold (all, unless a test switches one off).
    void setClauses (const WriteRule::Clauses& clauses);
    WriteRule::Clauses clauses() const;

private:
    void applyLocked (const WriteRule::Event& event, WriteRule::TimeMs now, Decided& into);
    // Under the lock: the news in the inbox, in the order they came.
    void decideInbox (WriteRule::TimeMs now, Decided& into);
    // Under the lock: a write's news as the rule's event (Reached or Dropped).
    void decideNewsLocked (const News& news, WriteRule::TimeMs now, Decided& into);
    // Lets the lock go, and decides the news that came meanwhile while the lock is free.
    void release (std::unique_lock<std::mutex>& held, WriteRule::TimeMs now, Decided& into);
    WriteRule::Number numberOfTagLocked (std::uint64_t tag) const;

    mutable std::mutex lock;
    WriteRule::State state;
    ModelStore modelStore;
    std::atomic<int> tagBits { 48 };   // of a write's number in its tag (the clauses' wholeTags)
    BoundedQueue<News, 256> inbox;
    std::atomic<std::int64_t> inboxed { 0 };   // news in the inbox (counted after the push)
};

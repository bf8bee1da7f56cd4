#pragma once

#include "model/WriteRule.h"
#include "realtime/BoundedQueue.h"

#include <atomic>
#include <cstddef>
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
// and the end. The queries take it to read: the transmit thread as a pass ends
// (nextDue) and as it sends a record (isRecordAsDecided), the end's wait for the
// queues (hasWritesToSend), a look at a hold (isHeld). Nothing is sent, no hook is
// called, no read is asked for and no thread sleeps while it is held: a decision
// takes microseconds. But a thread that holds it can be preempted by the system,
// and on a busy machine each of these waits for the holder's next time slice
// (milliseconds; seconds for a transmit thread starved at idle priority, as a test
// may starve it).
//
// The I/O processor's news of a change written or dropped (News) waits for the
// lock only with the inbox full (the inbox's size, 256 news in the program): it
// is decided at once where the lock is free (the I/O thread is then its holder,
// and others may wait behind it), else left in the inbox, and the I/O thread then
// tries the lock once more. Whoever holds the lock for a decision decides every
// news left there before anything else and again before it lets go, and after
// letting go looks once more and decides what came meanwhile, while the lock is
// free. A query only reads: the news left while it holds the lock wait for the
// next decision. The data object wakes its transmit thread as news are left, and
// that thread sleeps only with the inbox empty: its pass decides them
// (MachineDataObject::leaveNews). With the transmit thread stopped (the device
// closed), the next event decides them before itself (an open, a close, the end).
//
// Why no news is left with nobody to decide it: the I/O thread counts its news
// after pushing it, then a full fence, then tries the lock; a holder lets the lock
// go, then a full fence, then reads the count. Of the two fences one comes first:
// if the holder's, the I/O thread's try finds the lock let go (and takes it, unless
// another holder took it since, which looks in turn as it lets go); if the I/O
// thread's, the holder's look sees the count. A failed try_lock is taken to mean
// that another thread holds the lock (the C library's is a strong compare-and-swap,
// never a spurious failure). The checker of orders (tests/model/orders/) runs the
// news against threads that hold the lock to read, in every order of their steps.
// A query that holds the lock as the I/O thread tries it is no such holder: it
// lets go without a look, and the transmit thread decides what it left.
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

    // What an event decided: the rule's actions, with the stores the model took.
    struct Decided
    {
        WriteRule::Actions actions;
        std::vector<bool> stored;   // per store: whether the model took it

        bool isEmpty() const;
    };

    // How many news the inbox holds (a power of two from 2 up).
    static constexpr std::size_t inboxCapacity = 256;

    // inboxSize: how many news the inbox holds before a news waits for the lock
    // (the program's: inboxCapacity; the checker of orders makes it fill).
    explicit WriteDecider (ModelStore store, std::size_t inboxSize = inboxCapacity);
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

    // Any thread but a host's: one event (and the news left in the inbox before it).
    Decided apply (const WriteRule::Event& event, WriteRule::TimeMs now);
    // Several events under one hold of the lock, in order.
    Decided apply (const std::vector<WriteRule::Event>& events, WriteRule::TimeMs now);

    // The I/O processor's news of a change tagged `tag` (tagOf): written on the
    // connection at `place` (reached), or dropped. In three steps, which its thread
    // takes in a row (MachineDataObject::takeNews) and the checker of orders one at
    // a time: decided here where the lock is free (none: it is held); else left in
    // the inbox (false: the inbox is full), with no lock and no heap call; then the
    // inbox decided here where the lock is free by now (else its holder decides it).
    struct News
    {
        bool reached = false;
        std::uint64_t tag = 0;
        int value = 0;
        WriteStamp round;
        WriteRule::Place place = 0;
    };
    std::optional<Decided> tryNews (const News& news, WriteRule::TimeMs now);
    bool leaveNews (const News& news);
    Decided decideLeftNews (WriteRule::TimeMs now);
    // With the inbox full: the news waits for the lock, and is decided after those left.
    Decided applyNews (const News& news, WriteRule::TimeMs now);
    // Any thread, no lock: whether news wait in the inbox.
    bool hasNewsLeft() const { return inboxed.load() > 0; }

    // The queries: each reads the rule's state under the lock, and decides
    // nothing (news left in the inbox wait for the next decision).
    std::optional<WriteRule::TimeMs> nextDue (WriteRule::TimeMs now) const;
    bool hasWritesToSend() const;
    bool isHeld (int field, WriteRule::TimeMs now) const;
    bool isRecordRead (int record) const;
    // Whether a record order's unedited values are still the device's: its
    // record is read, and the device named no change of it since it was decided.
    bool isRecordAsDecided (const WriteRule::Order& order) const;

    // A write's number as the connection carries it beside its field: the field's
    // index in the top 16 bits, the low 48 bits of the number below. A write on its
    // way is never 2^48 writes behind its field's newest, so the whole number is
    // found again as its news is decided.
    std::uint64_t tagOf (int field, WriteRule::Number number) const;
    static int fieldOfTag (std::uint64_t tag) { return static_cast<int> (tag >> 48); }

    // Tests: the clauses the rule holds (all, unless a test switches one off).
    void setClauses (const WriteRule::Clauses& clauses);

    // Tests, before any other thread uses the decider: two faults of its own that
    // the checker of orders switches in, each to find an order that goes wrong
    // with it. Read under the lock, beside the rule's step and the model's stores.
    struct Faults
    {
        bool lastEventWakes = false;   // a batch wakes the transmit thread only where its last event does
        bool oneNewsALook = false;     // a look at the inbox decides one news and loses the rest of the count
    };
    void switchIn (const Faults& faults);

private:
    void applyLocked (const WriteRule::Event& event, WriteRule::TimeMs now, Decided& into);
    // Under the lock: every news counted in the inbox, in the order they came; false
    // where one counted was not in its place yet (its thread still pushes another).
    bool decideInbox (WriteRule::TimeMs now, Decided& into);
    // Under the lock: a write's news as the rule's event (Reached or Dropped).
    void decideNewsLocked (const News& news, WriteRule::TimeMs now, Decided& into);
    // Decides the inbox and lets the lock go; then, while news came meanwhile and
    // the lock is free, decides them too.
    void release (std::unique_lock<std::mutex>& held, WriteRule::TimeMs now, Decided& into);
    // A query: `read` under the lock.
    template <typename Read>
    auto query (Read&& read) const;
    WriteRule::Number numberOfTagLocked (std::uint64_t tag) const;

    mutable std::mutex lock;
    WriteRule::State state;
    ModelStore modelStore;
    BoundedQueue<News, inboxCapacity> inbox;
    std::atomic<std::int64_t> inboxed { 0 };   // news pushed into the inbox and not yet taken to decide
    Faults faults;                             // switchIn; read under the lock
};

#pragma once

#include "engine/ParameterSink.h"
#include "engine/WriteRound.h"
#include "model/FieldValue.h"
#include "model/HostWriteSteps.h"
#include "model/IdentifierHash.h"
#include "model/MachineDataUpdateTimer.h"
#include "model/UpdateQueue.h"
#include "model/ValueWord.h"
#include "model/WriteDecider.h"
#include "realtime/ConsumerWake.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Clock;
class InternalThread;
class HostParameter;
class ParameterSink;

// The in-memory value store of one device object (the kit, the effects block,
// one sound or the settings). Per parameter identifier it holds the current
// value, its range, default and description and the bound host parameter.
//
// Three sources of values meet here: the GUI (setValueFromGui, setValueFromGui2),
// the host through a host parameter (setValueFromHost) and the device
// (setValueFromMachine, setValueSentOfItself, setStringValueFromMachine). What
// becomes of each is decided in one place, the object's WriteDecider: a write is
// stored in the model at once (a host's with no lock and no heap call) and taken
// up by the object's transmit thread in its number's order; a device value, the
// news of a change that reached the device or was dropped, and every open and
// close of the device are applied there as they come. The transmit thread alone
// sends, what the decider says goes out: a value as a parameter write to the
// sink, addressed by the object's kind (sendParameterChange), or a record the
// device takes whole (sendRecordOrder).
//
// Keys are fixed once registration is over (the derived constructor and the
// processor's host-parameter creation): afterwards only values change, so the
// description, range, default and host-parameter tables are read without the
// mutex, and an identifier that was never registered is refused, never added.
//
// Lock order: a listener's own mutex, then the decider's lock, then the object
// mutex. The object mutex guards the texts and the registration order and is
// held only around table accesses; the decider's lock is held for one decision
// and the model's stores it makes: never while sending, calling a hook, calling
// into a host parameter or asking for a read. A query of the decider
// (hasUpdatesQueued, isEchoHeld, isRecordRead) only reads: the news of the I/O
// processor left in its inbox meanwhile are decided by the transmit thread, which
// is told of them and sleeps only with the inbox empty, or, with the thread
// stopped, by the next event.
class MachineDataObject
{
public:
    struct ParameterInfo
    {
        juce::Identifier id;
        int tableIndex = -1;   // row of the device parameter table; -1 = none
        int slot = -1;         // the row's runtime slot
        int objectId = -1;     // the row's device object id
        int track = -1;        // 0..12 for per-track identifiers; -1 = none
        bool isHostParameter = false;
        std::optional<juce::String> displayName;
        std::optional<int> hostParameterGroup;   // absent counts as 0
    };

    // A write on its way to the transmit thread: the value, its number among the
    // writes of its identifier (ValueWord), the round it was made in and who made it.
    struct ParameterUpdate
    {
        juce::Identifier id;
        int value = 0;
        bool sendAsParameterChange = false;   // true: a host's write (through a host parameter)
        WriteStamp round;
        ValueWord::Number edit = 0;
    };

    struct Range
    {
        int min = 0;
        int max = 0;
    };

    // How one kind of object addresses its parameter writes: the data type (an
    // identifier may have its own, see useDataType), the argument, and the
    // index: fixed, or the identifier's track (0 for one without a track).
    struct ParameterAddress
    {
        std::uint8_t dataType = 0;
        int argument = 0;
        int index = 0;
        bool indexIsTrack = false;
    };

    // Read-only views of the identifier-keyed tables. The value and text tables
    // are read with the object mutex held (getMutex()); the description and range
    // tables are fixed after registration and are read without it.
    template <typename Value>
    class IdentifierMap
    {
    public:
        bool contains (const juce::Identifier& id) const { return map.find (id) != map.end(); }

        const Value* find (const juce::Identifier& id) const
        {
            auto it = map.find (id);
            return it != map.end() ? &it->second : nullptr;
        }

    private:
        friend class MachineDataObject;
        std::unordered_map<juce::Identifier, Value, IdentifierHash> map;
    };

    class ValueMap
    {
    public:
        bool contains (const juce::Identifier& id) const { return map.find (id) != map.end(); }

        // The value, or false when the identifier has no integer value.
        bool get (const juce::Identifier& id, int& out) const
        {
            auto it = map.find (id);
            if (it == map.end())
                return false;
            out = ValueWord::valueOf (it->second.word.load());
            return true;
        }

    private:
        friend class MachineDataObject;
        // The value with the number of the write that stored it, and the numbers taken (ValueWord).
        std::unordered_map<juce::Identifier, ValueWord::Cell, IdentifierHash> map;
    };

    using ParameterInfoMap = IdentifierMap<ParameterInfo>;
    using RangeMap = IdentifierMap<Range>;
    using StringValueMap = IdentifierMap<juce::String>;

    // Watches identifiers of one data object for the GUI (MachineDataListener.h).
    template <typename T, typename Owner>
    class Listener;

    static constexpr int maxStringLength = 16;

    // Who runs the transmit loop: the object's own thread, or a test that takes
    // each step of it by hand (the checker of orders: startTransmitThread and
    // stopTransmitThread then only say whether it runs).
    enum class TransmitBy
    {
        ownThread,
        hand
    };

    // Without a way to the device: nothing is sent (every send fails).
    MachineDataObject();
    // sink: the way to the device; null sends nothing. queueSize: how many writes
    // the update queue holds before it marks (a power of two up to 8192).
    // inboxSize: how many news of the I/O processor the decider's inbox holds
    // before a news waits for its lock (a power of two from 2 to 256).
    MachineDataObject (ParameterSink* sink, ParameterAddress address, TransmitBy transmitBy = TransmitBy::ownThread,
                       std::size_t queueSize = 8192, std::size_t inboxSize = WriteDecider::inboxCapacity);

    // The transmit thread must have been stopped by the derived class's
    // destructor: the thread calls the derived class's send operations.
    virtual ~MachineDataObject();

    //==============================================================================
    // Hooks, called without the object mutex and without the decider's lock.

    // After a text value changed in the model.
    virtual void stringValueChanged (const juce::Identifier& id, const juce::String& value);

    // After an integer value changed in the model (a write, or a value decided).
    virtual void valueChanged (const juce::Identifier& id, int value);

    // Any thread: the identifier's default; false when it has none.
    virtual bool getDefaultValue (const juce::Identifier& id, int& out) const;

    // A value of the device crossed a write of this object's that went out, and
    // the read that was to tell which of the two the device took last failed for
    // good: it is asked again, as often as it fails. Told of each crossing once,
    // at its first failure. By default a warning line each.
    virtual void crossingsUnsettled (const std::vector<WriteRule::Unsettled>& unsettled);

    // Sends one value, written in `round`, as a parameter write to the sink,
    // addressed by the object's kind, with the identifier's object id; `tag` is
    // handed back with the news of the change (WriteDecider::tagOf). The sink's
    // answer (failed for the empty identifier, or without a sink). Transmit thread.
    virtual SinkAnswer sendParameterChange (const juce::Identifier& id, int value, WriteStamp round, std::uint64_t tag);

    // What became of a record handed to the sink, and where it was written among
    // the writes a read's request is placed against (0 where reads are not placed).
    struct RecordAnswer
    {
        SinkAnswer answer = SinkAnswer::failed;
        std::uint64_t place = 0;
        bool changedSince = false;   // not sent: the device named a change of it after it was decided
    };
    // Transmit thread: sends the record `order.record` of the values it carries,
    // in its round. None but the derived classes that register records have any.
    virtual RecordAnswer sendRecordOrder (const WriteRule::Order& order);

    //==============================================================================
    // Registration: before any other thread uses the object.

    // A plain integer: value 0, no range and no default (so device values are
    // never applied to it and no host parameter is made for it).
    void addParameter (const juce::Identifier& id);

    // A text value with its initial text.
    void addStringParameter (const juce::Identifier& id, const std::string& initial);

    // Binds a host parameter (not owned). An identifier that already has one keeps it.
    void addHostParameter (const juce::Identifier& id, HostParameter* parameter);

    //==============================================================================
    // Writes.

    // Message thread. Clamped to the identifier's range (none for a plain integer);
    // through the bound host parameter, else stored and queued. False when the
    // identifier was never registered, or when it has a host parameter but no
    // usable range.
    bool setValueFromGui (const juce::Identifier& id, int value);

    // Message thread. The text is cut to 16 characters, upper-cased, stored and
    // decided at once (it goes out with its record). False when the identifier
    // has no text value.
    bool setValueFromGui2 (const juce::Identifier& id, const juce::String& text);

    // Any thread (host automation, or the host parameter's message-thread step).
    // De-normalised, stored and queued for the transmit thread, which takes it up
    // in its number's order. False when the identifier has no range or the queue
    // was full (the model's value is taken up at the next drain). Takes no lock
    // and makes no heap call, on however many host threads: a host may write on
    // its audio threads.
    bool setValueFromHost (const juce::Identifier& id, float normalised);

    // Worker and job threads: a value from the device, clamped. Inside a read's
    // answer (ReadAnswer) it is that answer's, placed as the answer is, and the
    // bound host parameter hears of it only where it settles a crossing (the
    // rule's word); else it is a value the device sent of itself
    // (setValueSentOfItself), told to the host parameter with updateHostParameter.
    // False when the identifier has no range.
    bool setValueFromMachine (const juce::Identifier& id, int value, bool updateHostParameter);

    // The device's job thread: a value the device sent of itself, `sequence` its
    // place among the device's own values on the connection (the worker's count; 0:
    // not placed). With tellHost, told to the bound host parameter when it is stored.
    void setValueSentOfItself (const juce::Identifier& id, int value, std::uint64_t sequence = 0, bool tellHost = true);

    // Worker and job threads. Device text decoded, upper-cased, and decided as a
    // value from the device is. False when the identifier has no text value.
    bool setStringValueFromMachine (const juce::Identifier& id, const std::string& deviceBytes);

    //==============================================================================
    // Reads (any thread). An absent identifier gives false and leaves out untouched.

    bool getValue (const juce::Identifier& id, int& out) const;
    bool getStringValue (const juce::Identifier& id, juce::String& out) const;
    bool getRange (const juce::Identifier& id, int& min, int& max) const;
    bool getNormalisedValue (const juce::Identifier& id, float& out) const;

    // The display name when there is one, else the identifier's text.
    juce::String getParameterName (const juce::Identifier& id) const;

    // In registration order: the identifiers with a value, a range and a
    // description that asks for a host parameter in the given group.
    std::vector<juce::Identifier> getHostParameterIds (int group) const;

    // The first identifier (in registration order) registered with the row and
    // the track; failing that, with the row; failing that, the empty identifier.
    juce::Identifier findIdByTableIndex (int tableIndex, int track) const;

    // The identifier first registered with the row; empty when none.
    juce::Identifier getIdForTableIndex (int tableIndex) const;

    std::vector<juce::Identifier> getRegistrationOrder() const;

    std::mutex& getMutex() const { return mutex; }
    const ValueMap& getValues() const { return values; }
    const ParameterInfoMap& getParameterInfos() const { return parameterInfos; }
    const RangeMap& getRanges() const { return ranges; }
    const StringValueMap& getStringValues() const { return stringValues; }

    // Tests: `steps` (not owned; null: none) is told of each step of every write
    // stored here (setValueFromHost, setValueFromGui with no host parameter,
    // setValueFromGui2) from now on, on the writing thread.
    void watchHostWrites (HostWriteSteps* steps) { hostWriteSteps.store (steps, std::memory_order_release); }

    // How a read of the record that holds this object's values is asked for
    // (the device model's update job): set before the threads start. Unset, no
    // read is asked for.
    void readBackWith (std::function<void()> read) { readBack = std::move (read); }

    // The clock of the decisions (the echo hold, a record's interval, a retry):
    // the system's unless a test drives one. Set before the threads start; the
    // clock outlives the object.
    void setClock (const Clock& clock);
    // Tests with a driven clock: time moved on, the transmit thread looks.
    void timePassed() { lookAtTheDecisions(); }

    // Whether a device value of the identifier holds back host writes just now
    // (a query of the decider: see the class comment).
    bool isEchoHeld (const juce::Identifier& id) const;

    // The round every write of this object belongs to: its sink's (one shared by
    // the objects that have no sink).
    WriteRound& writeRound() const { return rounds; }

    //==============================================================================
    // News of a parameter write handed to the sink (the I/O processor's thread).

    // The write tagged `tag` (WriteDecider::tagOf) with value, made in `round`,
    // was written on the connection in the frame whose place (the count of frames
    // sent on the data connection, it included) is `place`. Waits for the decider's
    // lock only with its inbox full (takeNews).
    void changeReachedDevice (std::uint64_t tag, int value, WriteStamp round, std::uint64_t place);
    // The write tagged `tag`, made in `round`, was dropped: it never reached a device.
    void changeGivenUp (std::uint64_t tag, int value, WriteStamp round);

    //==============================================================================
    // The device's events, each in its round (one event at a time: the device
    // client's thread, or the end). The writes that never reached their device
    // and go nowhere now are handed back, to be named.
    std::vector<WriteRule::Named> opened (WriteStamp round);
    std::vector<WriteRule::Named> closed (WriteStamp round);
    std::vector<WriteRule::Named> givenUp (WriteStamp round);
    // The open has read the model: the writes kept for the device go out.
    void modelRead();
    // A read of the record (an index of the derived class's) was applied, or failed for good after the open.
    void recordRead (int record);
    void recordNotRead (int record);
    // A read of this object's values asked for after the open (readBackWith)
    // failed for good: a write a value of the device crossed is read again.
    void readFailed();
    // The end: every write taken up that never went out (the queue's first).
    std::vector<WriteRule::Named> dropAll();

    // The identifier of a field (WriteRule's index).
    const juce::Identifier& idOfField (int field) const { return fieldIds[static_cast<std::size_t> (field)]; }

    //==============================================================================
    // Transmission.

    // Starts the transmit thread (high priority); does nothing when it runs.
    void startTransmitThread();

    // Asks the transmit thread to exit, wakes it and waits for it. Writes still
    // queued, or decided and not sent, stay for the next start.
    void stopTransmitThread (int timeoutMs = 5000);
    // Asks the transmit thread to exit and wakes it, without waiting (a stop of
    // several objects asks them all first). Any thread.
    void askTransmitThreadToStop();

    bool isTransmitThreadRunning() const;

    // Any thread: whether writes wait to be taken up, or to go out in this round
    // (held, waiting for their record's turn or for room), or news wait in the
    // decider's inbox (a write may ride on one whose news is among them), while
    // the transmit thread runs.
    bool hasUpdatesQueued() const;

    // Any thread, as the program ends: the echo holds and the records' intervals
    // end, so that what they keep back goes out with the other queued writes
    // instead of being lost unsaid.
    void sendRateLimitedNow();

    // Any thread: how many passes the transmit loop has ended. A pass takes up
    // every write queued before it began, so two passes after a wake have taken
    // whatever was queued before the wake (tests wait on it).
    std::uint64_t transmitPasses() const { return passesEnded.load(); }

    // Tests, before any other thread uses the object: the clauses of the rule the
    // decider holds.
    void setRuleClauses (const WriteRule::Clauses& clauses);

protected:
    // A copy of `other`, with its values, writes and decisions, towards `sink`
    // (whose round keeper is a copy of other's sink's): the checker of orders
    // explores every order of events from copies of one state. Only an object
    // whose transmit loop runs by hand, copied while no thread uses it; the copy
    // has no host parameters, no hooks and the system's clock until given them.
    MachineDataObject (const MachineDataObject& other, ParameterSink* sink);

    //==============================================================================
    // A GUI or host write of an integer, step by step as its writer takes it: the
    // round it belongs to (stamp), its number among the parameter's writes
    // (number), its value into the model unless a newer write stored first
    // (store), and into the update queue for the transmit thread (queue).
    // setValueFromHost and setValueFromGui take the steps in a row; the checker of
    // orders takes them one at a time between other threads' steps.
    struct IntegerWrite
    {
        ParameterUpdate update;
        ValueWord::Cell* cell = nullptr;
        ValueWord::Word seen = 0;   // the model's word as the number was taken
    };
    IntegerWrite stampWrite (const juce::Identifier& id, int value, bool host) const;
    void numberWrite (IntegerWrite& write);
    void storeWrite (const IntegerWrite& write);
    bool queueWrite (const IntegerWrite& write);   // the writer wakes the transmit thread next
    // A text written from the GUI: its round (stamp), then decided at once (decideText).
    struct TextWrite
    {
        int field = -1;
        WriteRule::Write write;
    };
    TextWrite stampText (int field, const juce::String& text) const;
    void decideText (const TextWrite& write);

    //==============================================================================
    // The transmit loop's pass, one step at a time (the checker of orders runs
    // each between other threads' steps; the loop runs them in a row): the writes
    // queued taken up in their order, each with what of it goes out handed to the
    // sink at once, then the identifiers the full queue marked and what fell due (a
    // hold's end, a record's turn, room in the sink). beginPass at a pass's start;
    // passStep does one thing (a write taken up, an order handed to the sink, the
    // sink's answer decided, the marks and what fell due decided), false once the
    // pass is over; endPass names what failed in the pass and says how long the
    // loop may sleep (none: until woken).
    void beginPass();
    bool passStep();
    std::optional<int> endPass();
    // Whether the transmit loop has work that keeps it from sleeping (or wakes it):
    // writes queued, a decision to look at (news left in the decider's inbox among them).
    bool hasTransmitWork() const;

    // The quit's poll (hasUpdatesQueued), one read at a time, as the checker of
    // orders takes it between the transmit pass's steps: the update queue, the
    // pass flag, the decider's inbox, the decider (under its lock). A write is
    // found in one of them: one popped after the queue was read was popped by a
    // pass that had set the flag before; one taken up after the flag was read
    // (the pass ended) is in the decider; a news decided after the inbox was read
    // was decided under the lock the last read waits for.
    struct QueuedPoll
    {
        int reads = 0;
        bool queued = false;
        bool readsTheDecider() const { return reads == 3; }
    };
    // One read; false once the poll has its answer.
    bool pollStep (QueuedPoll& poll) const;

    // The news of a write (changeReachedDevice, changeGivenUp), on the I/O
    // processor's thread: decided where the decider's lock is free; else left in
    // its inbox for the holder, and the transmit thread told (leaveNews: no lock,
    // no heap call); then decided by this thread where the lock is free by now
    // (decideLeftNews). With the inbox full, leaveNews waits for the lock and
    // decides the news (false). The checker of orders takes the last two as steps
    // of their own.
    void takeNews (const WriteDecider::News& news);
    bool leaveNews (const WriteDecider::News& news);
    void decideLeftNews() { carryOut (decider.decideLeftNews (nowMs())); }
    bool hasNewsLeft() const { return decider.hasNewsLeft(); }

    // Registers one ranged identifier: value and default, range, description,
    // table row (the first identifier with a row keeps it) and registration order,
    // all under the object mutex.
    void registerValue (const ParameterInfo& info, int defaultValue, Range range);

    // Registration: the identifier's parameter writes carry this data type
    // instead of the object's.
    void useDataType (const juce::Identifier& id, std::uint8_t dataType);

    // Registration: a record the device takes whole, at most one per intervalMs
    // (the first at once); the identifiers it carries go out in it.
    int addRecord (std::uint64_t intervalMs);
    void putInRecord (const juce::Identifier& id, int record);
    // Whether the record's values are the device's (its writes may go out).
    bool isRecordRead (int record) const { return decider.isRecordRead (record); }

    // Sends the record of `order` whole in the order's round (nothing once that
    // round has ended), and places it among the writes a read's request is placed
    // against; not where the device named a change of it after the order was
    // decided (what it carries unedited is the device's no more: it goes out once
    // the record was read again).
    RecordAnswer sendRecord (const WriteRule::Order& order, std::uint8_t dataType, int argument,
                             const std::vector<std::uint8_t>& body);

    // Any thread: the named writes as the derived class names them (by default a
    // warning line each).
    virtual void editsNamed (const std::vector<WriteRule::Named>& named);

    // Transmit thread: writes whose send failed (the sink could not take them), as
    // the rule names them; by default counted, and named in one line per identifier
    // at the pass's end.
    virtual void writesFailed (const std::vector<WriteRule::Named>& failed);

    // Transmit thread: a pass has ended and the thread is about to sleep. A seam
    // for tests, which hold the thread there; by default nothing.
    virtual void beforeTransmitSleep() {}
    // The thread that takes up the queued writes: one is taken up (decided next).
    // A seam for tests, which follow each write; by default nothing.
    virtual void writeTakenUp (const WriteRule::Wrote&) {}
    // The transmit thread: an order decided (the writes it carries have gone out),
    // to be handed to the sink next. A seam for tests; by default nothing.
    virtual void orderDecided (const WriteRule::Order&) {}

    // The model's word of a registered identifier (ValueWord). Any thread.
    const ValueWord::Cell& valueWord (const juce::Identifier& id) const { return values.map.find (id)->second; }

    // The field of an identifier; -1 for one never registered.
    int fieldOf (const juce::Identifier& id) const;

    using Queue = UpdateQueue<ParameterUpdate, 8192>;
    // The transmit thread: a mark of the full queue as the write it keeps (none
    // where its identifier has no field). A seam of the checker of orders, which
    // switches in faults of its own; called only for marks.
    virtual std::optional<WriteRule::Wrote> writeOfMark (const Queue::Marked& marked) const;

    // Tests: the update queue and the decider, whose steps the checker of orders
    // takes in faulty variants of its own.
    const Queue& updateQueue() const { return updates; }
    WriteDecider& writeDecider() { return decider; }

private:
    void runTransmitLoop();
    // Any thread: the decider made a decision (a write owed, a hold ended) that the
    // transmit thread is to look at; it is woken, or does not go to sleep.
    void lookAtTheDecisions();
    // The writes queued (and the identifiers marked) are taken up, one at a time,
    // with the transmit thread stopped: before a device event (andTell: nothing is
    // sent, the model's listeners are told) or at the end (quietly: nobody is
    // told), what is named gathered into `named`.
    enum class TakeUp
    {
        andTell,
        quietly
    };
    void takeUpQueued (WriteRule::TimeMs now, TakeUp how, std::vector<WriteRule::Named>& named);
    // One queued write (or marked identifier, by the model's value of it) taken up:
    // the events that decide it, or none when nothing of it is to be taken up.
    // Any thread that takes the queue's records (one at a time).
    std::optional<WriteRule::Wrote> writeOf (const ParameterUpdate& update) const;
    template <typename Each>
    void forEachQueued (std::size_t most, Each&& each);
    // Any thread: per field, the numbers its writes have taken (0 for a text).
    std::vector<WriteRule::Number> numbersTaken() const;
    // Any thread, before a device event: takeUpQueued (andTell) when the transmit thread is stopped.
    void takeUpBeforeAnEvent (std::vector<WriteRule::Named>& named);
    // The transmit thread: a write taken up in the pass, and what of it goes out decided.
    void takeUp (const WriteRule::Wrote& wrote);
    // The transmit thread: what was decided done, and its orders kept for the pass to send.
    void passDecided (WriteDecider::Decided decided);
    // The transmit thread: one order handed to the sink, and what the sink said.
    WriteRule::HandedOn send (const WriteRule::Order& order);
    bool shouldStopSending() const;
    // Any thread, no lock: whether a write of `round` was made for a device whose
    // round another device's has taken since (an early drop: the decider names it).
    bool isForeign (WriteStamp round) const;
    // One event decided, and then what it decided done (outside the decider's lock).
    void decide (const WriteRule::Event& event);
    // Outside the decider's lock: the hooks of the stores the model took (a store
    // the rule tells the host of reaches the bound host parameter), the read, the
    // writes named (gathered into `named` when given), the crossings left
    // unsettled, the wake.
    void carryOut (WriteDecider::Decided decided, std::vector<WriteRule::Named>* named = nullptr);
    // Under the decider's lock: a value decided goes into the model.
    bool storeDecided (const WriteRule::Store& store);
    WriteRule::TimeMs nowMs() const;
    void wakeTransmitThread();                                              // any thread: no lock, no heap call
    void appendToRegistrationOrder (const juce::Identifier& id);            // caller holds the mutex
    int addField (const juce::Identifier& id, const FieldValue& initial);   // registration
    HostParameter* findHostParameter (const juce::Identifier& id) const;
    // The answer a device value of the calling thread belongs to, if any (ReadAnswer).
    std::optional<WriteRule::Answer> answerOf (const FieldValue& value, int field) const;

    ParameterSink* const sink;
    const ParameterAddress address;
    WriteRound& rounds;
    const TransmitBy transmitBy;
    std::unordered_map<juce::Identifier, std::uint8_t, IdentifierHash> dataTypes;   // fixed after registration
    mutable std::mutex mutex;
    std::vector<juce::Identifier> registrationOrder;
    ParameterInfoMap parameterInfos;
    RangeMap ranges;
    ValueMap values;
    StringValueMap stringValues;
    std::unordered_map<juce::Identifier, int, IdentifierHash> defaults;
    std::unordered_map<int, juce::Identifier> tableIndexToId;
    // The decider's field of each identifier, and its identifier (fixed after registration).
    std::unordered_map<juce::Identifier, int, IdentifierHash> fields;
    std::vector<juce::Identifier> fieldIds;
    std::vector<int> fieldRecords;   // the record that carries each field (-1: none)
    WriteDecider decider;
    std::atomic<const Clock*> clock;
    std::unique_ptr<InternalThread> transmitThread;   // "MachineDataObject"
    std::atomic<bool> runningByHand { false };        // TransmitBy::hand: started and not stopped
    std::atomic<bool> draining { false };             // the transmit thread takes up and sends
    std::atomic<std::uint64_t> passesEnded { 0 };
    std::unordered_map<juce::Identifier, HostParameter*, IdentifierHash> hostParameters;
    // The identifiers whose sends failed in this pass, and how many (transmit
    // thread): each named in one line at its end.
    std::vector<std::pair<juce::Identifier, std::uint64_t>> failedSends;
    // The fields (and records, as -1 - record) waiting for room in the sink's
    // queue, and how many began to wait in this pass (transmit thread).
    std::vector<int> waitingForRoom;
    std::uint64_t startedWaitingForRoom = 0;
    // The pass under way (transmit thread): where it is, the time it began, how
    // many queued writes it took up, the orders decided and not yet handed on, and
    // the sink's answer to the last one, not yet decided.
    struct Pass
    {
        enum class Phase
        {
            queued,
            over
        };
        Phase phase = Phase::over;
        WriteRule::TimeMs now = 0;
        std::size_t taken = 0;
        std::optional<ParameterUpdate> popped;   // taken from the queue, to be taken up next
        std::vector<WriteRule::Order> orders;
        std::size_t nextOrder = 0;
        std::optional<WriteRule::HandedOn> heard;
    };
    Pass pass;
    Queue updates;
    ConsumerWake transmitWake;                  // the writers wake the sleeping transmit thread
    std::atomic<bool> decisionMade { false };   // a decision to look at before the next sleep
    std::atomic<HostWriteSteps*> hostWriteSteps { nullptr };
    std::function<void()> readBack;   // readBackWith; fixed before the threads start

    JUCE_DECLARE_NON_COPYABLE (MachineDataObject)
};

#include "model/MachineDataListener.h"

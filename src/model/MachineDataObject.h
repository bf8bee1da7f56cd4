#pragma once

#include "engine/ParameterSink.h"
#include "engine/WriteRound.h"
#include "model/HostWriteSteps.h"
#include "model/IdentifierHash.h"
#include "model/MachineDataUpdateTimer.h"
#include "model/ParameterGestures.h"
#include "model/SentValues.h"
#include "model/ThrottledCallTable.h"
#include "model/UpdateQueue.h"
#include "model/ValueWord.h"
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

class InternalThread;
class HostParameter;
class ParameterSink;

// The in-memory value store of one device object (the kit, the effects block,
// one sound or the settings). Per parameter identifier it holds the current
// value, its range, default and description, the bound host parameter and the
// last value sent to the device.
//
// Three sources of values meet here: the GUI (setValueFromGui, setValueFromGui2),
// the host through a host parameter (setValueFromHost) and the device
// (setValueFromMachine, setStringValueFromMachine). GUI and host writes are
// queued and sent by the object's transmit thread, only when they differ from
// the last value sent; device values are stored without being sent back. A
// writer stores before it queues, and after the records it took the transmit
// thread sends the model's value of each identifier met once more when it
// differs from the last value sent: whatever the order of concurrent writers,
// the value sent last is the model's. Every write belongs to the round it is made
// in (WriteRound, the sink's): a write of a round that has ended goes nowhere, and
// what its writer, held up as the round ended, left behind is settled by the
// transmit thread (writeOfEndedRound). A value leaves for the device as a
// parameter write to the parameter sink, addressed by the object's kind
// (sendParameterChange), or as the derived class decides (transmitParameter).
//
// Keys are fixed once registration is over (the derived constructor and the
// processor's host-parameter creation): afterwards only values change, so the
// description, range, default and host-parameter tables are read without the
// mutex, and an identifier that was never registered is refused, never added.
// The integer values, the last value sent of each and the value its device holds
// are lock-free words (SentValues): the device's reads, the host's writes and the
// transmit thread never wait on one another for them, whichever of them the
// system keeps from running.
//
// Lock order: a listener's own mutex may be held when the object mutex is taken,
// never the reverse. The object mutex guards the texts and the registration
// order, and is held only around table accesses: never while sending, calling a
// hook or calling into a host parameter; the round's own lock, which takes
// nothing else, may be taken under it.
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

    struct ParameterUpdate
    {
        juce::Identifier id;
        int value = 0;
        bool sendAsParameterChange = false;   // true: sendParameterChange, false: transmitParameter
        WriteStamp round;                     // the round the write was made in
        ValueWord::Number edit = 0;           // the number of the write's edit (ValueWord); 0: none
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
        // The value with the number of the edit that stored it, and the numbers taken (ValueWord).
        std::unordered_map<juce::Identifier, ValueWord::Cell, IdentifierHash> map;
    };

    using ParameterInfoMap = IdentifierMap<ParameterInfo>;
    using RangeMap = IdentifierMap<Range>;
    using StringValueMap = IdentifierMap<juce::String>;

    // Watches identifiers of one data object for the GUI (MachineDataListener.h).
    template <typename T, typename Owner>
    class Listener;

    static constexpr int maxStringLength = 16;

    // Without a way to the device: nothing is sent (every send is false).
    MachineDataObject();
    // sink: the way to the device; null sends nothing.
    MachineDataObject (ParameterSink* sink, ParameterAddress address);

    // The transmit thread must have been stopped by the derived class's
    // destructor: the thread calls the derived class's send operations.
    virtual ~MachineDataObject();

    //==============================================================================
    // Hooks, called without the object mutex.

    // After a text value changed (setValueFromGui2 once sent, setStringValueFromMachine).
    virtual void stringValueChanged (const juce::Identifier& id, const juce::String& value);

    // After an integer write from the GUI, the host or the device.
    virtual void valueChanged (const juce::Identifier& id, int value);

    // The editing thread: a value from the GUI or the host was stored and is about
    // to be queued for sending (not called for values from the device); round:
    // the round the write was made in; edit: the number its store took in the
    // model (ValueWord; 0 when its round's device had gone and nothing was stored).
    virtual void editStored (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit);

    // Any thread: the identifier's default; false when it has none.
    virtual bool getDefaultValue (const juce::Identifier& id, int& out) const;

    // Sends one value, written in `round` by the write numbered `edit` (0: none),
    // as a parameter write to the sink, addressed by the object's kind, with the
    // identifier's object id: the sink's answer (failed for the empty identifier,
    // or without a sink). Transmit thread.
    virtual SinkAnswer sendParameterChange (const juce::Identifier& id, int value, WriteStamp round,
                                            ValueWord::Number edit);

    // Sends the identifier's current value (or the whole record that holds it).
    // True when it was handed on for sending. Transmit thread, and the message
    // thread for the immediate send of a text value.
    virtual bool transmitParameter (const juce::Identifier& id) = 0;

    // What became of a text edit handed on to be sent.
    enum class TextEdit
    {
        sent,     // handed on, or held to go out with its record
        failed,   // not handed on
        givenUp   // made for a device whose round has ended: given up and named
    };

    // The message thread: a text edit stored by setValueFromGui2 (its text),
    // made in `round`, is handed on (by default through transmitParameter).
    virtual TextEdit transmitTextEdit (const juce::Identifier& id, const juce::String& text, WriteStamp round);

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
    // sent at once when it differs from the last text sent. False when the
    // identifier has no text value.
    bool setValueFromGui2 (const juce::Identifier& id, const juce::String& text);

    // Any thread (host automation, or the host parameter's message-thread step).
    // De-normalised, stored and queued unless the echo hold is on. When the hold
    // ends, the model's value is sent if it differs from the last value sent, so
    // an edit made during the hold still reaches the device. False when the
    // identifier has no range or the queue was full (the model's value then goes
    // out at the next drain). Takes no lock and makes no heap call, on however
    // many host threads: a host may write on its audio threads.
    bool setValueFromHost (const juce::Identifier& id, float normalised);

    // Worker and job threads. Clamped, stored as current and as last sent, echo
    // hold started; with updateHostParameter the bound host parameter tells the
    // host of the model's value later, on the message thread. Nothing is sent.
    // False when the identifier has no range.
    bool setValueFromMachine (const juce::Identifier& id, int value, bool updateHostParameter);

    // Worker and job threads. Device text decoded, upper-cased, stored as current
    // and as last sent. Nothing is sent. False when the identifier has no text value.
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

    // Tests: `steps` (not owned; null: none) is told of each step of every host
    // write (setValueFromHost), of every GUI write stored here (setValueFromGui
    // with no host parameter) and of the round and the store of every GUI text
    // write (setValueFromGui2) from now on, on the writing thread.
    void watchHostWrites (HostWriteSteps* steps) { hostWriteSteps.store (steps, std::memory_order_release); }

    // How a read of the record that holds this object's values is asked for
    // (the device model's update job): set before the threads start. Unset, no
    // read is asked for.
    void readBackWith (std::function<void()> read) { readBack = std::move (read); }

    // A value the device sent of itself (no read's answer), stored as
    // setValueFromMachine stores it. When a write of the identifier may have
    // crossed it on the wire (SentValues::sentOfItselfMayHaveCrossedAWrite), only a read asked
    // for now tells what the device holds: the record is read again (readBackWith).
    // The device's job thread.
    void setValueSentOfItself (const juce::Identifier& id, int value);

    // Whether a device value of the identifier holds back host writes just now.
    bool isEchoHeld (const juce::Identifier& id) const { return gestures.isHeld (id); }

    // The round every write of this object belongs to: its sink's (one shared by
    // the objects that have no sink).
    WriteRound& writeRound() const { return rounds; }

    //==============================================================================
    // What became of a parameter write handed on to the sink (the I/O processor's
    // thread). Neither takes the object mutex; changeReachedDevice takes answerOrder.

    // It was written on the connection of `device`, carrying the write numbered
    // `edit` (0: none), by the `written`th pass of the I/O processor that wrote
    // changes: while that device is the current round's, it is known to hold the
    // value, and a value from the device stored since that left it before this
    // write came to it (a read's answer whose request may have gone out before
    // it, ReadAnswer, or a value it sent of itself) no longer stands: the model
    // shows the write again while it holds it. The I/O processor's thread.
    void changeReachedDevice (const juce::Identifier& id, int value, std::uint64_t device, ValueWord::Number edit,
                              std::uint64_t written);

    // The write numbered `edit` (ValueWord; 0 when it carries none), of value,
    // made for `device`, was given up: it never reached a device (another device
    // was opened, its device given up, its connection or its round ended, the
    // program ends, or it was dropped as it was kept). It no longer counts as
    // sent (a write of the same value is sent again) and is settled; while the
    // model still holds that very write (with no number: that value), the
    // identifier goes back to the value the device was last known to hold, or to
    // its default when none is known: stored with nothing sent, and the hook
    // told. A newer write the device was taken to hold because of the given-up
    // one goes out after all. Any thread.
    void changeGivenUp (const juce::Identifier& id, int value, std::uint64_t device, ValueWord::Number edit = 0);
    // The same for an edit given up as it was kept; with no number (0), nothing
    // was stored and the model stays as it is.
    void editGivenUp (const juce::Identifier& id, int value, ValueWord::Number edit, std::uint64_t device);

    //==============================================================================
    // Transmission.

    // Starts the transmit thread (high priority); does nothing when it runs.
    void startTransmitThread();

    // Asks the transmit thread to exit, wakes it and waits for it. Records still
    // queued, identifiers whose records found the queue full and writes that
    // wait for room in the sink's queue stay for the next start.
    void stopTransmitThread (int timeoutMs = 5000);
    // Asks the transmit thread to exit and wakes it, without waiting (a stop of
    // several objects asks them all first). Any thread.
    void askTransmitThreadToStop();

    bool isTransmitThreadRunning() const;

    // Any thread: whether writes wait in the update queue, in the drain under way,
    // for room in the sink's queue or as a rate-limited call not yet run, while
    // the transmit thread runs.
    bool hasUpdatesQueued() const;

    // Any thread, as the program ends: the transmit thread runs the rate-limited
    // calls waiting for their turn now, and the echo holds end, so that their
    // records and the host writes they kept back go out with the other queued
    // writes instead of being lost unsaid.
    void sendRateLimitedNow();

    // Runs call at once the first time key is seen; afterwards at most once per
    // delayMs, on the transmit thread, only the latest call of a burst.
    void throttledCall (const std::string& key, std::function<void()> call, std::uint64_t delayMs);

protected:
    // Registers one ranged identifier: value and default, range, description,
    // table row (the first identifier with a row keeps it) and registration order,
    // all under the object mutex.
    void registerValue (const ParameterInfo& info, int defaultValue, Range range);

    // Registration: the identifier's parameter writes carry this data type
    // instead of the object's.
    void useDataType (const juce::Identifier& id, std::uint8_t dataType);

    // Sends a whole record to the sink at once; false without a sink or when
    // it could not be written.
    bool sendRecord (std::uint8_t dataType, int argument, const std::vector<std::uint8_t>& body);
    // Right after a record went out: its place among the writes a read's request
    // is placed against (ParameterSink::recordWritten); 0 without a sink.
    std::uint64_t recordWritten() { return sink != nullptr ? sink->recordWritten() : 0; }

    // Any thread: stores a text as current and as last sent, as a text from the
    // device is stored (without decoding it), then calls the hook. False when
    // the identifier has no text value.
    bool storeTextAsSent (const juce::Identifier& id, const juce::String& text);

    // Any thread: whether value is the identifier's value last sent (or
    // received from the device): a write of it sends nothing.
    bool isLastSent (const juce::Identifier& id, int value) const;

    // Any thread: the write numbered `edit` is settled: the device is owed
    // nothing of it (SentValues::settle).
    void settle (const juce::Identifier& id, ValueWord::Number edit) { sentValues.settle (id, edit); }

    // Any thread: what was last sent to or received from a device is no longer
    // known (another device, or none, takes its place): the next write of each
    // identifier is sent whatever its value, and no write made so far is owed to
    // the device that comes.
    void forgetValuesSent();

    // Any thread: an edit that waited while the model was read (the edit of that
    // number) goes back over the value read, and is queued to be sent; nothing
    // when a newer edit has been stored since (it goes out in its place).
    void resendEdit (const juce::Identifier& id, int value, ValueWord::Number edit);

    // The transmit thread: an edit kept over the end of its round goes out in the
    // open of its device after all (writeOfEndedRound): the model shows it again
    // over a value the open has read, unless a newer edit has been stored since.
    void showResentEdit (const juce::Identifier& id, int value, ValueWord::Number edit);

    // The message thread: a text edit kept for its device goes back over a text
    // that device's read has stored since (not counted as sent).
    void storeTextEdit (const juce::Identifier& id, const juce::String& text);

    // The model's word of a registered identifier (ValueWord): what an edit gate
    // compares a kept edit with. Any thread.
    const ValueWord::Cell& valueWord (const juce::Identifier& id) const { return values.map.find (id)->second; }

    enum class EditTransmission
    {
        sent,      // the value is recorded as sent
        failed,    // named (once per identifier and drain) and settled; the value stays marked as not sent
        notSent,   // nothing went out, and nothing is recorded: the edit waits elsewhere, or goes nowhere
        noRoom,    // the sink's queue was full and the edit stays kept: the write is tried again, in its
                   // own round, until the queue has room
        handedOn   // handed on to go out later with a record: counted as sent, and settled by the
                   // derived class when that record goes out
    };

    // Any thread: whether a record on its way to the device carries the
    // identifier (one waiting for its turn): the device will hold the record's
    // value, so a value of the device's is not stored over it. None by default.
    virtual bool isOnItsWay (const juce::Identifier& id) const;

    // Any thread: an edit held while its record was not read goes back over the
    // value read, counted as sent (the record that carries it goes out next),
    // whatever the device is owed: it is that very edit.
    void putBackHeldEdit (const juce::Identifier& id, int value);

    // Transmit thread: sends one queued edit whose value is not the one last sent:
    // the record's own value as a parameter change, or the identifier's through
    // transmitParameter.
    virtual EditTransmission transmitEdit (const ParameterUpdate& update);

    // Transmit thread (a queued edit), or the message thread (a host write the
    // echo hold kept back): the edit numbered `edit`, made in `round`, found its
    // value the one last sent (or received): nothing is sent.
    virtual void editAlreadySent (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit);

    // Transmit thread: a queued write (a record, or a mark of a full queue) whose
    // round has ended before it was taken. Its writer may have been held up
    // between taking the round and queueing it, and left an edit behind that the
    // rounds since have not seen: it is settled here. True when the write goes out
    // after all, `update` then holding the value and the round it goes out in; by
    // default it goes nowhere.
    virtual bool writeOfEndedRound (ParameterUpdate& update);

    // Transmit thread, at each drain: the edits of writes held up past the end of
    // their round that found an edit of the open device kept in their place, and
    // so were not kept, are named as given up. By default there are none.
    virtual void editsGivenUpAsKept();

private:
    void runTransmitLoop();
    void drainUpdates();
    void transmitUpdate (const ParameterUpdate& update);   // transmit thread
    bool pushUpdate (const ParameterUpdate& update);       // any thread: no lock, no heap call
    // Any thread, no lock, no heap call: a write's value goes into the model, in
    // one compare-and-swap that takes the next edit number, unless its round has
    // ended and the round now is another device's. The number taken; 0: nothing stored.
    ValueWord::Number storeWrite (ValueWord::Cell& cell, int value, WriteStamp round, HostWriteSteps* steps,
                                  const juce::Identifier& id);
    // Any thread, no lock: the value changes and the edit number stays (a device's
    // value, or a put-back), when `keep` accepts the word it replaces. False when it did not.
    template <typename Keep>
    static bool storeKeepingEdit (ValueWord::Cell& cell, int value, Keep&& keep)
    {
        for (auto word = cell.word.load();;)
        {
            if (! keep (word))
                return false;
            if (cell.word.compare_exchange_weak (word, ValueWord::make (value, ValueWord::editOf (word))))
                return true;
        }
    }
    // After a write was given up: the model's newer write, which the device was
    // taken to hold already, goes out after all when the device is no longer
    // known to hold its value. Any thread.
    void sendAgainIfNotOnTheDevice (const juce::Identifier& id, ValueWord::Number givenUp);
    // The device's value of a registered identifier, in the model and counted as
    // sent; no lock, but for a value of a read's answer (ReadAnswer), placed
    // against the writes that reached the device under answerOrder: false, and
    // nothing stored, when a write of it may have reached the device after the
    // read's request.
    bool storeFromDevice (const juce::Identifier& id, int value);
    void wakeTransmitThread();   // any thread: no lock, no heap call
    bool hasTransmitWork() const;
    // Unless a later write has changed it since (it no longer holds `dropped`, or
    // the edit numbered `edit` when that is not 0), the identifier goes back to the
    // device's last known value, or its default.
    void putBack (const juce::Identifier& id, int dropped, ValueWord::Number edit);
    // The message thread: a text edit was given up (transmitTextEdit); the model
    // shows the device's last known text again, or, with none known, what a read
    // has stored.
    void textGivenUp (const juce::Identifier& id);
    void echoHoldEnded (const juce::Identifier& id);               // message thread
    void appendToRegistrationOrder (const juce::Identifier& id);   // caller holds the mutex
    HostParameter* findHostParameter (const juce::Identifier& id) const;

    ParameterSink* const sink;
    const ParameterAddress address;
    WriteRound& rounds;
    std::unordered_map<juce::Identifier, std::uint8_t, IdentifierHash> dataTypes;   // fixed after registration
    mutable std::mutex mutex;
    // Places a read's answer against the writes that reach the device (storeFromDevice,
    // changeReachedDevice): held for a few atomic operations by the job applying an
    // answer and the I/O processor's thread, never by a transmit thread or a host's.
    std::mutex answerOrder;
    std::vector<juce::Identifier> registrationOrder;
    ParameterInfoMap parameterInfos;
    RangeMap ranges;
    ValueMap values;
    StringValueMap stringValues;
    std::unordered_map<juce::Identifier, int, IdentifierHash> defaults;
    std::unordered_map<int, juce::Identifier> tableIndexToId;
    ThrottledCallTable throttledCalls;
    std::atomic<bool> rateLimitEnded { false };       // sendRateLimitedNow: every call runs when added or woken
    std::unique_ptr<InternalThread> transmitThread;   // "MachineDataObject"
    std::atomic<bool> draining { false };             // the transmit thread takes what was queued
    std::unordered_map<juce::Identifier, HostParameter*, IdentifierHash> hostParameters;
    // The value last sent of each identifier, the value its device was last known
    // to hold (received from it, or written on its connection: changeReachedDevice),
    // and the write being handed on, which the I/O thread can drop before this
    // thread counts it as sent (transmitUpdate). No lock.
    SentValues sentValues;
    std::unordered_map<juce::Identifier, juce::String, IdentifierHash> lastTransmittedStrings;
    // Writes of a round that ended or was no open one, refused by the sink in
    // this drain (transmit thread): named in one line at its end.
    std::uint64_t writesOfEndedRounds = 0;
    // The identifiers whose writes failed in this drain, and how many (transmit
    // thread): each named in one line at its end.
    std::vector<std::pair<juce::Identifier, std::uint64_t>> failedSends;
    // The writes the sink's queue had no room for (transmit thread), one per
    // identifier, with the round they were made in: each drain tries them again,
    // and while any waits the transmit thread wakes every roomRetryMs to do so.
    std::vector<ParameterUpdate> waitingForRoom;
    std::vector<ParameterUpdate> triedAgain;   // those the drain under way tries again
    std::atomic<bool> roomAwaited { false };   // waitingForRoom holds a write
    std::uint64_t startedWaitingForRoom = 0;   // identifiers that began to wait in this drain
    static constexpr int roomRetryMs = 5;
    ParameterGestures gestures;
    UpdateQueue<ParameterUpdate, 8192> updates;
    ConsumerWake transmitWake;                        // the writers wake the sleeping transmit thread
    std::atomic<bool> throttledCallAdded { false };   // a call to look at before the next sleep
    std::atomic<HostWriteSteps*> hostWriteSteps { nullptr };
    std::function<void()> readBack;   // readBackWith; fixed before the threads start

    JUCE_DECLARE_NON_COPYABLE (MachineDataObject)
};

#include "model/MachineDataListener.h"

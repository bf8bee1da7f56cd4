#pragma once

// The data object the checker of orders runs: the program's own MachineDataObject
// (its writers' steps, its update queue with its marks, its decider and the model
// it stores into, its transmit pass), with a parameter that goes out by itself and
// a record of an integer and a text, whose transmit loop the world runs one step
// at a time. It reports what it does to the world (Observer), and it and its sink
// are copied, with the world, wherever the search goes two ways.
#include "model/HostParameter.h"
#include "model/MachineDataObject.h"
#include "platform/Clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orders
{
using WriteRule::Number;
using WriteRule::TimeMs;

// The fields, in the decider's order.
constexpr int level = 0;   // goes out by itself
constexpr int depth = 1;   // of the record
constexpr int name = 2;    // of the record: a text
constexpr int numFields = 3;
constexpr int recordIntervalMs = 1000;

// How many news the decider's inbox holds: few, so that news left while a thread
// holds the lock to read fill it.
constexpr std::size_t inboxSize = 2;

// The steps of the code around the rule the checker runs. Each holds in the
// program; switched off, the checker runs its own faulty variant of that step
// (the object's, its sink's or the world's), to find an order of events that
// goes wrong with it.
struct Code
{
    bool wholeTags = true;            // (the decider) a change's tag carries 48 bits of its write's number
    bool everyEventWakes = true;      // (the decider) a batch of events wakes the transmit thread if any of them does
    bool leftNewsTriedAgain = true;   // (the decider) news left in the inbox, the I/O thread tries the lock once more
    bool wholeInbox = true;           // (the decider) a look at the inbox decides every news counted in it
    bool marksKeepNumbers = true;     // (the data object) a write the full queue marked keeps its own number
    bool marksWholeNumbers = true;    // (the data object) a mark's 32 bits of a number are made whole again
    bool marksKeepNewest = true;      // (the data object) a mark keeps the newest of the writes that set it
    bool foreignNotStored = true;     // (the data object) a write of a device another's round took stores nothing
    bool sleepSeesNews = true;        // (the data object) the transmit thread sleeps only with the inbox empty
    bool readAtSend = true;           // (the data object) a record goes out unless the device changed it since
};

// What the object tells the world.
class Observer
{
public:
    virtual ~Observer() = default;
    virtual SinkAnswer parameterChange (int field, int value, WriteStamp round, std::uint64_t tag) = 0;
    virtual MachineDataObject::RecordAnswer record (const WriteRule::Order& order) = 0;
    virtual void takenUp (const WriteRule::Wrote& wrote) = 0;
    virtual void decided (const WriteRule::Order& order) = 0;
    virtual void named (const std::vector<WriteRule::Named>& named) = 0;
    virtual void unsettled (const std::vector<WriteRule::Unsettled>& unsettled) = 0;
    virtual void stored (int field) = 0;     // the model took a value (a write or a decision)
    virtual void hostTold (int field) = 0;   // the host parameter was told of the model's value
    virtual void readAsked() = 0;            // the object asks for a read of its values
};

// The world's clock: it moves only when the world moves it.
class WorldClock final : public Clock
{
public:
    double nowMs() const noexcept override { return static_cast<double> (now); }
    TimeMs now = 10000;
};

// The sink the object's transmit pass hands its orders to: the world's I/O queue
// and connection. Its round keeper is the program's own.
class WorldSink final : public ParameterSink
{
public:
    WorldSink() = default;
    WorldSink (const WorldSink& other) : ParameterSink (other), wholeTags (other.wholeTags) {}

    SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData& data, WriteStamp round,
                                    std::uint64_t tag) override;
    RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp round) override;

    Observer* observer = nullptr;
    const WriteRule::Order* recordOrder = nullptr;   // the record being sent
    bool wholeTags = true;                           // Code::wholeTags: else a tag carries 16 bits of the number
};

class CheckedObject final : public MachineDataObject
{
public:
    static const juce::Identifier& idOf (int field);

    explicit CheckedObject (WorldSink& sink);
    // A copy towards the copied world's sink, clock and observer.
    CheckedObject (const CheckedObject& other, WorldSink& sink, const Clock& clock, Observer& observer);
    ~CheckedObject() override = default;

    void observeBy (Observer& o) { observer = &o; }
    // Before any step: the code it runs (Code), the decider's faults included.
    void runWith (const Code& code);

    // The writers' steps and the transmit pass, as the world takes them.
    using MachineDataObject::beginPass;
    using MachineDataObject::decideText;
    using MachineDataObject::endPass;
    using MachineDataObject::decideLeftNews;
    using MachineDataObject::hasNewsLeft;
    using MachineDataObject::hasTransmitWork;
    using MachineDataObject::IntegerWrite;
    using MachineDataObject::numberWrite;
    using MachineDataObject::passStep;
    using MachineDataObject::pollStep;
    using MachineDataObject::QueuedPoll;
    using MachineDataObject::stampText;
    using MachineDataObject::stampWrite;
    using MachineDataObject::TextWrite;
    using MachineDataObject::fieldOf;
    // The program's steps, or the faulty variants the code switched off asks for.
    void storeWrite (const IntegerWrite& write);
    bool queueWrite (const IntegerWrite& write);
    bool leaveNews (const WriteDecider::News& news);
    // A write in a writer's hand, copied with the world: it goes on to this
    // object's model word, not to the one of the object it was stamped by.
    void adopt (IntegerWrite& write) const;

    // The model's number of a field's word, and how many numbers its writes have taken.
    Number modelNumber (int field) const;
    Number numbersTaken (int field) const;
    // Weeks of writes: the field's writes take numbers from `taken` + 1 on.
    void numbersTakenSoFar (int field, Number taken);

    RecordAnswer sendRecordOrder (const WriteRule::Order& order) override;

protected:
    std::optional<WriteRule::Wrote> writeOfMark (const Queue::Marked& marked) const override;
    void editsNamed (const std::vector<WriteRule::Named>& named) override;
    void writesFailed (const std::vector<WriteRule::Named>& failed) override;
    void crossingsUnsettled (const std::vector<WriteRule::Unsettled>& unsettled) override;
    void writeTakenUp (const WriteRule::Wrote& wrote) override;
    void orderDecided (const WriteRule::Order& order) override;
    void valueChanged (const juce::Identifier& id, int value) override;
    void stringValueChanged (const juce::Identifier& id, const juce::String& value) override;

private:
    struct HostView final : HostParameter
    {
        void setValueNotifyingHostFromAnyThread (float) override {}
        void notifyHostOfCurrentValue() override { owner->observer->hostTold (field); }
        CheckedObject* owner = nullptr;
        int field = level;
    };
    void bindHostViews();

    WorldSink& sink;
    Observer* observer = nullptr;
    Code code;
    HostView hostLevel, hostDepth;
    int record = -1;
};
}   // namespace orders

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

#include <cstdint>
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
    WorldSink (const WorldSink& other) : ParameterSink (other) {}

    SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData& data, WriteStamp round,
                                    std::uint64_t tag) override;
    RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp round) override;

    Observer* observer = nullptr;
    const WriteRule::Order* recordOrder = nullptr;   // the record being sent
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

    // The writers' steps and the transmit pass, as the world takes them.
    using MachineDataObject::beginPass;
    using MachineDataObject::decideText;
    using MachineDataObject::endPass;
    using MachineDataObject::decideLeftNews;
    using MachineDataObject::hasNewsLeft;
    using MachineDataObject::hasTransmitWork;
    using MachineDataObject::isTakingUp;
    using MachineDataObject::leaveNews;
    using MachineDataObject::IntegerWrite;
    using MachineDataObject::numberWrite;
    using MachineDataObject::passStep;
    using MachineDataObject::queueWrite;
    using MachineDataObject::stampText;
    using MachineDataObject::stampWrite;
    using MachineDataObject::storeWrite;
    using MachineDataObject::TextWrite;
    using MachineDataObject::fieldOf;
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
    HostView hostLevel, hostDepth;
    int record = -1;
};
}   // namespace orders

#include "CheckedObject.h"

namespace orders
{
SinkAnswer WorldSink::pushParameterChange (std::uint8_t, int, const FhAsyncParamData& data, WriteStamp round,
                                           std::uint64_t tag)
{
    return observer->parameterChange (WriteDecider::fieldOfTag (tag), data.value, round, tag);
}

ParameterSink::RecordWritten WorldSink::sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp)
{
    const auto answer = observer->record (*recordOrder);
    return { answer.answer, answer.place };
}

const juce::Identifier& CheckedObject::idOf (int field)
{
    static const juce::Identifier ids[] = { "Orders_Level", "Orders_Depth", "Orders_Name" };
    return ids[field];
}

CheckedObject::CheckedObject (WorldSink& s) : MachineDataObject (&s, {}, TransmitBy::hand, 2), sink (s)
{
    ParameterInfo info;
    info.id = idOf (level);
    info.objectId = 1;
    registerValue (info, 0, { 0, 1000 });
    info.id = idOf (depth);
    info.objectId = 2;
    registerValue (info, 0, { 0, 1000 });
    addStringParameter (idOf (name), "");
    record = addRecord (recordIntervalMs);
    putInRecord (idOf (depth), record);
    putInRecord (idOf (name), record);
    bindHostViews();
}

CheckedObject::CheckedObject (const CheckedObject& other, WorldSink& s, const Clock& clock, Observer& o)
    : MachineDataObject (other, &s), sink (s), observer (&o), record (other.record)
{
    setClock (clock);
    bindHostViews();
}

void CheckedObject::bindHostViews()
{
    hostLevel.owner = this;
    hostLevel.field = level;
    hostDepth.owner = this;
    hostDepth.field = depth;
    addHostParameter (idOf (level), &hostLevel);
    addHostParameter (idOf (depth), &hostDepth);
}

Number CheckedObject::modelNumber (int field) const
{
    const auto& cell = valueWord (idOf (field));
    return cell.numberOf (cell.word.load());
}

Number CheckedObject::numbersTaken (int field) const
{
    return valueWord (idOf (field)).taken.load();
}

void CheckedObject::numbersTakenSoFar (int field, Number taken)
{
    const_cast<ValueWord::Cell&> (valueWord (idOf (field))).taken.store (taken);
}

MachineDataObject::RecordAnswer CheckedObject::sendRecordOrder (const WriteRule::Order& order)
{
    sink.recordOrder = &order;
    const auto answer = sendRecord (0, 0, {}, order.round);
    sink.recordOrder = nullptr;
    return answer;
}

void CheckedObject::editsNamed (const std::vector<WriteRule::Named>& named)
{
    observer->named (named);
}

void CheckedObject::writesFailed (const std::vector<WriteRule::Named>& failed)
{
    observer->named (failed);
    MachineDataObject::writesFailed (failed);
}

void CheckedObject::crossingsUnsettled (const std::vector<WriteRule::Unsettled>& unsettled)
{
    observer->unsettled (unsettled);
}

void CheckedObject::writeTakenUp (const WriteRule::Wrote& wrote)
{
    observer->takenUp (wrote);
}

void CheckedObject::orderDecided (const WriteRule::Order& order)
{
    observer->decided (order);
}

void CheckedObject::valueChanged (const juce::Identifier& id, int)
{
    observer->stored (fieldOf (id));
}

void CheckedObject::stringValueChanged (const juce::Identifier& id, const juce::String&)
{
    observer->stored (fieldOf (id));
}
}   // namespace orders

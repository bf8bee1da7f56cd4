/*
 * Runs the program's data object under the search's control, reporting its acts to the Observer
 * and swapping in a faulty variant of a step wherever a Code flag is off. Parameter changes and
 * records leave through WorldSink, which asks the Observer for the answer in place of a real
 * queue. An observer has to be set before any step, since the reports call it unchecked, and
 * runWith has to come before the steps it should affect.
 */
#include "CheckedObject.h"

#include "model/ValueWord.h"

namespace orders
{
SinkAnswer WorldSink::pushParameterChange (std::uint8_t, int, const FhAsyncParamData& data, WriteStamp round,
                                           std::uint64_t tag)
{
    // Keeps the field in the top 16 bits but only the low 16 of the number: number 65537 (0x10001)
    // goes on as 1, the same as write 1 of that field.
    if (! wholeTags)
        tag = (tag >> 48) << 48 | (tag & 0xFFFF);
    return observer->parameterChange (WriteDecider::fieldOfTag (tag), data.value, round, tag);
}

ParameterSink::RecordWritten WorldSink::sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp)
{
    // The byte arguments are ignored; the record's content comes through recordOrder, which
    // sendRecordOrder sets for the length of the send and which must not be null here.
    const auto answer = observer->record (*recordOrder);
    return { answer.answer, answer.place };
}

const juce::Identifier& CheckedObject::idOf (int field)
{
    // Indexed by level, depth and name, so the order must match those constants.
    static const juce::Identifier ids[] = { "Orders_Level", "Orders_Depth", "Orders_Name" };
    return ids[field];
}

CheckedObject::CheckedObject (WorldSink& s) : MachineDataObject (&s, {}, TransmitBy::hand, 2, inboxSize), sink (s)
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
    // Only the two integers get host views; the text has none.
    bindHostViews();
}

CheckedObject::CheckedObject (const CheckedObject& other, WorldSink& s, const Clock& clock, Observer& o)
    : MachineDataObject (other, &s), sink (s), observer (&o), code (other.code), record (other.record)
{
    setClock (clock);
    // The views hold a pointer to their owner, so the copy binds its own; otherwise the host would
    // be told through the object copied from.
    bindHostViews();
}

void CheckedObject::runWith (const Code& c)
{
    code = c;
    sink.wholeTags = c.wholeTags;
    // Code flags are true where a step holds, fault flags where it is broken, hence the negations.
    WriteDecider::Faults faults;
    faults.lastEventWakes = ! c.everyEventWakes;
    faults.oneNewsALook = ! c.wholeInbox;
    writeDecider().switchIn (faults);
}

void CheckedObject::storeWrite (const IntegerWrite& write)
{
    if (code.foreignNotStored)
    {
        MachineDataObject::storeWrite (write);
        return;
    }
    // Faulty: a write made for a device another's round has taken since stores as any other.
    auto& cell = *write.cell;
    // A failed exchange reloads `before`, so the loop ends once the cell holds this number or a
    // newer one: write 5 replaces 4 but gives way to 6.
    for (auto before = write.seen; cell.numberOf (before) < write.update.edit;)
        if (cell.word.compare_exchange_weak (before, ValueWord::make (write.update.value, write.update.edit)))
            return;
}

bool CheckedObject::queueWrite (const IntegerWrite& write)
{
    // Faulty: a write that finds the ring full leaves its identifier's mark to the older write that set it.
    const bool foreign = writeRound().current().deviceIndex() != write.update.round.deviceIndex();
    if (! code.marksKeepNewest && updateQueue().isFull() && updateQueue().isMarked (write.update.id, foreign))
        return false;
    return MachineDataObject::queueWrite (write);
}

bool CheckedObject::leaveNews (const WriteDecider::News& news)
{
    // Faulty: the news is left in the inbox and the transmit thread is not told.
    if (! code.sleepSeesNews && writeDecider().leaveNews (news))
        return true;
    return MachineDataObject::leaveNews (news);
}

std::optional<WriteRule::Wrote> CheckedObject::writeOfMark (const Queue::Marked& marked) const
{
    auto wrote = MachineDataObject::writeOfMark (marked);
    // Faulty: the mark's 32 bits taken for the whole number; a foreign mark's number lost.
    if (wrote && ! code.marksWholeNumbers)
        wrote->write.number = marked.edit;
    // Comes after the 32-bit cut so that a foreign mark ends at 0 whichever flags are off; the
    // world then looks the write up by its value.
    if (wrote && marked.foreign && ! code.marksKeepNumbers)
        wrote->write.number = 0;
    return wrote;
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

void CheckedObject::adopt (IntegerWrite& write) const
{
    // Stamps again only to find this object's cell; the write's round, number and what it saw stay
    // as they were. A write without a cell, such as a text's, is left alone.
    if (write.cell != nullptr)
        write.cell = stampWrite (write.update.id, write.update.value, write.update.sendAsParameterChange).cell;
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
    // valueWord gives read access only; the cell belongs to this object, which is not const here.
    const_cast<ValueWord::Cell&> (valueWord (idOf (field))).taken.store (taken);
}

MachineDataObject::RecordAnswer CheckedObject::sendRecordOrder (const WriteRule::Order& order)
{
    // Lent to the sink for this call only, and cleared below so that no pointer to a finished
    // order remains.
    sink.recordOrder = &order;
    RecordAnswer answer;
    if (code.readAtSend)
        answer = sendRecord (order, 0, 0, {});
    else
    {
        // Faulty: written whatever the device named of the record since the order was decided.
        const auto written = sink.sendRecordWrite (0, 0, nullptr, 0, order.round);
        answer = { written.answer, written.place, false };
    }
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

#include "model/MachineDataObject.h"

#include "engine/ParameterSink.h"
#include "foundation/InternalThread.h"
#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"
#include "model/DeviceText.h"
#include "model/HostParameter.h"
#include "model/NoSinkRound.h"
#include "model/ReadAnswer.h"
#include "platform/Clock.h"
#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
std::string textOf (const juce::Identifier& id)
{
    return id.toString().toStdString();
}

int clampToRange (int value, const MachineDataObject::Range& range)
{
    if (value > range.max)
        return range.max;
    if (value < range.min)
        return range.min;
    return value;
}

WriteRule::Outcome outcomeOf (SinkAnswer answer, bool record)
{
    switch (answer)
    {
        case SinkAnswer::sent: return record ? WriteRule::Outcome::written : WriteRule::Outcome::queued;
        case SinkAnswer::roundEnded: return WriteRule::Outcome::roundEnded;
        case SinkAnswer::noRoom: return WriteRule::Outcome::noRoom;
        case SinkAnswer::failed: break;
    }
    return WriteRule::Outcome::failed;
}
}   // namespace

MachineDataObject::MachineDataObject() : MachineDataObject (nullptr, ParameterAddress {})
{
}

MachineDataObject::MachineDataObject (ParameterSink* sinkToUse, ParameterAddress addressToUse, TransmitBy by,
                                      std::size_t queueSize, std::size_t inboxSize)
    : sink (sinkToUse),
      address (addressToUse),
      rounds (sinkToUse != nullptr ? sinkToUse->writeRound() : noSinkRound()),
      transmitBy (by),
      decider ([this] (const WriteRule::Store& store) { return storeDecided (store); }, inboxSize),
      clock (&Clock::system()),
      transmitThread (std::make_unique<InternalThread> ("MachineDataObject", [this] { runTransmitLoop(); })),
      updates (queueSize)
{
}

MachineDataObject::MachineDataObject (const MachineDataObject& other, ParameterSink* sinkToUse)
    : sink (sinkToUse),
      address (other.address),
      rounds (sinkToUse != nullptr ? sinkToUse->writeRound() : noSinkRound()),
      transmitBy (other.transmitBy),
      dataTypes (other.dataTypes),
      registrationOrder (other.registrationOrder),
      parameterInfos (other.parameterInfos),
      ranges (other.ranges),
      stringValues (other.stringValues),
      defaults (other.defaults),
      tableIndexToId (other.tableIndexToId),
      fields (other.fields),
      fieldIds (other.fieldIds),
      fieldRecords (other.fieldRecords),
      decider (other.decider, [this] (const WriteRule::Store& store) { return storeDecided (store); }),
      clock (other.clock.load()),
      transmitThread (std::make_unique<InternalThread> ("MachineDataObject", [this] { runTransmitLoop(); })),
      runningByHand (other.runningByHand.load()),
      draining (other.draining.load()),
      passesEnded (other.passesEnded.load()),
      failedSends (other.failedSends),
      waitingForRoom (other.waitingForRoom),
      startedWaitingForRoom (other.startedWaitingForRoom),
      pass (other.pass),
      updates (other.updates),
      decisionMade (other.decisionMade.load())
{
    jassert (transmitBy == TransmitBy::hand);
    for (const auto& [id, cell] : other.values.map)
    {
        auto& mine = values.map[id];
        mine.word.store (cell.word.load());
        mine.taken.store (cell.taken.load());
    }
}

MachineDataObject::~MachineDataObject()
{
    // Derived classes stop the thread first; this only covers a thread that
    // never ran a send operation of a destroyed derived part.
    stopTransmitThread();
}

SinkAnswer MachineDataObject::sendParameterChange (const juce::Identifier& id, int value, WriteStamp round,
                                                   std::uint64_t tag)
{
    if (id.isNull() || sink == nullptr)
        return SinkAnswer::failed;
    const auto* info = parameterInfos.find (id);
    const int index = ! address.indexIsTrack ? address.index : info != nullptr && info->track >= 0 ? info->track : 0;
    const auto dataType = dataTypes.find (id);
    const FhAsyncParamData data { static_cast<std::uint16_t> (index),
                                  static_cast<std::uint16_t> (info != nullptr ? info->objectId : 0),
                                  static_cast<std::uint16_t> (value) };
    return sink->pushParameterChange (dataType != dataTypes.end() ? dataType->second : address.dataType,
                                      address.argument, data, round, tag);
}

MachineDataObject::RecordAnswer MachineDataObject::sendRecordOrder (const WriteRule::Order&)
{
    return {};
}

void MachineDataObject::useDataType (const juce::Identifier& id, std::uint8_t dataType)
{
    dataTypes[id] = dataType;
}

MachineDataObject::RecordAnswer MachineDataObject::sendRecord (const WriteRule::Order& order, std::uint8_t dataType,
                                                               int argument, const std::vector<std::uint8_t>& body)
{
    if (sink == nullptr)
        return {};
    if (! decider.isRecordAsDecided (order))
        return { SinkAnswer::failed, 0, true };
    const auto written = sink->sendRecordWrite (dataType, argument, body.data(), static_cast<int> (body.size()),
                                                order.round);
    return { written.answer, written.place, false };
}

void MachineDataObject::stringValueChanged (const juce::Identifier&, const juce::String&)
{
}
void MachineDataObject::valueChanged (const juce::Identifier&, int)
{
}

bool MachineDataObject::getDefaultValue (const juce::Identifier& id, int& out) const
{
    auto it = defaults.find (id);
    if (it == defaults.end())
        return false;
    out = it->second;
    return true;
}

//==============================================================================
void MachineDataObject::appendToRegistrationOrder (const juce::Identifier& id)
{
    // An identifier registered twice keeps its first place: host parameters and
    // other ordered walks see it once.
    if (std::find (registrationOrder.begin(), registrationOrder.end(), id) == registrationOrder.end())
        registrationOrder.push_back (id);
}

int MachineDataObject::addField (const juce::Identifier& id, const FieldValue& initial)
{
    if (const auto known = fields.find (id); known != fields.end())
        return known->second;
    const auto field = decider.addField (-1, initial);
    fields.emplace (id, field);
    fieldIds.push_back (id);
    fieldRecords.push_back (-1);
    return field;
}

int MachineDataObject::fieldOf (const juce::Identifier& id) const
{
    const auto it = fields.find (id);
    return it != fields.end() ? it->second : -1;
}

void MachineDataObject::addParameter (const juce::Identifier& id)
{
    const std::lock_guard<std::mutex> lock (mutex);
    values.map.try_emplace (id).first->second.word.store (ValueWord::make (0, 0));
    ParameterInfo info;
    info.id = id;
    parameterInfos.map.try_emplace (id, info);
    appendToRegistrationOrder (id);
    updates.addIdentifier (id);
    addField (id, FieldValue::of (0));
}

void MachineDataObject::addStringParameter (const juce::Identifier& id, const std::string& initial)
{
    const std::lock_guard<std::mutex> lock (mutex);
    stringValues.map[id] = juce::String (initial);
    ParameterInfo info;
    info.id = id;
    parameterInfos.map.try_emplace (id, info);
    appendToRegistrationOrder (id);
    addField (id, FieldValue::of (juce::String (initial)));
}

void MachineDataObject::addHostParameter (const juce::Identifier& id, HostParameter* parameter)
{
    const std::lock_guard<std::mutex> lock (mutex);
    hostParameters.try_emplace (id, parameter);
}

void MachineDataObject::registerValue (const ParameterInfo& info, int defaultValue, Range range)
{
    const std::lock_guard<std::mutex> lock (mutex);
    values.map.try_emplace (info.id).first->second.word.store (ValueWord::make (defaultValue, 0));
    parameterInfos.map.insert_or_assign (info.id, info);
    defaults[info.id] = defaultValue;
    ranges.map[info.id] = range;
    tableIndexToId.try_emplace (info.tableIndex, info.id);
    appendToRegistrationOrder (info.id);
    updates.addIdentifier (info.id);
    addField (info.id, FieldValue::of (defaultValue));
}

int MachineDataObject::addRecord (std::uint64_t intervalMs)
{
    return decider.addRecord (static_cast<WriteRule::TimeMs> (intervalMs));
}

void MachineDataObject::putInRecord (const juce::Identifier& id, int record)
{
    if (const auto field = fieldOf (id); field >= 0)
    {
        decider.putInRecord (field, record);
        fieldRecords[static_cast<std::size_t> (field)] = record;
    }
}

void MachineDataObject::setClock (const Clock& newClock)
{
    clock.store (&newClock);
}

WriteRule::TimeMs MachineDataObject::nowMs() const
{
    return static_cast<WriteRule::TimeMs> (std::floor (clock.load()->nowMs()));
}

//==============================================================================
HostParameter* MachineDataObject::findHostParameter (const juce::Identifier& id) const
{
    auto it = hostParameters.find (id);
    return it != hostParameters.end() ? it->second : nullptr;
}

bool MachineDataObject::setValueFromGui (const juce::Identifier& id, int value)
{
    if (! values.contains (id))
    {
        FH_LOG (spdlog::level::debug, "MachineDataObject::setValueFromGui: unknown id {} ignored.", textOf (id));
        return false;
    }

    if (auto* parameter = findHostParameter (id))
    {
        const auto* range = ranges.find (id);
        if (range == nullptr)
        {
            FH_LOG (spdlog::level::err, "Could not get range for id {}.", textOf (id));
            return false;
        }

        value = clampToRange (value, *range);
        if ((float) (range->max - range->min) <= 0.0f)
            return false;

        // On the message thread this comes straight back through setValueFromHost.
        parameter->setValueNotifyingHostFromAnyThread ((float) (value - range->min)
                                                       / (float) (range->max - range->min));
    }
    else
    {
        // Within the range the device parameter table gives, as through a host parameter.
        if (const auto* range = ranges.find (id))
            value = clampToRange (value, *range);
        auto* const steps = hostWriteSteps.load (std::memory_order_acquire);
        auto write = stampWrite (id, value, false);
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::stamped, id);
        numberWrite (write);
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::numbered, id);
        storeWrite (write);
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::stored, id);
        queueWrite (write);
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::queued, id);
        wakeTransmitThread();
    }

    valueChanged (id, value);
    return true;
}

bool MachineDataObject::setValueFromHost (const juce::Identifier& id, float normalised)
{
    const auto* range = ranges.find (id);
    auto valueIt = values.map.find (id);
    if (range == nullptr || valueIt == values.map.end())
    {
        FH_LOG (spdlog::level::debug, "MachineDataObject::setValueFromHost: id {} has no range.", textOf (id));
        return false;
    }

    normalised = juce::jlimit (0.0f, 1.0f, normalised);
    const int value = range->min + (int) std::lround ((float) (range->max - range->min) * normalised);

    auto* const steps = hostWriteSteps.load (std::memory_order_acquire);
    // The write belongs to the round current as it is made (one lock-free load):
    // its device. The decider takes it up in its number's order, whatever this
    // thread is held up by after it stored.
    auto write = stampWrite (id, value, true);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stamped, id);
    numberWrite (write);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::numbered, id);
    storeWrite (write);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stored, id);
    const bool result = queueWrite (write);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::queued, id);
    wakeTransmitThread();
    valueChanged (id, value);
    return result;
}

MachineDataObject::IntegerWrite MachineDataObject::stampWrite (const juce::Identifier& id, int value, bool host) const
{
    IntegerWrite write;
    write.update.id = id;
    write.update.value = value;
    write.update.sendAsParameterChange = host;
    write.update.round = rounds.current();
    write.cell = &const_cast<ValueWord::Cell&> (valueWord (id));
    return write;
}

void MachineDataObject::numberWrite (IntegerWrite& write)
{
    // The number first: the writes of the parameter are ordered by it.
    write.update.edit = write.cell->taken.fetch_add (1) + 1;
    write.seen = write.cell->word.load();
}

void MachineDataObject::storeWrite (const IntegerWrite& write)
{
    // A write with a later number that stored already, or a decision placed after
    // this number was taken (a change of the device), keeps this one out of the
    // model: the decider takes it up as the older. One made for a device whose
    // round another device's has taken since stores nothing: the model is that
    // device's (the decider names it). One compare-and-swap: no lock, no heap call.
    auto& cell = *write.cell;
    const auto edit = write.update.edit;
    for (auto before = write.seen;;)
    {
        if (cell.numberOf (before) >= edit || isForeign (write.update.round))
            return;
        if (cell.word.compare_exchange_weak (before, ValueWord::make (write.update.value, edit)))
            return;
    }
}

bool MachineDataObject::queueWrite (const IntegerWrite& write)
{
    // A host's audio thread may be the caller: a full queue marks the identifier,
    // and the transmit thread takes up the model's value instead.
    return updates.push (write.update, isForeign (write.update.round));
}

std::optional<WriteRule::Answer> MachineDataObject::answerOf (const FieldValue& value, int field) const
{
    const auto placed = ReadAnswer::placement();
    if (! placed.has_value())
        return std::nullopt;
    WriteRule::Answer answer;
    answer.value = value;
    answer.place = placed->writtenBefore;
    answer.ownBefore = placed->ownValuesBefore;
    if (! value.isText())
        answer.taken = valueWord (idOfField (field)).taken.load();
    return answer;
}

bool MachineDataObject::setValueFromMachine (const juce::Identifier& id, int value, bool updateHostParameter)
{
    const auto* range = ranges.find (id);
    const auto field = fieldOf (id);
    if (range == nullptr || field < 0 || ! values.contains (id))
        return false;

    value = clampToRange (value, *range);
    const auto fieldValue = FieldValue::of (value);
    if (const auto answer = answerOf (fieldValue, field))
        carryOut (decider.apply (WriteRule::Answered { field, *answer }, nowMs()));   // the rule says who hears
    else
        carryOut (decider.apply (
            WriteRule::SentOfItself { field, fieldValue, 0, valueWord (id).taken.load(), updateHostParameter },
            nowMs()));
    return true;
}

void MachineDataObject::setValueSentOfItself (const juce::Identifier& id, int value, std::uint64_t sequence,
                                              bool tellHost)
{
    const auto* range = ranges.find (id);
    const auto field = fieldOf (id);
    if (range == nullptr || field < 0 || ! values.contains (id))
        return;
    value = clampToRange (value, *range);
    carryOut (decider.apply (
        WriteRule::SentOfItself { field, FieldValue::of (value), sequence, valueWord (id).taken.load(), tellHost },
        nowMs()));
}

bool MachineDataObject::setValueFromGui2 (const juce::Identifier& id, const juce::String& text)
{
    FH_LOG (spdlog::level::debug, "MachineDataObject::setValueFromGui2: ID={}, stringValue={}", textOf (id),
            text.toStdString());

    const auto field = fieldOf (id);
    if (! stringValues.contains (id) || field < 0)
    {
        FH_LOG (spdlog::level::debug, "MachineDataObject::setValueFromGui2: unknown id {} ignored.", textOf (id));
        return false;
    }

    auto value = text.length() > maxStringLength ? text.substring (0, maxStringLength) : text;
    value = value.toUpperCase();

    auto* const steps = hostWriteSteps.load (std::memory_order_acquire);
    // The edit is its round's device's, whatever this thread waits for.
    const auto write = stampText (field, value);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stamped, id);
    decideText (write);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stored, id);
    return true;
}

MachineDataObject::TextWrite MachineDataObject::stampText (int field, const juce::String& text) const
{
    TextWrite write;
    write.field = field;
    write.write.value = FieldValue::of (text);
    write.write.round = rounds.current();
    return write;
}

void MachineDataObject::decideText (const TextWrite& write)
{
    // Taken up at once: numbered as the decider takes it up.
    const WriteRule::Wrote wrote { write.field, write.write };
    writeTakenUp (wrote);
    carryOut (decider.apply (wrote, nowMs()));
}

bool MachineDataObject::setStringValueFromMachine (const juce::Identifier& id, const std::string& deviceBytes)
{
    const auto field = fieldOf (id);
    if (! stringValues.contains (id) || field < 0)
    {
        FH_LOG (spdlog::level::debug, "MachineDataObject::setStringValueFromMachine: unknown id {} ignored.",
                textOf (id));
        return false;
    }

    const auto text = FieldValue::of (decodeDeviceText (deviceBytes).toUpperCase());
    if (const auto answer = answerOf (text, field))
        carryOut (decider.apply (WriteRule::Answered { field, *answer }, nowMs()));
    else
        carryOut (decider.apply (WriteRule::SentOfItself { field, text, 0, 0, false }, nowMs()));
    return true;
}

bool MachineDataObject::isEchoHeld (const juce::Identifier& id) const
{
    const auto field = fieldOf (id);
    return field >= 0 && decider.isHeld (field, nowMs());
}

//==============================================================================
bool MachineDataObject::storeDecided (const WriteRule::Store& store)
{
    const auto& id = idOfField (store.field);
    if (store.value.isText())
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto it = stringValues.map.find (id);
        if (it == stringValues.map.end() || it->second == store.value.asText())
            return false;   // nothing changes: nobody is told
        it->second = store.value.asText();
        return true;
    }
    const auto found = values.map.find (id);
    if (found == values.map.end())
        return false;
    auto& cell = found->second;
    // A write numbered after the decision's guard is in the model: the decider
    // takes it up in its turn, and decides it then.
    for (auto word = cell.word.load();;)
    {
        if (cell.numberOf (word) > store.guard)
            return false;
        if (cell.word.compare_exchange_weak (word, ValueWord::make (store.value.asInt(), store.guard)))
            return true;
    }
}

void MachineDataObject::decide (const WriteRule::Event& event)
{
    carryOut (decider.apply (event, nowMs()));
}

void MachineDataObject::carryOut (WriteDecider::Decided decided, std::vector<WriteRule::Named>* named)
{
    auto& actions = decided.actions;
    for (std::size_t i = 0; i < actions.stores.size(); ++i)
    {
        if (! decided.stored[i])
            continue;
        const auto& store = actions.stores[i];
        const auto& id = idOfField (store.field);
        if (store.value.isText())
        {
            stringValueChanged (id, store.value.asText());
            continue;
        }
        if (store.tellHost)
            if (auto* parameter = findHostParameter (id))
                if (const auto* range = ranges.find (id); range != nullptr && range->max > range->min)
                    parameter->notifyHostOfCurrentValue();
        valueChanged (id, store.value.asInt());
    }
    if (! actions.reads.empty() && readBack)
        readBack();
    if (! actions.unsettled.empty())
        crossingsUnsettled (actions.unsettled);
    if (! actions.named.empty())
    {
        std::vector<WriteRule::Named> failed, others;
        for (auto& n : actions.named)
            (n.why == WriteRule::Why::failed ? failed : others).push_back (std::move (n));
        if (! failed.empty())
            writesFailed (failed);
        if (! others.empty())
        {
            if (named != nullptr)
                named->insert (named->end(), others.begin(), others.end());
            else
                editsNamed (others);
        }
    }
    if (actions.wake)
        lookAtTheDecisions();
}

void MachineDataObject::crossingsUnsettled (const std::vector<WriteRule::Unsettled>& unsettled)
{
    for (const auto& u : unsettled)
        FH_LOG (spdlog::level::warn,
                "MachineDataObject: the read that was to tell the device's value {} of {} from the edit {} failed; "
                "it is asked again",
                u.device.describe(), textOf (idOfField (u.field)), u.write.describe());
}

void MachineDataObject::writesFailed (const std::vector<WriteRule::Named>& failed)
{
    // Named once per identifier and pass of the transmit thread: a host writing
    // faster than the sink takes its writes fails many in a row.
    for (const auto& n : failed)
    {
        const auto& id = idOfField (n.field);
        auto seen = std::find_if (failedSends.begin(), failedSends.end(),
                                  [&] (const auto& f) { return f.first == id; });
        if (seen == failedSends.end())
            failedSends.emplace_back (id, 1);
        else
            ++seen->second;
    }
}

void MachineDataObject::editsNamed (const std::vector<WriteRule::Named>& named)
{
    for (const auto& n : named)
        FH_LOG (spdlog::level::warn, "MachineDataObject: the edit {} = {} never reaches its device",
                textOf (idOfField (n.field)), n.value.describe());
}

//==============================================================================
void MachineDataObject::changeReachedDevice (std::uint64_t tag, int value, WriteStamp round, std::uint64_t place)
{
    takeNews ({ true, tag, value, round, place });
}

void MachineDataObject::changeGivenUp (std::uint64_t tag, int value, WriteStamp round)
{
    takeNews ({ false, tag, value, round, 0 });
}

void MachineDataObject::takeNews (const WriteDecider::News& news)
{
    if (auto decided = decider.tryNews (news, nowMs()))
        carryOut (std::move (*decided));
    else if (leaveNews (news))
        decideLeftNews();
}

bool MachineDataObject::leaveNews (const WriteDecider::News& news)
{
    if (! decider.leaveNews (news))
    {
        // The inbox is full: the news waits its turn for the lock.
        carryOut (decider.applyNews (news, nowMs()));
        return false;
    }
    // A holder that decides decides it as it lets go; one that only reads does
    // not, and the transmit thread, told of it, does not sleep before its pass
    // has decided it.
    lookAtTheDecisions();
    return true;
}

std::vector<WriteRule::Named> MachineDataObject::opened (WriteStamp round)
{
    std::vector<WriteRule::Named> named;
    takeUpBeforeAnEvent (named);
    carryOut (decider.apply (WriteRule::RoundBegins { round, numbersTaken() }, nowMs()), &named);
    return named;
}

std::vector<WriteRule::Named> MachineDataObject::closed (WriteStamp round)
{
    return opened (round);
}

std::vector<WriteRule::Named> MachineDataObject::givenUp (WriteStamp round)
{
    return opened (round);
}

void MachineDataObject::takeUpBeforeAnEvent (std::vector<WriteRule::Named>& named)
{
    // With the transmit thread stopped (the device closed), the writes queued
    // meanwhile are taken up here, before the event: they belong to the rounds
    // before it, and what it names of them is named with the rest.
    if (! isTransmitThreadRunning())
        takeUpQueued (nowMs(), TakeUp::andTell, named);
}

std::vector<WriteRule::Number> MachineDataObject::numbersTaken() const
{
    std::vector<WriteRule::Number> taken (fieldIds.size(), 0);
    for (std::size_t i = 0; i < fieldIds.size(); ++i)
        if (const auto cell = values.map.find (fieldIds[i]); cell != values.map.end())
            taken[i] = cell->second.taken.load();
    return taken;
}

void MachineDataObject::modelRead()
{
    decide (WriteRule::ModelRead {});
}

void MachineDataObject::recordRead (int record)
{
    decide (WriteRule::RecordRead { record });
}

void MachineDataObject::recordNotRead (int record)
{
    decide (WriteRule::RecordNotRead { record });
}

void MachineDataObject::readFailed()
{
    decide (WriteRule::ReadFailed {});
}

std::vector<WriteRule::Named> MachineDataObject::dropAll()
{
    // The queue has one consumer: the transmit thread, which has stopped by now.
    jassert (! isTransmitThreadRunning());
    // At the end nobody is told: the host parameters and the hooks' owners may be gone.
    const auto now = nowMs();
    std::vector<WriteRule::Named> named;
    takeUpQueued (now, TakeUp::quietly, named);
    const auto decided = decider.apply (WriteRule::DropAll {}, now);
    named.insert (named.end(), decided.actions.named.begin(), decided.actions.named.end());
    return named;
}

//==============================================================================
bool MachineDataObject::getValue (const juce::Identifier& id, int& out) const
{
    return values.get (id, out);
}

bool MachineDataObject::getStringValue (const juce::Identifier& id, juce::String& out) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (const auto* text = stringValues.find (id))
    {
        out = *text;
        return true;
    }
    return false;
}

bool MachineDataObject::getRange (const juce::Identifier& id, int& min, int& max) const
{
    if (const auto* range = ranges.find (id))
    {
        min = range->min;
        max = range->max;
        return true;
    }
    return false;
}

bool MachineDataObject::getNormalisedValue (const juce::Identifier& id, float& out) const
{
    const auto* range = ranges.find (id);
    if (range == nullptr || range->max <= range->min)
        return false;

    int value = 0;
    if (! getValue (id, value))
        return false;

    out = (float) (value - range->min) / (float) (range->max - range->min);
    return true;
}

juce::String MachineDataObject::getParameterName (const juce::Identifier& id) const
{
    if (const auto* info = parameterInfos.find (id); info != nullptr && info->displayName.has_value())
        return *info->displayName;
    return id.toString();
}

std::vector<juce::Identifier> MachineDataObject::getHostParameterIds (int group) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<juce::Identifier> result;
    for (const auto& id : registrationOrder)
    {
        const auto* info = parameterInfos.find (id);
        if (info != nullptr && info->isHostParameter && info->hostParameterGroup.value_or (0) == group
            && values.contains (id) && ranges.contains (id))
            result.push_back (id);
    }
    return result;
}

juce::Identifier MachineDataObject::findIdByTableIndex (int tableIndex, int track) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::optional<juce::Identifier> firstWithRow;
    for (const auto& id : registrationOrder)
    {
        const auto* info = parameterInfos.find (id);
        if (info == nullptr || info->tableIndex != tableIndex)
            continue;
        if (info->track == track)
            return id;
        if (! firstWithRow)
            firstWithRow = id;
    }
    return firstWithRow.value_or (juce::Identifier());
}

juce::Identifier MachineDataObject::getIdForTableIndex (int tableIndex) const
{
    auto it = tableIndexToId.find (tableIndex);
    return it != tableIndexToId.end() ? it->second : juce::Identifier();
}

std::vector<juce::Identifier> MachineDataObject::getRegistrationOrder() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return registrationOrder;
}

//==============================================================================
void MachineDataObject::startTransmitThread()
{
    if (transmitBy == TransmitBy::hand)
    {
        runningByHand.store (true);
        return;
    }
    // Priority 7. This framework version sets a running thread's priority only
    // from inside the thread (and not at all on Linux): a running thread keeps
    // the priority it was started with, which is already this one.
    if (! transmitThread->isThreadRunning())
        transmitThread->startThread (threadPriorityFromLevel (7));
}

void MachineDataObject::stopTransmitThread (int timeoutMs)
{
    if (transmitBy == TransmitBy::hand)
    {
        runningByHand.store (false);
        return;
    }
    if (! transmitThread->isThreadRunning())
        return;
    askTransmitThreadToStop();
    ThreadStop::waitForExit (*transmitThread, timeoutMs);
}

void MachineDataObject::askTransmitThreadToStop()
{
    if (transmitBy == TransmitBy::hand || ! transmitThread->isThreadRunning())
        return;
    transmitThread->signalThreadShouldExit();
    transmitWake.wakeAlways();
}

bool MachineDataObject::isTransmitThreadRunning() const
{
    return transmitBy == TransmitBy::hand ? runningByHand.load() : transmitThread->isThreadRunning();
}

bool MachineDataObject::hasUpdatesQueued() const
{
    if (! isTransmitThreadRunning())
        return false;
    QueuedPoll poll;
    while (pollStep (poll))
    {
    }
    return poll.queued;
}

bool MachineDataObject::pollStep (QueuedPoll& poll) const
{
    switch (poll.reads++)
    {
        case 0: poll.queued = updates.hasWork(); break;
        case 1: poll.queued = draining.load(); break;
        case 2: poll.queued = decider.hasNewsLeft(); break;
        case 3: poll.queued = decider.hasWritesToSend(); break;
        default: return false;
    }
    return ! poll.queued && poll.reads < 4;
}

void MachineDataObject::setRuleClauses (const WriteRule::Clauses& ruleClauses)
{
    decider.setClauses (ruleClauses);
}

void MachineDataObject::sendRateLimitedNow()
{
    decide (WriteRule::Ending {});
}

bool MachineDataObject::isForeign (WriteStamp round) const
{
    return rounds.current().deviceIndex() != round.deviceIndex();
}

void MachineDataObject::wakeTransmitThread()
{
    transmitWake.wake();
}

void MachineDataObject::lookAtTheDecisions()
{
    // Set before the wake: a transmit thread about to sleep sees the flag, or the
    // wake finds it asleep (ConsumerWake).
    decisionMade.store (true);
    wakeTransmitThread();
}

bool MachineDataObject::hasTransmitWork() const
{
    return (transmitBy == TransmitBy::ownThread && transmitThread->threadShouldExit()) || updates.hasWork()
        || decisionMade.load();
}

bool MachineDataObject::shouldStopSending() const
{
    return transmitBy == TransmitBy::hand ? ! runningByHand.load() : transmitThread->threadShouldExit();
}

std::optional<WriteRule::Wrote> MachineDataObject::writeOf (const ParameterUpdate& update) const
{
    const auto field = fieldOf (update.id);
    if (field < 0)
        return std::nullopt;
    WriteRule::Wrote wrote;
    wrote.field = field;
    wrote.write.value = FieldValue::of (update.value);
    wrote.write.number = update.edit;
    wrote.write.round = update.round;
    wrote.write.origin = update.sendAsParameterChange ? WriteRule::Origin::host : WriteRule::Origin::gui;
    return wrote;
}

std::optional<WriteRule::Wrote> MachineDataObject::writeOfMark (const Queue::Marked& marked) const
{
    // A write that found the queue full marked its identifier with its value, its
    // number and its round: taken up as it was made, and decided as any write is
    // (an older one than a write taken up goes nowhere). A foreign write (made for
    // a device another's round has taken since) is named; where it stored in the
    // model before that round began, the model shows the device's values over it.
    if (! values.contains (marked.id))
        return std::nullopt;
    const auto now = rounds.current();
    constexpr auto roundMask = (std::uint64_t { 1 } << Queue::roundBits) - 1;
    const auto roundNumber = now.number() - ((now.number() - marked.roundNumber) & roundMask);
    ParameterUpdate update;
    update.id = marked.id;
    update.sendAsParameterChange = marked.sendAsParameterChange;
    update.round = WriteStamp { roundNumber << WriteStamp::numberShift | marked.deviceIndex };
    update.value = marked.value;
    update.edit = ValueWord::widen (marked.edit, 32, valueWord (marked.id).taken.load());
    return writeOf (update);
}

template <typename Each>
void MachineDataObject::forEachQueued (std::size_t most, Each&& each)
{
    ParameterUpdate update;
    for (std::size_t taken = 0; taken < most && updates.pop (update); ++taken)
        if (! update.id.isNull())
            if (const auto wrote = writeOf (update))
                each (*wrote);
    updates.takeMarked ([&] (const Queue::Marked& marked) {
        if (const auto wrote = writeOfMark (marked))
            each (*wrote);
    });
    if (const auto refused = updates.takeRefusedCount(); refused > 0)
        FH_LOG (spdlog::level::warn,
                "MachineDataObject: {} updates found the queue full; the latest value of each parameter they "
                "wrote is taken instead",
                refused);
}

void MachineDataObject::takeUpQueued (WriteRule::TimeMs now, TakeUp how, std::vector<WriteRule::Named>& named)
{
    // One write at a time, in the order queued, the marks after them.
    forEachQueued (updates.capacity(), [&] (const WriteRule::Wrote& wrote) {
        writeTakenUp (wrote);
        const auto decided = decider.apply (wrote, now);
        if (how == TakeUp::andTell)
            carryOut (decided, &named);
        else
            named.insert (named.end(), decided.actions.named.begin(), decided.actions.named.end());
    });
}

void MachineDataObject::passDecided (WriteDecider::Decided decided)
{
    auto& orders = decided.actions.orders;
    for (const auto& order : orders)
        orderDecided (order);
    pass.orders.insert (pass.orders.end(), std::make_move_iterator (orders.begin()),
                        std::make_move_iterator (orders.end()));
    orders.clear();
    carryOut (std::move (decided));
}

void MachineDataObject::takeUp (const WriteRule::Wrote& wrote)
{
    writeTakenUp (wrote);
    // A write of a record's field waits for the record's turn at the pass's end:
    // a burst of them goes out as one record.
    std::vector<WriteRule::Event> events { wrote };
    if (fieldRecords[static_cast<std::size_t> (wrote.field)] < 0)
        events.push_back (WriteRule::TakeSends { wrote.field });
    passDecided (decider.apply (events, pass.now));
}

void MachineDataObject::beginPass()
{
    draining.store (true);
    // Cleared before the decider is looked at: a decision made from now on is
    // seen by this pass, or keeps the next sleep from beginning.
    decisionMade.store (false);
    pass.phase = Pass::Phase::queued;
    pass.now = nowMs();
    pass.taken = 0;
    pass.popped.reset();
    pass.orders.clear();
    pass.nextOrder = 0;
    pass.heard.reset();
}

bool MachineDataObject::passStep()
{
    // The sink's answer to the order handed on last is decided before anything else.
    if (pass.heard)
    {
        const auto heard = std::move (*pass.heard);
        pass.heard.reset();
        carryOut (decider.apply (heard, nowMs()));
        return true;
    }
    // What a decision sends goes out at once, before the next write is taken up:
    // the device follows every step of a burst.
    if (pass.nextOrder < pass.orders.size())
    {
        const auto& order = pass.orders[pass.nextOrder++];
        if (shouldStopSending())
            // Not sent: it waits for the next start, as a write still queued does.
            pass.heard = WriteRule::HandedOn { order, WriteRule::Outcome::roundEnded, 0 };
        else
            pass.heard = send (order);
        if (pass.nextOrder == pass.orders.size())
        {
            pass.orders.clear();
            pass.nextOrder = 0;
        }
        return true;
    }
    switch (pass.phase)
    {
        case Pass::Phase::queued:
        {
            // One queued write taken up, in the order queued; at most a queue's worth
            // a pass, so that writers that never pause leave the rest to the next pass
            // and the thread still looks up to stop.
            // Taken from the queue in one step, taken up in the next: the quit's poll
            // may look between the two (pollStep).
            if (pass.popped)
            {
                const auto update = std::move (*pass.popped);
                pass.popped.reset();
                if (const auto wrote = update.id.isNull() ? std::nullopt : writeOf (update))
                    takeUp (*wrote);
                return true;
            }
            if (ParameterUpdate update;
                pass.taken < updates.capacity() && ! shouldStopSending() && updates.pop (update))
            {
                ++pass.taken;
                pass.popped = std::move (update);
                return true;
            }
            // The queue is empty (or the pass took its share): the marks, then what
            // waited for time (a hold, a record's turn, room in the sink) and is due.
            if (! shouldStopSending())
                forEachQueued (0, [&] (const WriteRule::Wrote& wrote) { takeUp (wrote); });
            passDecided (decider.apply (WriteRule::TakeSends {}, pass.now));
            pass.phase = Pass::Phase::over;
            return true;
        }
        case Pass::Phase::over: break;
    }
    return false;
}

std::optional<int> MachineDataObject::endPass()
{
    for (const auto& [id, count] : failedSends)
        FH_LOG (spdlog::level::err, "transmitToMachine failed! {} ({} writes)", textOf (id), count);
    failedSends.clear();
    if (const auto started = std::exchange (startedWaitingForRoom, 0); started > 0)
        FH_LOG (spdlog::level::warn,
                "MachineDataObject: the device's queue is full: the writes of {} parameter(s) wait for room and are "
                "tried again",
                started);
    draining.store (false);
    passesEnded.fetch_add (1);
    const auto later = nowMs();
    if (const auto due = decider.nextDue (later))
        // At least a millisecond: something due now that did not go out waits for
        // an event rather than spin.
        return (int) std::clamp<WriteRule::TimeMs> (*due - later, 1, 0x7fffffff);
    return std::nullopt;
}

WriteRule::HandedOn MachineDataObject::send (const WriteRule::Order& order)
{
    WriteRule::HandedOn handedOn;
    handedOn.order = order;
    if (order.record >= 0)
    {
        // Not sent where the device named a change of the record after the order
        // was decided (sendRecord): it goes out once the record was read again.
        const auto answer = sendRecordOrder (order);
        if (answer.changedSince)
        {
            handedOn.outcome = WriteRule::Outcome::notRead;
            return handedOn;
        }
        handedOn.outcome = outcomeOf (answer.answer, true);
        handedOn.place = answer.place;
    }
    else
    {
        const auto answer = sendParameterChange (idOfField (order.field), order.write.value.asInt(), order.round,
                                                 decider.tagOf (order.field, order.write.number));
        handedOn.outcome = outcomeOf (answer, false);
    }
    // Named when a field begins to wait for room, not at each try.
    const auto waiting = order.record >= 0 ? -1 - order.record : order.field;
    if (handedOn.outcome == WriteRule::Outcome::noRoom)
    {
        if (std::find (waitingForRoom.begin(), waitingForRoom.end(), waiting) == waitingForRoom.end())
        {
            waitingForRoom.push_back (waiting);
            ++startedWaitingForRoom;
        }
    }
    else
        waitingForRoom.erase (std::remove (waitingForRoom.begin(), waitingForRoom.end(), waiting),
                              waitingForRoom.end());
    return handedOn;
}

void MachineDataObject::runTransmitLoop()
{
    while (! transmitThread->threadShouldExit())
    {
        beginPass();
        while (passStep())
        {
        }
        const auto sleepMs = endPass();
        if (transmitThread->threadShouldExit())
            break;
        beforeTransmitSleep();
        transmitWake.sleepUnless ([this] { return hasTransmitWork(); }, sleepMs.value_or (-1));
    }
}

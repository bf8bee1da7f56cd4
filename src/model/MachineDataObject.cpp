#include "model/MachineDataObject.h"

#include "engine/ParameterSink.h"
#include "foundation/InternalThread.h"
#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"
#include "model/HostParameter.h"
#include "platform/ThreadPriority.h"
#include "model/DeviceText.h"
#include "model/NoSinkRound.h"
#include "model/ReadAnswer.h"

#include <algorithm>
#include <cmath>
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
}   // namespace

MachineDataObject::MachineDataObject() : MachineDataObject (nullptr, ParameterAddress {})
{
}

MachineDataObject::MachineDataObject (ParameterSink* sinkToUse, ParameterAddress addressToUse)
    : sink (sinkToUse),
      address (addressToUse),
      rounds (sinkToUse != nullptr ? sinkToUse->writeRound() : noSinkRound()),
      transmitThread (std::make_unique<InternalThread> ("MachineDataObject", [this] { runTransmitLoop(); }))
{
    gestures.onHoldEnded = [this] (const juce::Identifier& id) { echoHoldEnded (id); };
}

MachineDataObject::~MachineDataObject()
{
    gestures.stopTimer();   // its hold ends call into this object
    // Derived classes stop the thread first; this only covers a thread that
    // never ran a send operation of a destroyed derived part.
    stopTransmitThread();
}

SinkAnswer MachineDataObject::sendParameterChange (const juce::Identifier& id, int value, WriteStamp round,
                                                   ValueWord::Number edit)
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
                                      address.argument, data, round, edit);
}

void MachineDataObject::useDataType (const juce::Identifier& id, std::uint8_t dataType)
{
    dataTypes[id] = dataType;
}

bool MachineDataObject::sendRecord (std::uint8_t dataType, int argument, const std::vector<std::uint8_t>& body)
{
    return sink != nullptr && sink->sendRecordWrite (dataType, argument, body.data(), static_cast<int> (body.size()));
}

void MachineDataObject::stringValueChanged (const juce::Identifier&, const juce::String&)
{
}
void MachineDataObject::valueChanged (const juce::Identifier&, int)
{
}
void MachineDataObject::editStored (const juce::Identifier&, int, WriteStamp, ValueWord::Number)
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

void MachineDataObject::addParameter (const juce::Identifier& id)
{
    const std::lock_guard<std::mutex> lock (mutex);
    values.map.try_emplace (id).first->second.word.store (ValueWord::make (0, 0));
    sentValues.add (id);
    ParameterInfo info;
    info.id = id;
    parameterInfos.map.try_emplace (id, info);
    appendToRegistrationOrder (id);
    updates.addIdentifier (id);
}

void MachineDataObject::addStringParameter (const juce::Identifier& id, const std::string& initial)
{
    const std::lock_guard<std::mutex> lock (mutex);
    stringValues.map[id] = juce::String (initial);
    ParameterInfo info;
    info.id = id;
    parameterInfos.map.try_emplace (id, info);
    appendToRegistrationOrder (id);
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
    sentValues.add (info.id);
    parameterInfos.map.insert_or_assign (info.id, info);
    defaults[info.id] = defaultValue;
    ranges.map[info.id] = range;
    tableIndexToId.try_emplace (info.tableIndex, info.id);
    appendToRegistrationOrder (info.id);
    updates.addIdentifier (info.id);
    gestures.addParameter (info.id);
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
        const auto round = rounds.current();
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::stamped, id);
        const auto edit = storeWrite (values.map.find (id)->second, value, round, steps, id);
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::stored, id);
        editStored (id, value, round, edit);
        if (steps != nullptr)
            steps->reached (HostWriteSteps::Step::kept, id);
        pushUpdate ({ id, value, false, round, edit });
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
    // The write belongs to the round current as it is made: one lock-free load.
    // Its thread may be held up at any step below while that round ends: the
    // transmit thread settles what it left (writeOfEndedRound).
    const auto round = rounds.current();
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stamped, id);
    // Stored before it is queued: the drain that takes the record then ends on the
    // model's newest value (drainUpdates). The keys are fixed, so the atomic store
    // needs no object mutex.
    const auto edit = storeWrite (valueIt->second, value, round, steps, id);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stored, id);
    editStored (id, value, round, edit);
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::kept, id);
    bool result = true;
    // The echo hold keeps back a write of the round whose device sent the value
    // just read; a write of a round that has ended since (its thread was held up
    // over a close) is no echo of it, and is queued for the transmit thread to
    // settle (writeOfEndedRound).
    if (! gestures.isHeld (id) || ! rounds.isCurrent (round))
        result = pushUpdate ({ id, value, true, round, edit });
    else if (sentValues.isLastSent (id, value))
        settle (id, edit);   // the host's echo of the device's value: nothing is owed
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::queued, id);
    wakeTransmitThread();
    valueChanged (id, value);
    return result;
}

ValueWord::Number MachineDataObject::storeWrite (ValueWord::Cell& cell, int value, WriteStamp round,
                                                 HostWriteSteps* steps, const juce::Identifier& id)
{
    // The number first: the writes of the parameter are ordered by it. The round
    // is read after the word it would replace: a value stored in a round that
    // began after this write's round is seen, and then the exchange fails on any
    // word stored since the first read. Every store carries a new number, so an
    // equal value stored since fails it too.
    const auto edit = cell.taken.fetch_add (1) + 1;
    auto before = cell.word.load();
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::numbered, id);
    for (;;)
    {
        const auto now = rounds.current();
        if (now != round && now.deviceIndex() != round.deviceIndex())
            return 0;   // made for a device that is gone: the model is the next device's
        // A write that took a later number has stored already: this one came
        // before it, and its value never goes over that one's.
        if (cell.numberOf (before) > edit)
            return edit;
        if (cell.word.compare_exchange_weak (before, ValueWord::make (value, edit)))
            return edit;
    }
}

bool MachineDataObject::setValueFromMachine (const juce::Identifier& id, int value, bool updateHostParameter)
{
    const auto* range = ranges.find (id);
    if (range == nullptr || ! values.contains (id))
        return false;

    value = clampToRange (value, *range);
    // Stored at once, so that a host record still queued finds the device's value
    // in the model, equal to the last value sent; unless it answers a read whose
    // request a write of it may have followed to the device: the device holds
    // that write, which the model shows.
    if (! storeFromDevice (id, value))
        return true;
    gestures.hold (id);

    // Also a host parameter with an empty range: nothing normalised can be handed
    // to it, the value is only stored.
    if (auto* parameter = updateHostParameter ? findHostParameter (id) : nullptr;
        parameter != nullptr && range->max > range->min)
    {
        // The host hears of the model's value on the message thread, without it being
        // stored again: a device value that comes meanwhile (a record read) is never
        // put back by this older one. The echo hold keeps the host's echo from being sent.
        parameter->notifyHostOfCurrentValue();
    }

    valueChanged (id, value);
    return true;
}

void MachineDataObject::setValueSentOfItself (const juce::Identifier& id, int value)
{
    setValueFromMachine (id, value, true);
    // Asked after the store: the news of a write that reached the device comes on
    // another thread, and either finds this value in the model, and shows the
    // write again over it, or is seen here. Asked before, news that came between
    // the two would leave this value in the model with no read to correct it.
    if (sentValues.sentOfItselfMayHaveCrossedAWrite (id) && readBack)
        readBack();
}

bool MachineDataObject::storeFromDevice (const juce::Identifier& id, int value)
{
    const auto answered = ReadAnswer::writtenBeforeRequest();
    // An answer is placed against the writes that reached the device under the
    // lock their news takes (changeReachedDevice): one of them is either counted
    // before this looks, or finds this answer stored and shows its own value again.
    std::unique_lock<std::mutex> placed (answerOrder, std::defer_lock);
    if (answered.has_value())
    {
        placed.lock();
        if (sentValues.answerPredatesWrite (id, *answered))
            return false;
    }
    // Known, and counted as sent, before it is in the model: the transmit thread,
    // which reads the model before what was sent, never finds the device's value
    // unsent; and a write the device is owed goes out unless it is this value.
    sentValues.receivedFromDevice (id, value, answered);
    // The newest write wins over a device value that did not see it: while the
    // device is owed the model's write and the transmit thread runs to send it,
    // that write goes out and the model keeps showing it. With the thread stopped
    // (no device open) nothing is on its way: an open's read stores what the
    // device holds, and the edits kept for that device go out over it after the
    // read (VantuDataObject::parametersRead).
    auto& cell = values.map.find (id)->second;
    const bool sending = isTransmitThreadRunning();
    if (sending && isOnItsWay (id))
        return false;
    return storeKeepingEdit (
        cell, value, [&] (ValueWord::Word word) { return ! sending || ! sentValues.owes (id, cell.numberOf (word)); });
}

bool MachineDataObject::isOnItsWay (const juce::Identifier&) const
{
    return false;
}

void MachineDataObject::putBackHeldEdit (const juce::Identifier& id, int value)
{
    const auto* range = ranges.find (id);
    const auto cell = values.map.find (id);
    if (range == nullptr || cell == values.map.end())
        return;
    value = clampToRange (value, *range);
    sentValues.receivedFromDevice (id, value);
    storeKeepingEdit (cell->second, value, [] (ValueWord::Word) { return true; });
    valueChanged (id, value);
}

bool MachineDataObject::setValueFromGui2 (const juce::Identifier& id, const juce::String& text)
{
    FH_LOG (spdlog::level::debug, "MachineDataObject::setValueFromGui2: ID={}, stringValue={}", textOf (id),
            text.toStdString());

    if (! stringValues.contains (id))
    {
        FH_LOG (spdlog::level::debug, "MachineDataObject::setValueFromGui2: unknown id {} ignored.", textOf (id));
        return false;
    }

    auto value = text.length() > maxStringLength ? text.substring (0, maxStringLength) : text;
    value = value.toUpperCase();

    auto* const steps = hostWriteSteps.load (std::memory_order_acquire);
    // The edit is its round's device's from here, whatever this thread waits for.
    const auto round = rounds.current();
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stamped, id);
    juce::String lastSent;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stringValues.map.find (id)->second = value;
        if (auto it = lastTransmittedStrings.find (id); it != lastTransmittedStrings.end())
            lastSent = it->second;
    }
    if (steps != nullptr)
        steps->reached (HostWriteSteps::Step::stored, id);

    if (value != lastSent)
    {
        const auto outcome = transmitTextEdit (id, value, round);
        if (outcome == TextEdit::sent)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                lastTransmittedStrings[id] = value;
            }
            stringValueChanged (id, value);
        }
        else if (outcome == TextEdit::givenUp)
        {
            textGivenUp (id);
        }
        else
        {
            FH_LOG (spdlog::level::err, "transmitToMachine failed!");
        }
    }

    return true;
}

MachineDataObject::TextEdit MachineDataObject::transmitTextEdit (const juce::Identifier& id, const juce::String&,
                                                                 WriteStamp)
{
    return transmitParameter (id) ? TextEdit::sent : TextEdit::failed;
}

void MachineDataObject::textGivenUp (const juce::Identifier& id)
{
    juce::String shown;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto& stored = stringValues.map.find (id)->second;
        // The device's last known text; with none known, what a read stored since stays.
        if (const auto known = lastTransmittedStrings.find (id); known != lastTransmittedStrings.end())
            stored = known->second;
        else
            return;
        shown = stored;
    }
    stringValueChanged (id, shown);
}

bool MachineDataObject::setStringValueFromMachine (const juce::Identifier& id, const std::string& deviceBytes)
{
    if (! stringValues.contains (id))
    {
        FH_LOG (spdlog::level::debug, "MachineDataObject::setStringValueFromMachine: unknown id {} ignored.",
                textOf (id));
        return false;
    }

    // A record on its way carries the text the device will hold.
    if (isTransmitThreadRunning() && isOnItsWay (id))
        return true;
    return storeTextAsSent (id, decodeDeviceText (deviceBytes).toUpperCase());
}

bool MachineDataObject::isLastSent (const juce::Identifier& id, int value) const
{
    return sentValues.isLastSent (id, value);
}

void MachineDataObject::forgetValuesSent()
{
    sentValues.forgetAll();
    // The writes made so far were another device's: none of them is owed to the
    // next one (each goes out there only as an edit its gate keeps and sends, or
    // is given up and named).
    for (auto& [id, cell] : values.map)
        sentValues.settle (id, cell.taken.load());
    const std::lock_guard<std::mutex> lock (mutex);
    lastTransmittedStrings.clear();
}

void MachineDataObject::changeReachedDevice (const juce::Identifier& id, int value, std::uint64_t device,
                                             ValueWord::Number edit, std::uint64_t written)
{
    // Told late, after another device's open has forgotten this one's values: not its value.
    if (device != rounds.currentDevice())
        return;
    const auto slot = values.map.find (id);
    bool shown = false, readAgain = false;
    {
        const std::lock_guard<std::mutex> placed (answerOrder);
        // A device value stored while this write was on its way left the device
        // before the write came to it: while the model still holds this write, it
        // shows it again.
        if (sentValues.reachedDevice (id, value, written) && slot != values.map.end())
        {
            shown = storeKeepingEdit (slot->second, value, [edit, value] (ValueWord::Word word) {
                return ValueWord::isStoredBy (word, edit) && ValueWord::valueOf (word) != value;
            });
            // A write made since over the value the device sent of itself (a host's
            // echo of it) keeps the model off this write: only a read asked for now,
            // placed after this write, tells what the device holds.
            const auto word = slot->second.word.load();
            readAgain = ! shown && ! ValueWord::isStoredBy (word, edit) && ValueWord::valueOf (word) != value
                && sentValues.lastReceivedWasSentOfItself (id);
        }
    }
    if (shown)
        valueChanged (id, value);
    if (readAgain && readBack)
        readBack();
}

void MachineDataObject::changeGivenUp (const juce::Identifier& id, int value, std::uint64_t device,
                                       ValueWord::Number edit)
{
    // Still being handed on by the transmit thread, it is never counted as sent;
    // counted as sent when it was handed on (nothing handed on since), and still
    // for the current device, that device has what it was last known to hold.
    const bool forTheDeviceNow = device == rounds.currentDevice();
    sentValues.givenUp (id, value, forTheDeviceNow);
    settle (id, edit);
    putBack (id, value, edit);
    if (forTheDeviceNow)
        sendAgainIfNotOnTheDevice (id, edit);
}

void MachineDataObject::editGivenUp (const juce::Identifier& id, int value, ValueWord::Number edit,
                                     std::uint64_t device)
{
    if (edit != 0)
        changeGivenUp (id, value, device, edit);
    else
        sentValues.givenUp (id, value, device == rounds.currentDevice());
}

void MachineDataObject::sendAgainIfNotOnTheDevice (const juce::Identifier& id, ValueWord::Number givenUp)
{
    const auto found = values.map.find (id);
    if (found == values.map.end())
        return;
    const auto word = found->second.word.load();
    const auto edit = found->second.numberOf (word);
    const int value = ValueWord::valueOf (word);
    // Only a newer write than the one given up, settled as the device's value
    // already while the given-up write was counted as sent, and no longer the
    // device's known value; one still owed goes out in its own turn.
    if (edit == 0 || edit <= givenUp || sentValues.owes (id, edit) || isLastSent (id, value))
        return;
    const auto round = rounds.current();
    editStored (id, value, round, edit);
    // As a write of it is queued: a row of the device's parameter table, or one a
    // host writes, as a parameter change; a record's field with its record.
    const auto* info = parameterInfos.find (id);
    const bool asChange = findHostParameter (id) != nullptr || (info != nullptr && info->tableIndex >= 0);
    pushUpdate ({ id, value, asChange, round, edit });
    wakeTransmitThread();
}

void MachineDataObject::putBack (const juce::Identifier& id, int dropped, ValueWord::Number edit)
{
    auto value = values.map.find (id);
    if (value == values.map.end())
        return;
    int earlier = 0;
    if (const auto known = sentValues.deviceValue (id))
        earlier = *known;
    else if (const auto fallback = defaults.find (id); fallback != defaults.end())
        earlier = fallback->second;
    else
        return;
    // Written again since (it no longer holds the edit given up): the later write stands.
    if (! storeKeepingEdit (value->second, earlier, [dropped, edit] (ValueWord::Word word) {
            return edit != 0 ? ValueWord::isStoredBy (word, edit) : ValueWord::valueOf (word) == dropped;
        }))
        return;
    valueChanged (id, earlier);
}

void MachineDataObject::resendEdit (const juce::Identifier& id, int value, ValueWord::Number edit)
{
    auto it = values.map.find (id);
    if (it == values.map.end())
        return;
    // A newer edit stored since goes out in its own turn.
    if (! storeKeepingEdit (it->second, value,
                            [edit] (ValueWord::Word word) { return edit == 0 || ValueWord::isStoredBy (word, edit); }))
        return;
    // Out in the round of the open that has read the model.
    pushUpdate ({ id, value, true, rounds.current(), edit });
    wakeTransmitThread();
    valueChanged (id, value);
}

void MachineDataObject::showResentEdit (const juce::Identifier& id, int value, ValueWord::Number edit)
{
    auto it = values.map.find (id);
    if (it == values.map.end())
        return;
    if (! storeKeepingEdit (it->second, value, [edit, value] (ValueWord::Word word) {
            return ValueWord::isStoredBy (word, edit) && ValueWord::valueOf (word) != value;
        }))
        return;
    valueChanged (id, value);
}

void MachineDataObject::storeTextEdit (const juce::Identifier& id, const juce::String& text)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (auto it = stringValues.map.find (id); it != stringValues.map.end())
        it->second = text;
}

bool MachineDataObject::storeTextAsSent (const juce::Identifier& id, const juce::String& text)
{
    if (! stringValues.contains (id))
        return false;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stringValues.map.find (id)->second = text;
        lastTransmittedStrings[id] = text;
    }
    stringValueChanged (id, text);
    return true;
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
    // Priority 7. This framework version sets a running thread's priority only
    // from inside the thread (and not at all on Linux): a running thread keeps
    // the priority it was started with, which is already this one.
    if (! transmitThread->isThreadRunning())
        transmitThread->startThread (threadPriorityFromLevel (7));
}

void MachineDataObject::stopTransmitThread (int timeoutMs)
{
    if (! transmitThread->isThreadRunning())
        return;
    askTransmitThreadToStop();
    ThreadStop::waitForExit (*transmitThread, timeoutMs);
}

void MachineDataObject::askTransmitThreadToStop()
{
    if (! transmitThread->isThreadRunning())
        return;
    transmitThread->signalThreadShouldExit();
    transmitWake.wakeAlways();
}

bool MachineDataObject::isTransmitThreadRunning() const
{
    return transmitThread->isThreadRunning();
}

bool MachineDataObject::hasUpdatesQueued() const
{
    return isTransmitThreadRunning()
        && (draining.load() || updates.hasWork() || roomAwaited.load() || throttledCalls.hasPending());
}

void MachineDataObject::sendRateLimitedNow()
{
    // A host write the echo hold keeps back goes out with the rest.
    gestures.endAll();
    rateLimitEnded.store (true);
    throttledCallAdded.store (true);
    wakeTransmitThread();
}

void MachineDataObject::throttledCall (const std::string& key, std::function<void()> call, std::uint64_t delayMs)
{
    throttledCalls.add (key, std::move (call), delayMs);
    throttledCallAdded.store (true);
    wakeTransmitThread();
}

bool MachineDataObject::pushUpdate (const ParameterUpdate& update)
{
    // A host's audio thread may be the caller: a full queue is reported by the
    // transmit thread (drainUpdates), which sends the model's value instead.
    return updates.push (update);
}

void MachineDataObject::echoHoldEnded (const juce::Identifier& id)
{
    // A host write during the hold was stored only: the model's value goes out now
    // when it is not the one last sent (the device's own value stays unsent).
    const auto found = values.map.find (id);
    if (found == values.map.end())
        return;
    const auto word = found->second.word.load();
    const int value = ValueWord::valueOf (word);
    const auto edit = found->second.numberOf (word);
    const bool sentAlready = sentValues.isLastSent (id, value);
    // The write the hold kept back goes out in the round current now: its edit,
    // kept for its device, goes out only while that device's round stands.
    const auto round = rounds.current();
    if (sentAlready)
    {
        // The write the hold kept back (the host's echo) is the device's value.
        settle (id, edit);
        editAlreadySent (id, value, round, edit);
        return;
    }
    pushUpdate ({ id, value, true, round, edit });
    wakeTransmitThread();
}

void MachineDataObject::wakeTransmitThread()
{
    transmitWake.wake();
}

bool MachineDataObject::hasTransmitWork() const
{
    return transmitThread->threadShouldExit() || updates.hasWork() || throttledCallAdded.load();
}

void MachineDataObject::drainUpdates()
{
    // Each record sends its own value, so the device follows every step of a burst;
    // then every identifier met is sent once more when the model holds another value
    // than the last one sent. Writers store before they queue, so the drain that takes
    // the last record of an identifier ends on the model's newest value, whatever the
    // order in which concurrent writers' records arrived.
    // A write of another round than the current one is settled by
    // writeOfEndedRound: sent in the open of its own device after all, or left to
    // its edit, which waits in the object's gate for its device or was given up
    // there when the device changed.
    std::vector<ParameterUpdate> met;
    ParameterUpdate update;
    while (! transmitThread->threadShouldExit() && updates.pop (update))
    {
        if (update.id.isNull())
            continue;
        if (rounds.isCurrent (update.round))
        {
            // A later step of an older write: a newer one has gone out already.
            if (sentValues.isOlderThanSent (update.id, update.edit))
                continue;
        }
        else if (! writeOfEndedRound (update))
            continue;
        auto seen = std::find_if (met.begin(), met.end(), [&] (const auto& m) { return m.id == update.id; });
        if (seen == met.end())
            met.push_back (update);
        else
        {
            seen->sendAsParameterChange = update.sendAsParameterChange;
            seen->round = update.round;
            seen->edit = update.edit;
        }
        transmitUpdate (update);
    }

    // A record that found the queue full left its identifier marked, with the
    // round of its write: the model's value goes out in that round as it does for
    // every identifier met, and only while the object's gate keeps an edit of it
    // for that round's device (VantuDataObject).
    updates.takeMarked ([this, &met] (ParameterUpdate marked) {
        if (std::any_of (met.begin(), met.end(), [&] (const auto& m) { return m.id == marked.id; }))
            return;
        if (rounds.isCurrent (marked.round) || writeOfEndedRound (marked))
            met.push_back (marked);
    });
    // A write the sink's queue had no room for is tried again in its round, as a
    // mark is: its edit is still kept, and nothing else would send it until the
    // parameter is written again.
    triedAgain.swap (waitingForRoom);
    waitingForRoom.clear();
    for (auto waiting : triedAgain)
    {
        if (std::any_of (met.begin(), met.end(), [&] (const auto& m) { return m.id == waiting.id; }))
            continue;
        if (rounds.isCurrent (waiting.round) || writeOfEndedRound (waiting))
            met.push_back (waiting);
    }
    editsGivenUpAsKept();
    if (const auto refused = updates.takeRefusedCount(); refused > 0)
        FH_LOG (spdlog::level::warn,
                "MachineDataObject: {} updates found the queue full; the latest value of each parameter they "
                "wrote is sent instead",
                refused);

    for (auto m = met.begin(); m != met.end(); ++m)
    {
        if (transmitThread->threadShouldExit())
        {
            // What is left is sent after the next start, as records still queued are.
            std::for_each (m, met.end(), [this] (const auto& left) { updates.markAgain (left); });
            break;
        }
        // The model first: a device value stored meanwhile is counted as sent before
        // it is in the model (storeFromDevice), so it is never sent back.
        const auto found = values.map.find (m->id);
        if (found == values.map.end())
            continue;
        const auto word = found->second.word.load();
        const auto edit = found->second.numberOf (word);
        if (sentValues.isLastSent (m->id, ValueWord::valueOf (word)))
        {
            // The device holds it, unless a record on its way carries it: that
            // record settles it when it goes out.
            if (! isOnItsWay (m->id))
                settle (m->id, edit);
            continue;
        }
        m->value = ValueWord::valueOf (word);
        m->edit = edit;
        transmitUpdate (*m);
    }
    roomAwaited.store (! waitingForRoom.empty());
    triedAgain.clear();

    for (const auto& [id, count] : failedSends)
        FH_LOG (spdlog::level::err, "transmitToMachine failed! {} ({} writes)", textOf (id), count);
    failedSends.clear();
    if (const auto waiting = std::exchange (startedWaitingForRoom, 0); waiting > 0)
        FH_LOG (spdlog::level::warn,
                "MachineDataObject: the device's queue is full: the writes of {} parameter(s) wait for room and "
                "are tried again",
                waiting);
    if (const auto ended = std::exchange (writesOfEndedRounds, 0); ended > 0)
        FH_LOG (spdlog::level::warn,
                "MachineDataObject: {} writes were made as their round ended (a close, a give-up or the end of "
                "their device) and are not sent",
                ended);
}

void MachineDataObject::transmitUpdate (const ParameterUpdate& update)
{
    if (! rounds.isCurrent (update.round))
        return;
    // An identifier with no value sent or received yet is always sent.
    if (isLastSent (update.id, update.value))
    {
        settle (update.id, update.edit);
        editAlreadySent (update.id, update.value, update.round, update.edit);
        return;
    }

    sentValues.handingOn (update.id, update.value);
    const auto outcome = transmitEdit (update);
    // Given up on its way out before this thread got here (changeGivenUp): not
    // counted as sent, so that writing the same value again sends it.
    sentValues.handedOn (update.id, update.value,
                         outcome == EditTransmission::sent || outcome == EditTransmission::handedOn);
    switch (outcome)
    {
        case EditTransmission::sent: sentValues.editWentOut (update.id, update.edit); break;
        case EditTransmission::failed:
        {
            // Named once per identifier at the drain's end: a host writing faster
            // than the sink takes its writes fails many in a row. Named, it is
            // settled: the device is owed nothing more of it.
            settle (update.id, update.edit);
            auto failed = std::find_if (failedSends.begin(), failedSends.end(),
                                        [&] (const auto& f) { return f.first == update.id; });
            if (failed == failedSends.end())
                failedSends.emplace_back (update.id, 1);
            else
                ++failed->second;
            break;
        }
        case EditTransmission::notSent:
        case EditTransmission::handedOn: break;
        case EditTransmission::noRoom:
        {
            const auto sameId = [&] (const auto& w) { return w.id == update.id; };
            auto waiting = std::find_if (waitingForRoom.begin(), waitingForRoom.end(), sameId);
            if (waiting != waitingForRoom.end())
            {
                *waiting = update;
                break;
            }
            waitingForRoom.push_back (update);
            // Named when it begins to wait, not at each try.
            if (std::none_of (triedAgain.begin(), triedAgain.end(), sameId))
                ++startedWaitingForRoom;
            break;
        }
    }
}

MachineDataObject::EditTransmission MachineDataObject::transmitEdit (const ParameterUpdate& update)
{
    if (update.sendAsParameterChange)
    {
        switch (sendParameterChange (update.id, update.value, update.round, update.edit))
        {
            case SinkAnswer::sent: return EditTransmission::sent;
            case SinkAnswer::roundEnded:
                // Its round is no open one (a close, a give-up or the end began
                // before the write was taken) or has ended meanwhile: by design, it
                // goes nowhere. Counted, and named once by the drain.
                ++writesOfEndedRounds;
                return EditTransmission::notSent;
            case SinkAnswer::noRoom: return EditTransmission::noRoom;   // tried again in its round
            case SinkAnswer::failed: return EditTransmission::failed;
        }
        return EditTransmission::failed;
    }
    return transmitParameter (update.id) ? EditTransmission::sent : EditTransmission::failed;
}

void MachineDataObject::editAlreadySent (const juce::Identifier&, int, WriteStamp, ValueWord::Number)
{
}

bool MachineDataObject::writeOfEndedRound (ParameterUpdate&)
{
    return false;
}

void MachineDataObject::editsGivenUpAsKept()
{
}

void MachineDataObject::runTransmitLoop()
{
    while (! transmitThread->threadShouldExit())
    {
        // Draining while the rate-limited calls run too: a call taken from the
        // table has not reached the I/O processor yet.
        draining.store (true);
        drainUpdates();
        if (transmitThread->threadShouldExit())
        {
            draining.store (false);
            break;
        }

        // Cleared before the calls are looked at: one added from now on is seen
        // by the sleep below, or by the next pass.
        throttledCallAdded.store (false);
        const auto nextDueMs = throttledCalls.runDue (rateLimitEnded.load());
        draining.store (false);
        // While writes wait for room in the sink's queue, the thread wakes to try them again.
        int sleepMs = nextDueMs ? (int) std::min<std::uint64_t> (*nextDueMs, 0x7fffffff) : -1;
        if (! waitingForRoom.empty())
            sleepMs = sleepMs < 0 ? roomRetryMs : std::min (sleepMs, roomRetryMs);
        transmitWake.sleepUnless ([this] { return hasTransmitWork(); }, sleepMs);
    }
}

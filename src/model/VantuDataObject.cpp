#include "model/VantuDataObject.h"

namespace Vantu
{
VantuDataObject::~VantuDataObject() = default;

bool VantuDataObject::isTableParameter (const juce::Identifier& id) const
{
    const auto* info = getParameterInfos().find (id);
    return info != nullptr && info->tableIndex >= 0;
}

bool VantuDataObject::sendCurrentValue (const juce::Identifier& id)
{
    int value = 0;
    {
        const std::lock_guard<std::mutex> sl (getMutex());
        if (! getValues().get (id, value))
            return false;
    }
    // A value that no write of a round carries (none of the table's rows: their
    // writes go out with their own values, transmitEdit) is sent in the round of now.
    return sendParameterChange (id, value, writeRound().current(), 0) == SinkAnswer::sent;
}

std::optional<RecordReadGate::Ticket> VantuDataObject::holdEditUnlessRead (RecordReadGate& gate,
                                                                           const juce::Identifier& id)
{
    int value = 0;
    if (getValue (id, value))
        return gate.sendUnlessUnread (id, value);
    juce::String text;
    if (getStringValue (id, text))
        return gate.sendUnlessUnread (id, text);
    return gate.ticketIfRead();   // nothing of it to hold
}

std::optional<RecordReadGate::Ticket> VantuDataObject::holdTextEdit (RecordReadGate& gate, const juce::Identifier& id,
                                                                     const juce::String& text, WriteStamp round,
                                                                     bool& givenUp)
{
    const auto device = writeRound().deviceOf (round);
    auto answer = gate.sendUnlessUnread (id, text, device);
    givenUp = answer.refused;
    if (! answer.refused)
    {
        // Made before its device closed, and kept for it after its reopen read the
        // record: the record that goes out carries it, not the text read.
        if (answer.ticket && ! writeRound().isCurrent (round))
            storeTextEdit (id, text);
        return answer.ticket;
    }
    // Made for a device the gate no longer keeps edits for: given up as the
    // round that dropped that device's edits would have given it up.
    EditOwnership::Edits late;
    late.texts.emplace (id, text);
    late.device = device;
    nameLateDrop (late);
    return std::nullopt;
}

void VantuDataObject::holdEdit (RecordReadGate& gate, const juce::Identifier& id, int value, WriteStamp round,
                                ValueWord::Number edit)
{
    if (isTableParameter (id))
    {
        VantuDataObject::editStored (id, value, round, edit);
        return;
    }
    const auto device = writeRound().deviceOf (round);
    if (gate.edited (id, value, isLastSent (id, value), device))
    {
        // Made before its device closed, and kept for it after its reopen read the
        // record: the model holds it again over the value read, and its queued
        // write sends it in that open (writeOfEndedRound).
        if (gate.isRead() && ! writeRound().isCurrent (round))
            showResentEdit (id, value, edit);
        return;
    }
    // Made for a device the gate no longer keeps edits for: given up as the
    // round that dropped that device's edits would have given it up.
    EditOwnership::Edits late;
    late.values.emplace (id, value);
    late.device = device;
    nameLateDrop (late);
}

void VantuDataObject::editStored (const juce::Identifier& id, int value, WriteStamp round, ValueWord::Number edit)
{
    // No lock and no heap call: a host may edit on its audio thread. An edit of
    // the value the device has already is let go when its queued write finds
    // the value sent (editAlreadySent).
    if (isTableParameter (id))
        parameterGate.edited (id, value, edit, round);
}

MachineDataObject::EditTransmission VantuDataObject::transmitEdit (const ParameterUpdate& update)
{
    if (! isTableParameter (update.id))
        return MachineDataObject::transmitEdit (update);

    // The write's own value, whichever way it was queued: the value that goes out
    // is the one the gate lets go and the one counted as sent.
    const auto outcome = parameterGate.send (update.id, update.edit, update.round, [this, &update] {
        return sendParameterChange (update.id, update.value, update.round, update.edit);
    });
    switch (outcome)
    {
        case ParameterEditGate::Outcome::sent: return EditTransmission::sent;
        case ParameterEditGate::Outcome::noRoom:
            // The sink's queue had no room: the edit stays kept, and the write is tried again.
            return EditTransmission::noRoom;
        case ParameterEditGate::Outcome::failed: return EditTransmission::failed;
        case ParameterEditGate::Outcome::held:
            // By design, and said once: the edit waits for an open of its device
            // that has read the model, and is named if it is dropped instead.
            return EditTransmission::notSent;
        case ParameterEditGate::Outcome::otherDevice:
            // Left by a write held up as its round ended, after the rounds since had looked.
            settleLateEdit (update.id, update.round);
            return EditTransmission::notSent;
        case ParameterEditGate::Outcome::notOwned:
        case ParameterEditGate::Outcome::otherRound: return EditTransmission::notSent;
    }
    return EditTransmission::notSent;
}

bool VantuDataObject::writeOfEndedRound (ParameterUpdate& update)
{
    if (! isTableParameter (update.id))
    {
        // A field of a record the device takes whole: the edit is its record gate's
        // until a record carries it. Made for the device whose open has read the
        // record since, it goes out with that open's record.
        auto* gate = recordGate();
        const auto now = writeRound().current();
        if (gate == nullptr || ! gate->isRead() || ! now.isOpen() || now.deviceIndex() != update.round.deviceIndex())
            return false;
        update.round = now;
        return true;
    }
    const auto late = settleLateEdit (update.id, update.round);
    if (! late.resend)
        return false;
    // Kept for the device whose open has read the model, after that read sent
    // the edits it found: it goes out in that open, as those did, and the model
    // shows it over the value read.
    update.value = *late.resend;
    update.round = late.round;
    update.edit = late.edit;
    showResentEdit (update.id, update.value, update.edit);
    return true;
}

ParameterEditGate::Late VantuDataObject::settleLateEdit (const juce::Identifier& id, WriteStamp made)
{
    auto late = parameterGate.settleLate (id, made);
    if (! late.dropped.empty())
        nameLateDrop (late.dropped);
    return late;
}

void VantuDataObject::nameLateDrop (const EditOwnership::Edits& late)
{
    std::vector<EditOwnership::Edits> edits { late };
    DroppedEdits dropped;
    giveUp (edits, dropped);
    nameDropped (dropped, late.device);
}

void VantuDataObject::editsGivenUpAsKept()
{
    // The model goes back to the device's value while it still holds such an
    // edit (its writer stored it before its device's round ended).
    for (auto& late : parameterGate.takeGivenUp())
    {
        for (auto it = late.values.begin(); it != late.values.end();)
        {
            const auto& [id, value] = *it;
            // A host's echo of a device value, stored while the echo hold kept it
            // back, is no edit (as giveUp has it).
            if (isEchoHeld (id) && isLastSent (id, value))
            {
                it = late.values.erase (it);
                continue;
            }
            editGivenUp (id, value, late.numbers[id], late.device);
            ++it;
        }
        if (late.empty())
            continue;
        DroppedEdits dropped;
        dropped.add (late, editPlace());
        nameDropped (dropped, late.device);
    }
}

void VantuDataObject::nameDropped (const DroppedEdits& dropped, std::uint64_t madeFor)
{
    const auto device = writeRound().currentDevice();
    const auto why = device != 0 ? DroppedEdits::becauseOpened (device) : DroppedEdits::becauseGivenUp (madeFor);
    if (dropsNamed)
        dropsNamed (dropped, why);
    else
        dropped.log (why);
}

void VantuDataObject::editAlreadySent (const juce::Identifier& id, int, WriteStamp round, ValueWord::Number edit)
{
    if (isTableParameter (id))
        parameterGate.reached (id, edit, round);
}

void VantuDataObject::editsAwaitOpen (WriteStamp round, DroppedEdits& dropped)
{
    auto* record = recordGate();
    auto recordDropped = record != nullptr ? record->awaitOpen (writeRound().deviceOf (round)) : std::nullopt;
    enteredRound (std::move (recordDropped), parameterGate.enter (round), dropped);
}

void VantuDataObject::editsAwaitReopen (WriteStamp round, DroppedEdits& dropped)
{
    if (auto* record = recordGate())
        record->awaitReopen();
    parameterGate.letGoWhatTheDeviceHas (
        [this] (const juce::Identifier& id, int value) { return isLastSent (id, value); },
        [this] (const juce::Identifier& id, ValueWord::Number edit) { settle (id, edit); });
    enteredRound (std::nullopt, parameterGate.enter (round), dropped);
}

void VantuDataObject::editsGivenUp (std::uint64_t device, WriteStamp round, DroppedEdits& dropped)
{
    auto* record = recordGate();
    auto recordDropped = record != nullptr ? record->giveUp (device) : std::nullopt;
    enteredRound (std::move (recordDropped), parameterGate.enter (round), dropped);
}

void VantuDataObject::dropUnsentEdits (DroppedEdits& dropped)
{
    if (auto* record = recordGate())
        dropped.add (record->dropAll(), editPlace());
    for (const auto& edits : parameterGate.dropAll())
        dropped.add (edits, editPlace());
}

void VantuDataObject::enteredRound (std::optional<EditOwnership::Edits> record, ParameterEditGate::Entered parameters,
                                    DroppedEdits& dropped)
{
    if (record)
        dropped.add (*record, editPlace());
    giveUp (parameters.dropped, dropped);
    // What was last sent was another device's (or none's): the next device's values are read anew.
    if (parameters.deviceChanged)
        forgetValuesSent();
}

void VantuDataObject::giveUp (std::vector<EditOwnership::Edits>& edits, DroppedEdits& dropped)
{
    // A record's fields are read anew from the next device; a parameter row may
    // not be (a record that carries it is not read): its control shows again
    // what it showed before the edit, the device's last known value.
    for (auto& made : edits)
    {
        for (auto it = made.values.begin(); it != made.values.end();)
        {
            const auto& [id, value] = *it;
            // A host's echo of a device value, stored while the echo hold kept it
            // back, is no edit: the hold's end would have let it go.
            if (isEchoHeld (id) && isLastSent (id, value))
            {
                it = made.values.erase (it);
                continue;
            }
            const auto number = made.numbers.find (id);
            changeGivenUp (id, value, made.device, number != made.numbers.end() ? number->second : 0);
            ++it;
        }
        dropped.add (made, editPlace());
    }
}

void VantuDataObject::parametersRead (DroppedEdits& dropped)
{
    auto release = parameterGate.openRead();
    giveUp (release.dropped, dropped);
    // Over the values read: the edits' own values go out.
    for (const auto& [id, value] : release.kept.values)
        resendEdit (id, value, release.kept.numbers[id]);
}

void VantuDataObject::putBackHeldEdits (const RecordReadGate::Edits& edits)
{
    for (const auto& [id, value] : edits.values)
        putBackHeldEdit (id, value);
    for (const auto& [id, text] : edits.texts)
        storeTextAsSent (id, text);
}

void VantuDataObject::addParameter (const juce::Identifier& id, int defaultValue, const std::array<int, 2>& range,
                                    int tableIndex, int slot, int objectId)
{
    ParameterInfo info;
    info.id = id;
    info.tableIndex = tableIndex;
    info.slot = slot;
    info.objectId = objectId;
    registerValue (info, defaultValue, { range[0], range[1] });
    if (tableIndex >= 0)
        parameterGate.addParameter (id, valueWord (id));
}

void VantuDataObject::addTableParameter (const juce::Identifier& id, const DeviceParameterTableEntry& row,
                                         int tableIndex, bool isHostParameter, std::optional<int> track,
                                         int hostParameterGroup)
{
    ParameterInfo info;
    info.id = id;
    info.tableIndex = tableIndex;
    info.slot = row.slot;
    info.objectId = row.objectId;
    info.track = track.value_or (-1);
    info.isHostParameter = isHostParameter;
    info.displayName = makeDisplayName (row, track);
    info.hostParameterGroup = hostParameterGroup;
    registerValue (info, row.defaultValue, { row.minimum, row.maximum });
    if (tableIndex >= 0)
        parameterGate.addParameter (id, valueWord (id));
}

void VantuDataObject::addTableParameterByIndex (const juce::Identifier& id, int tableIndex, bool isHostParameter,
                                                std::optional<int> track, int hostParameterGroup)
{
    addTableParameter (id, getParameterRow (tableIndex), tableIndex, isHostParameter, track, hostParameterGroup);
}

juce::String VantuDataObject::makeDisplayName (const DeviceParameterTableEntry& row, std::optional<int> track)
{
    juce::String name;
    if (track.has_value())
        name << "T" << (*track + 1) << " ";

    const juce::String section (juce::CharPointer_UTF8 (row.section != nullptr ? row.section : ""));
    if (section.isNotEmpty())
        name << section << " ";

    return name + juce::String (juce::CharPointer_UTF8 (row.name != nullptr ? row.name : ""));
}
}   // namespace Vantu

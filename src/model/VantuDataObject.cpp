/*
 * Fills in the parameter descriptions of a data object, adapts outgoing values for the device and
 * turns dropped edits into readable reports. Registration ends in registerValue, whether the data
 * comes from the caller or from a device table row; the stored tableIndex later tells the two
 * kinds apart. Changes on their way out pass through lfoDestinations::toDevice before the base
 * class sends them. Edits that were not carried out arrive as a list, are grouped by reason and go
 * to the dropsNamed callback, or to the log when none is set.
 */
#include "model/VantuDataObject.h"

#include "model/LfoDestinations.h"

namespace Vantu
{
VantuDataObject::~VantuDataObject() = default;

bool VantuDataObject::isTableParameter (const juce::Identifier& id) const
{
    // An identifier that was never registered answers false, as does one with a negative
    // tableIndex; row 0 counts as a table row.
    const auto* info = getParameterInfos().find (id);
    return info != nullptr && info->tableIndex >= 0;
}

SinkAnswer VantuDataObject::sendParameterChange (const juce::Identifier& id, int value, WriteStamp round,
                                                 std::uint64_t tag)
{
    // Only the value is converted; the round and tag pass unchanged, so the base class still
    // handles the same write.
    return MachineDataObject::sendParameterChange (id, lfoDestinations::toDevice (id, value), round, tag);
}

void VantuDataObject::addNamed (DroppedEdits& into, const std::vector<WriteRule::Named>& named) const
{
    const auto place = editPlace();
    for (const auto& n : named)
        into.addNamed (writeRound().deviceOfIndex (n.device),
                       place + idOfField (n.field).toString().toStdString() + " = " + n.value.describe());
}

void VantuDataObject::editsNamed (const std::vector<WriteRule::Named>& named)
{
    // One line per reason: another device's round, or none's.
    for (const auto why : { WriteRule::Why::otherDevice, WriteRule::Why::givenUp, WriteRule::Why::programEnds })
    {
        std::vector<WriteRule::Named> these;
        for (const auto& n : named)
            if (n.why == why)
                these.push_back (n);
        if (these.empty())
            continue;
        DroppedEdits dropped;
        addNamed (dropped, these);
        const auto device = writeRound().currentDevice();
        // An otherDevice group with no current device (0) takes the givenUp wording, which names
        // the device of the group's first edit; front() relies on the empty check above.
        const auto line = why == WriteRule::Why::programEnds ? DroppedEdits::becauseTheProgramEnds()
            : why == WriteRule::Why::otherDevice && device != 0
            ? DroppedEdits::becauseOpened (device)
            : DroppedEdits::becauseGivenUp (writeRound().deviceOfIndex (these.front().device));
        if (dropsNamed)
            dropsNamed (dropped, line);
        else
            dropped.log (line);
    }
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
    // Tracks count from 0, so -1 marks a parameter without one.
    info.track = track.value_or (-1);
    info.isHostParameter = isHostParameter;
    info.displayName = makeDisplayName (row, track);
    info.hostParameterGroup = hostParameterGroup;
    registerValue (info, row.defaultValue, { row.minimum, row.maximum });
}

void VantuDataObject::addTableParameterByIndex (const juce::Identifier& id, int tableIndex, bool isHostParameter,
                                                std::optional<int> track, int hostParameterGroup)
{
    addTableParameter (id, getParameterRow (tableIndex), tableIndex, isHostParameter, track, hostParameterGroup);
}

juce::String VantuDataObject::makeDisplayName (const DeviceParameterTableEntry& row, std::optional<int> track)
{
    // Track 2, section "Filter" and name "Cutoff" give "T3 Filter Cutoff"; a missing track or
    // empty section leaves out its part with its space, and null texts count as empty.
    juce::String name;
    if (track.has_value())
        name << "T" << (*track + 1) << " ";

    const juce::String section (juce::CharPointer_UTF8 (row.section != nullptr ? row.section : ""));
    if (section.isNotEmpty())
        name << section << " ";

    return name + juce::String (juce::CharPointer_UTF8 (row.name != nullptr ? row.name : ""));
}
}   // namespace Vantu

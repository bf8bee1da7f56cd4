/*
 * Reports the fate of queued parameter changes back to the model. For a sent or dropped change,
 * objectOf() picks the data object by data type and valueOf() turns the transmitted value back
 * into the model's form, so that the object can recognise its own write. Dropped changes are also
 * named through find() and grouped by the device of their write round. The outcome goes to the
 * report callback, or to the log when none was given.
 */
#include "model/DroppedQueuedChanges.h"

#include "engine/AsyncDataType.h"
#include "model/Kit.h"
#include "model/LfoDestinations.h"
#include "model/Settings.h"
#include "model/tables/ParameterTable.h"

#include <fmt/format.h>

namespace Vantu
{
// The kit, the settings and the rounds are held by reference and must outlive this object.
DroppedQueuedChanges::DroppedQueuedChanges (Kit& k, Settings& s, const WriteRound& r, Report reportTo)
    : kit (k), settings (s), rounds (r), report (std::move (reportTo))
{
}

std::string DroppedQueuedChanges::nameOf (const ParameterChangeEntry& change) const
{
    const auto found = find (change);
    // The value is valid even without an identifier, because find() fills it in last.
    if (found.id.isNull())
        return fmt::format ("type {}, argument {}, index {}, object {} = {}", change.dataType, change.argument,
                            change.index, change.objectId, found.value);
    return found.where + found.id.toString().toStdString() + " = " + std::to_string (found.value);
}

DroppedEdits DroppedQueuedChanges::name (const std::vector<ParameterChangeEntry>& changes) const
{
    DroppedEdits dropped;
    for (const auto& change : changes)
        dropped.addNamed (rounds.deviceOf (change.round), nameOf (change));
    return dropped;
}

DroppedEdits DroppedQueuedChanges::giveUp (const std::vector<ParameterChangeEntry>& changes) const
{
    // Each is found again by its tag, the field and the number of its write.
    for (const auto& change : changes)
        if (auto* object = objectOf (change))
            object->changeGivenUp (change.tag, valueOf (change, object), change.round);
    return name (changes);
}

void DroppedQueuedChanges::queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why)
{
    const auto dropped = giveUp (changes);
    // The end of the program is the reason unless one of the two tests below replaces it.
    std::string reason = DroppedEdits::becauseTheProgramEnds();
    if (why == Reason::connectionEnded)
        reason = DroppedEdits::becauseConnectionEnded();
    else if (why == Reason::notSent)
        reason = DroppedEdits::becauseNotSent();
    // An empty callback is allowed. The writes have been given back by then, whichever way the
    // names go.
    if (report)
        report (dropped, reason);
    else
        dropped.log (reason);
}

void DroppedQueuedChanges::queuedChangesSent (const std::vector<ParameterChangeEntry>& changes, std::uint64_t written)
{
    for (const auto& change : changes)
        if (auto* object = objectOf (change))
            object->changeReachedDevice (change.tag, valueOf (change, object), change.round, written);
}

MachineDataObject* DroppedQueuedChanges::objectOf (const ParameterChangeEntry& change) const
{
    switch (change.dataType)
    {
        case AsyncDataType::soundParameter:
            // The argument is the track from 0. It is checked before the lookup, and a track
            // outside the kit gives null, which callers have to expect.
            return change.argument >= 0 && change.argument < Kit::numTracks ? kit.getSound (change.argument) : nullptr;
        case AsyncDataType::fxParameter: return &kit.getFx();
        case AsyncDataType::kitParameter:
        case AsyncDataType::kitPatternMute: return &kit;
        case AsyncDataType::settingsParameter: return &settings;
        default: break;
    }
    return nullptr;
}

int DroppedQueuedChanges::valueOf (const ParameterChangeEntry& change, const MachineDataObject* object)
{
    // The value as the model held it: a parameter whose range goes below zero
    // was written as its 16-bit two's complement, an LFO's destination (a
    // sound's or the effects block's, named by its row alone) in the device's
    // numbering.
    const int row = change.objectId < ParameterTable::objectIdCount ? getLogicalParamIdFromObId (change.objectId) : 0;
    // The sign is decided by the parameter's range, not by the bits: 0xFFFF is -1 when the minimum
    // is below zero and 65535 otherwise.
    const int value = getParameterRow (row).minimum < 0 ? static_cast<int> (static_cast<std::int16_t> (change.value))
                                                        : static_cast<int> (change.value);
    const bool namedByRow = change.dataType == AsyncDataType::soundParameter
        || change.dataType == AsyncDataType::fxParameter;
    // Kit and settings parameters stop here, since finding their identifier takes the change's
    // index as well as the row. Without an object or a real row there is no identifier to convert
    // by.
    if (object == nullptr || ! namedByRow || row == 0)
        return value;
    return lfoDestinations::toModel (object->getIdForTableIndex (row), value);
}

DroppedQueuedChanges::Found DroppedQueuedChanges::find (const ParameterChangeEntry& change) const
{
    // Row 0 is no parameter (an object id outside the table names none either).
    const int row = change.objectId < ParameterTable::objectIdCount ? getLogicalParamIdFromObId (change.objectId) : 0;
    Found found;

    switch (change.dataType)
    {
        case AsyncDataType::soundParameter:
            if (change.argument >= 0 && change.argument < Kit::numTracks)
            {
                // Tracks are shown from 1, so argument 2 gives "T3 ". A track out of range leaves
                // the identifier null, and the change is then named by its address.
                found.where = "T" + std::to_string (change.argument + 1) + " ";
                found.object = kit.getSound (change.argument);
                found.id = found.object->getIdForTableIndex (row);
            }
            break;
        case AsyncDataType::fxParameter:
            found.object = &kit.getFx();
            found.id = kit.getFx().getIdForTableIndex (row);
            break;
        case AsyncDataType::kitParameter:
            found.object = &kit;
            found.id = kit.findIdByTableIndex (row, change.index);
            break;
        case AsyncDataType::kitPatternMute:
            found.object = &kit;
            found.id = Kit::trackPatternMuteId (change.index);
            break;
        case AsyncDataType::settingsParameter:
            found.object = &settings;
            found.id = settings.findIdByTableIndex (row, change.index);
            break;
        default: break;
    }
    // A pattern mute is exempt because its identifier comes from the index and not from a table
    // row.
    if (row == 0 && change.dataType != AsyncDataType::kitPatternMute)
        found.id = {};
    // Drops a half-filled result, so that an object is not returned without an identifier; the
    // track prefix is kept.
    if (found.id.isNull())
        found = Found { nullptr, {}, found.where, 0 };

    // Has to follow the reset above, which sets the value to 0. The object is looked up afresh
    // because the reset may have cleared the one in the result.
    found.value = valueOf (change, objectOf (change));
    return found;
}
}   // namespace Vantu

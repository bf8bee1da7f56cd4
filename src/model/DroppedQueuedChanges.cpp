#include "model/DroppedQueuedChanges.h"

#include "engine/AsyncDataType.h"
#include "model/Kit.h"
#include "model/Settings.h"
#include "model/tables/ParameterTable.h"

#include <fmt/format.h>

namespace Vantu
{
DroppedQueuedChanges::DroppedQueuedChanges (Kit& k, Settings& s) : kit (k), settings (s)
{
}

void DroppedQueuedChanges::queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why)
{
    name (changes).log (why == Reason::connectionEnded ? DroppedEdits::becauseConnectionEnded()
                                                       : DroppedEdits::becauseNotSent());
}

DroppedEdits DroppedQueuedChanges::name (const std::vector<ParameterChangeEntry>& changes) const
{
    DroppedEdits dropped;
    for (const auto& change : changes)
        dropped.addNamed (change.device, nameOf (change));
    return dropped;
}

std::string DroppedQueuedChanges::nameOf (const ParameterChangeEntry& change) const
{
    // Row 0 is no parameter (an object id outside the table names none either).
    const int row = change.objectId < ParameterTable::objectIdCount ? getLogicalParamIdFromObId (change.objectId) : 0;
    std::string where;
    juce::Identifier id;

    switch (change.dataType)
    {
        case AsyncDataType::soundParameter:
            if (change.argument >= 0 && change.argument < Kit::numTracks)
            {
                where = "T" + std::to_string (change.argument + 1) + " ";
                id = kit.getSound (change.argument)->getIdForTableIndex (row);
            }
            break;
        case AsyncDataType::fxParameter: id = kit.getFx().getIdForTableIndex (row); break;
        case AsyncDataType::kitParameter: id = kit.findIdByTableIndex (row, change.index); break;
        case AsyncDataType::kitPatternMute: id = Kit::trackPatternMuteId (change.index); break;
        case AsyncDataType::settingsParameter: id = settings.findIdByTableIndex (row, change.index); break;
        default: break;
    }
    if (row == 0 && change.dataType != AsyncDataType::kitPatternMute)
        id = {};

    // The value as the model held it: a parameter whose range goes below zero
    // was written as its 16-bit two's complement.
    const int value = getParameterRow (row).minimum < 0 ? static_cast<int> (static_cast<std::int16_t> (change.value))
                                                        : static_cast<int> (change.value);
    if (id.isNull())
        return fmt::format ("type {}, argument {}, index {}, object {} = {}", change.dataType, change.argument,
                            change.index, change.objectId, value);
    return where + id.toString().toStdString() + " = " + std::to_string (value);
}
}   // namespace Vantu

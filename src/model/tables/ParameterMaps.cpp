/*
 * Answers look-ups on the parameter table: slots of a sound, the effects track or a MIDI set to
 * row numbers, object ids to rows, and rows to their ranges. Slot look-ups read liveMaps, which
 * buildParameterMaps fills from a compile-time constant, so that call has to come first; before
 * it, an effects or MIDI set slot gives row 0. Object id and row look-ups use constant tables and
 * do not depend on the build. A slot or object id out of range is logged and gives row 0, while a
 * row number out of range becomes row 0 without a message.
 */
#include "model/tables/ParameterTable.h"

#include "foundation/Logger.h"
#include "model/tables/ParameterTableRules.h"

#include <atomic>

namespace ParameterTable
{
// The shared header does not declare this object, so name, type and namespace here must match the
// definition beside the rows, or the program does not link.
extern const ParameterMaps computedParameterMaps;
}   // namespace ParameterTable

namespace
{
using namespace ParameterTable;

// Written once by buildParameterMaps at start-up, read without locks afterwards.
ParameterMaps liveMaps;
std::atomic<bool> mapsBuilt { false };

bool isRow (int row) noexcept
{
    return row >= 0 && row < rowCount;
}
bool isSlot (int slot) noexcept
{
    return slot >= 0 && slot < slotCount;
}

// What the build reports about each row: rows of no slot map, and machine
// rows whose controller or NRPN lies off the machine page.
void reportRows()
{
    for (int r = 0; r < rowCount; ++r)
    {
        const auto& row = deviceParameterTable[static_cast<std::size_t> (r)];
        const int g = row.group;

        if (g >= 0 && g <= ParameterGroup::lastMachineType)
        {
            const int cc = controllerMsb (row);
            // 0xFFFF in the low half means the row has no controller, as in row 399, and is no
            // error. Tune of machine type 0 has CC 0x11 and passes.
            if (cc != noController && (cc < 0x10 || cc > 0x19))
            {
                FH_LOG (spdlog::level::err, "ERROR: machine params must have CC 0x10 ... 0x19");
                FH_LOG (spdlog::level::err, "Param: {}, {}", row.section, row.name);
            }
            // In decimal the allowed range is 128 to 137, that is MSB 1 with LSB 0 to 9; Tune's
            // 129 is MSB 1, LSB 1.
            if (row.nrpn != -1 && (row.nrpn < 0x80 || row.nrpn > 0x89))
            {
                FH_LOG (spdlog::level::err, "ERROR: machine params must have NRPN 0x80 ... 0x89");
                FH_LOG (spdlog::level::err, "{}, {}", row.section, row.name);
            }
        }
        else if (g == ParameterGroup::trackAndGlobal || g == ParameterGroup::trigModifiers)
        {
            // Rows 0 to 18 and 36 to 57 land here on every run. They are expected, hence the debug
            // level instead of an error.
            FH_LOG (spdlog::level::debug, "unmapped parameter: {}", r);
        }
    }
}
}   // namespace

void buildParameterMaps()
{
    const bool again = mapsBuilt.load();
    if (again)
        FH_LOG (spdlog::level::warn, "Parameter maps already built. Check for redundant call to buildParameterMaps().");

    // Runs on repeated calls too, which is harmless to readers: it reads constant rows and writes
    // nothing but log lines.
    reportRows();

    // The maps come from constant rows, so a second build would give the same
    // maps; they are written only once, so readers never see them half-built.
    if (! again)
    {
        liveMaps = computedParameterMaps;
        // Stored after the copy, so with the default memory ordering a thread that loads true from
        // mapsBuilt also sees the finished maps.
        mapsBuilt.store (true);
    }
}

bool parameterMapsBuilt() noexcept
{
    return mapsBuilt.load();
}

const ParameterMaps& getParameterMaps() noexcept
{
    // The reference stays valid for the whole run, and one taken before the build shows the filled
    // maps afterwards.
    return liveMaps;
}

int getLogicalParamIdFromObId (int objectId)
{
    if (objectId < 0 || objectId >= objectIdCount)
    {
        FH_LOG (spdlog::level::err, "getLogicalParamIdFromObId(): invalid param!");
        return 0;
    }
    // An id inside the range can still give 0: id 7, for example, belongs to no row. A result of 0
    // therefore does not prove that the id was out of range.
    return objectIdToParameterRow[static_cast<std::size_t> (objectId)];
}

int getSoundSlotParameter (int slot, int machineType)
{
    if (! isSlot (slot))
    {
        FH_LOG (spdlog::level::err, "invalid parameter request");
        return 0;
    }
    // Only the slot is checked here; the machine type goes on as it came, and the rule decides
    // what a type outside 0..39 gives.
    return Rules::soundSlotRow (liveMaps, slot, machineType);
}

int getFxSlotParameter (int slot)
{
    if (! isSlot (slot))
    {
        FH_LOG (spdlog::level::err, "invalid parameter request");
        return 0;
    }
    return liveMaps.fx[static_cast<std::size_t> (slot)];
}

int getMidiSetSlotParameter (int slot)
{
    if (! isSlot (slot))
    {
        FH_LOG (spdlog::level::err, "invalid parameter request");
        return 0;
    }
    return liveMaps.midiSet[static_cast<std::size_t> (slot)];
}

const DeviceParameterTableEntry& getParameterRow (int row)
{
    // Both -1 and 454 end up at row 0, named "Error" with an empty range 0..0, so the returned
    // reference is bound to a constant row for any input.
    return deviceParameterTable[static_cast<std::size_t> (isRow (row) ? row : 0)];
}

ParameterRange getParameterRange (int row)
{
    const auto& entry = getParameterRow (row);
    // ORing the three values tests their low bytes in one step. A coarse row must hold multiples
    // of 256: 32512 is 0x7F00 and passes, while 32766 is 0x7FFE and would be logged unless fine is
    // 1. Negative multiples such as -5888 pass as well. The warning does not alter the result.
    if (entry.fine == 0 && ((entry.minimum | entry.maximum | entry.defaultValue) & 0xFF) != 0)
        FH_LOG (spdlog::level::warn, "{} {} {} {} {} {}", entry.group, entry.slot, entry.minimum, entry.maximum,
                entry.defaultValue, entry.fine);
    return { entry.minimum, entry.maximum, entry.defaultValue };
}

bool isTrackSoundParameterA (int row) noexcept
{
    return Rules::isTrackSoundParameterA (deviceParameterTable, row);
}
bool isTrackSoundParameterB (int row) noexcept
{
    return Rules::isTrackSoundParameterB (deviceParameterTable, row);
}
bool isMidiSetParameter (int row) noexcept
{
    return Rules::isMidiSetParameter (deviceParameterTable, row);
}

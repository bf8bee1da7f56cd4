// Which values are an LFO's destination, as the storage readers find them (by
// the slot of a record's parameters) and as a parameter write and its news find
// them (by identifier): the two views convert the same fields the same way.
#include "model/Kit.h"
#include "model/LfoDestinations.h"
#include "model/storage/ReaderDetail.h"
#include "model/tables/ParameterTable.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
class LfoDestinationsTest : public fhtest::AppTest
{
protected:
    void SetUp() override
    {
        if (! parameterMapsBuilt())
            buildParameterMaps();
    }

    Vantu::Kit kit { nullptr };
};

// A device value whose destination number the index tables move (2: slot 9 of
// a sound and of the effects block), with a low byte that crosses as it is.
constexpr int deviceValue = 2 * 256 + 0x11;

// A record's parameters with `value` in `slot` and a mark everywhere else, read
// as the storage readers read them.
template <std::size_t N>
std::array<std::int16_t, 69> readRecord (int slot, int value, const std::array<std::int8_t, N>& table)
{
    std::array<std::int16_t, 69> slots {};
    slots.fill (0x0311);
    slots[static_cast<std::size_t> (slot)] = static_cast<std::int16_t> (value);
    Vantu::readerDetail::convertLfoDestinations (slots.data(), table);
    return slots;
}
}   // namespace

// Each parameter a record holds reads back, through the readers' conversion of
// its slot, as its parameter write's news does through the conversion by
// identifier; a field both convert comes back to the device's value, and
// only the fields of the table are converted.
TEST_F (LfoDestinationsTest, TheReadersAndTheParameterWritesConvertTheSameFields)
{
    struct Object
    {
        const char* what;
        const MachineDataObject& object;
        const std::array<std::int8_t, 54>* soundTable;   // null: the effects block's
    };
    const Object objects[] = {
        { "a sound on T1", *kit.getSound (0), &Vantu::indexTables::sound },
        { "a sound on T9", *kit.getSound (8), &Vantu::indexTables::sound },
        { "the effects block", kit.getFx(), nullptr },
    };
    int converted = 0;
    for (const auto& o : objects)
        for (const auto& id : o.object.getRegistrationOrder())
        {
            const auto* info = o.object.getParameterInfos().find (id);
            if (info == nullptr || info->tableIndex <= 0 || info->slot < 0)
                continue;
            SCOPED_TRACE (std::string (o.what) + " " + id.toString().toStdString());
            const auto record = o.soundTable != nullptr ? readRecord (info->slot, deviceValue, *o.soundTable)
                                                        : readRecord (info->slot, deviceValue, Vantu::indexTables::fx);
            const int read = record[static_cast<std::size_t> (info->slot)];
            EXPECT_EQ (read, Vantu::lfoDestinations::toModel (id, deviceValue));
            if (read != deviceValue)
            {
                ++converted;
                EXPECT_EQ (Vantu::lfoDestinations::toDevice (id, read), deviceValue);
            }
        }
    // Each of the table's fields in each object (a sound's counted on both tracks).
    EXPECT_EQ (converted, 3 * static_cast<int> (Vantu::lfoDestinations::fields.size()));
}

// The slots of the table are the slots the device's parameter table gives each
// LFO's destination: in a sound's record for every machine, in the effects
// block's and in a MIDI track's parameter set.
TEST_F (LfoDestinationsTest, EachSlotHoldsItsLfosDestinationInEveryRecord)
{
    for (const auto& field : Vantu::lfoDestinations::fields)
    {
        SCOPED_TRACE (field.sound.toString().toStdString());
        const auto* sound = kit.getSound (0)->getParameterInfos().find (field.sound);
        const auto* effects = kit.getFx().getParameterInfos().find (field.effects);
        ASSERT_NE (sound, nullptr);
        ASSERT_NE (effects, nullptr);
        EXPECT_EQ (sound->slot, field.slot);
        EXPECT_EQ (effects->slot, field.slot);
        EXPECT_EQ (getFxSlotParameter (field.slot), effects->tableIndex);
        EXPECT_EQ (getMidiSetSlotParameter (field.slot), sound->tableIndex);
        for (int machine = 0; machine <= ParameterGroup::lastMachineType; ++machine)
            EXPECT_EQ (getSoundSlotParameter (field.slot, machine), sound->tableIndex) << "machine " << machine;
    }
}

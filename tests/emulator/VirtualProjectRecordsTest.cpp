// The virtual device's records, read back through the program's own factories,
// upgrades and readers: the two sides must agree on every byte.
#include "DeviceParameterTable.h"
#include "VirtualProject.h"

#include "model/storage/RecordWriters.h"
#include "model/storage/Serializer.h"
#include "model/storage/StorageUpgrade.h"
#include "model/storage/WireFactories.h"
#include "model/tables/ParameterTable.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

using namespace fhemu;

namespace
{
// A name that fills its 16-byte field has no terminating zero, so the length is capped at 16
// instead of reading on into the next field.
std::string name16 (const char* name)
{
    return std::string (name, strnlen (name, 16));
}

// gtest builds a new fixture object for each test, so every test starts with a project in its
// default state. The program's parameter maps are shared by the whole process and are built once.
class VirtualProjectRecords : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (! parameterMapsBuilt())
            buildParameterMaps();
    }

    // A missing record counts as a test failure but does not stop the test: the caller gets empty
    // bytes. Tests that go on to use the contents therefore check the size with ASSERT first.
    Bytes read (std::uint8_t type, std::uint16_t index = 0) const
    {
        auto record = project.readRecord (type, index);
        // The type is a std::uint8_t, which a stream would print as a character without the cast.
        EXPECT_TRUE (record.has_value()) << int (type) << "/" << index;
        return record.value_or (Bytes {});
    }

    VirtualProject project;
};
}   // namespace

// Goes through each pairing of machine and slot, so a parameter added or changed on one side alone
// shows up here with its machine and slot number.
TEST_F (VirtualProjectRecords, DeviceParameterKnowledgeMatchesTheProgramsTable)
{
    for (int machine = 0; machine < params::numMachineTypes; ++machine)
        for (int slot = 0; slot < params::numSlots; ++slot)
        {
            const int row = getSoundSlotParameter (slot, machine);
            const auto range = params::soundSlotRange (slot, machine);
            const auto& entry = getParameterRow (row);
            // Row 0 means that the machine has no parameter in this slot, and the device's table
            // must then give object 0. Such slots have no range to compare.
            EXPECT_EQ (params::objectOfSoundSlot (slot, machine), row == 0 ? 0 : entry.objectId)
                << "machine " << machine << " slot " << slot;
            if (row != 0)
            {
                EXPECT_EQ (range.minimum, entry.minimum) << "machine " << machine << " slot " << slot;
                EXPECT_EQ (range.maximum, entry.maximum) << "machine " << machine << " slot " << slot;
                EXPECT_EQ (range.defaultValue, entry.defaultValue) << "machine " << machine << " slot " << slot;
            }
        }
    for (int slot = 0; slot < params::numSlots; ++slot)
        if (const int row = getFxSlotParameter (slot); row != 0)
        {
            EXPECT_EQ (params::fxSlotRange (slot).defaultValue, getParameterRow (row).defaultValue) << slot;
            // Some effect rows have no object id, and for those there is nothing to look up in
            // reverse.
            if (getParameterRow (row).objectId != 0)
            {
                // The lookup from object to slot has to be the exact inverse of the program's
                // table, or a write would change a different effect.
                EXPECT_EQ (params::fxSlotOfObject (getParameterRow (row).objectId), slot) << slot;
            }
        }
}

// The record passes through the program in three stages: storage made from the bytes, the upgrade,
// then the reader. The result is compared with the project's own kit.
TEST_F (VirtualProjectRecords, KitIsReadWholeAndWithoutAComplaint)
{
    const auto wire = read (VirtualProject::kit);
    ASSERT_EQ (wire.size(), 5632u);

    auto stored = Vantu::makeSharedKitStorage (wire.data(), wire.size());
    ASSERT_NE (stored, nullptr);
    // Writing the storage back must give the same bytes. This comes before the upgrade, which
    // works on the same storage object and could change it.
    EXPECT_EQ (Vantu::writeKitStorage (*stored), wire);

    Vantu::kitData_t kit {};
    // Both channels are watched, standard output and the log, because a value that was corrected
    // on reading would otherwise go unnoticed in a successful read.
    testing::internal::CaptureStdout();
    // Held in an optional so that the capture can be ended by reset() before the comparisons
    // begin.
    std::optional<fhtest::ScopedLogCapture> log (std::in_place);
    ASSERT_TRUE (Vantu::upgradeKitStorage (stored.get()));
    ASSERT_TRUE (Vantu::Serializer::readKit (&kit, stored.get()));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");   // no value out of its range
    EXPECT_TRUE (log->lines().empty());
    log.reset();

    const auto expected = project.getKit();
    EXPECT_EQ (name16 (kit.name), "NIGHT DRIVE");
    for (int t = 0; t < 12; ++t)
    {
        const auto& sound = expected.sounds[static_cast<std::size_t> (t)];
        EXPECT_EQ (kit.trackLevel[t], expected.trackLevel[static_cast<std::size_t> (t)]) << t;
        EXPECT_EQ (name16 (kit.sounds[t].name), sound.setup.name) << t;
        EXPECT_EQ (kit.sounds[t].machineType, sound.setup.machineType) << t;
        EXPECT_EQ (kit.sounds[t].tags, sound.setup.tags) << t;
        // The record's word order differs from the program's slot order, so word w is looked for
        // at the slot that soundSlotOfWord gives.
        for (int w = 0; w < 54; ++w)
            EXPECT_EQ (kit.sounds[t].params[params::soundSlotOfWord (w)], sound.words[static_cast<std::size_t> (w)])
                << "track " << t << " word " << w;
    }
    for (int w = 0; w < 67; ++w)
        EXPECT_EQ (kit.fxParams[params::fxSlotOfWord (w)], expected.fxWords[static_cast<std::size_t> (w)]) << w;
}

// Each track's sound is served three ways: in the kit, as a sound record and as a setup. All three
// must tell the same story.
TEST_F (VirtualProjectRecords, EverySoundAndSetupAgreesWithTheKit)
{
    const auto kit = project.getKit();
    for (std::uint16_t t = 0; t < 12; ++t)
    {
        const auto wire = read (VirtualProject::sound, t);
        ASSERT_EQ (wire.size(), 251u);
        auto stored = Vantu::makeSharedSoundStorage (wire.data(), wire.size());
        // As with the kit, the round trip is checked before the upgrade touches the storage.
        EXPECT_EQ (Vantu::writeSoundStorage (*stored), wire) << t;

        Vantu::soundData_t sound {};
        testing::internal::CaptureStdout();
        std::optional<fhtest::ScopedLogCapture> log (std::in_place);
        ASSERT_TRUE (Vantu::upgradeSoundStorage (stored.get()));
        ASSERT_TRUE (Vantu::Serializer::readSound (&sound, stored.get()));
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "") << t;
        EXPECT_TRUE (log->lines().empty()) << t;
        log.reset();
        EXPECT_EQ (name16 (sound.name), kit.sounds[t].setup.name);
        EXPECT_EQ (sound.machineType, kit.sounds[t].setup.machineType);
        EXPECT_EQ (sound.playMode, 2);
        EXPECT_EQ (sound.portamentoAmount, 100);

        const auto setupWire = read (VirtualProject::soundSetup, t);
        auto setup = Vantu::makeSharedSoundSetup (setupWire.data(), setupWire.size());
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (Vantu::writeSoundSetup (*setup), setupWire) << t;
        EXPECT_EQ (setup->trackIndex, t);
        EXPECT_EQ (name16 (setup->name), kit.sounds[t].setup.name);
        EXPECT_EQ (setup->machineType, kit.sounds[t].setup.machineType);
        // EXPECT_EQ takes its arguments by reference, which cannot be bound to a packed field, so
        // the cast makes a temporary.
        EXPECT_EQ (std::uint32_t (setup->tags), kit.sounds[t].setup.tags);   // a packed field, copied
        EXPECT_TRUE (params::machineAllowedOnTrack (setup->machineType, t)) << t;
    }
}

TEST_F (VirtualProjectRecords, SettingsHoldTheMutesAndLevels)
{
    const auto wire = read (VirtualProject::projectSettings);
    ASSERT_EQ (wire.size(), 512u);
    auto stored = Vantu::makeSharedProjectSettings (wire.data(), wire.size());
    EXPECT_EQ (Vantu::writeProjectSettings (*stored), wire);

    Vantu::projectSettingsData_t settings {};
    testing::internal::CaptureStdout();
    std::optional<fhtest::ScopedLogCapture> log (std::in_place);
    ASSERT_TRUE (Vantu::Serializer::readSettings (&settings, stored.get()));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE (log->lines().empty());
    log.reset();
    // Bit 4 alone: a fresh project has track index 4 muted.
    EXPECT_EQ (settings.trackMuteMask, 0x0010);
    EXPECT_EQ (settings.tempo, 14400);
    EXPECT_EQ (settings.midiChannel[5], 5);
    EXPECT_EQ (settings.midiProgramChangeRxChannel, -1);
    // The levels are held in the settings as well as in the kit, and both records must show the
    // same ones.
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ (settings.trackLevel[t], project.getKit().trackLevel[static_cast<std::size_t> (t)]) << t;
}

TEST_F (VirtualProjectRecords, ListingsNameTheirEntries)
{
    const auto poolWire = read (VirtualProject::soundPoolListing);
    auto pool = Vantu::makeSharedSoundPoolListing (poolWire.data(), poolWire.size());
    ASSERT_EQ (poolWire.size(), 3072u);
    EXPECT_EQ (Vantu::writeSoundPoolListing (*pool), poolWire);
    int used = 0;
    for (int p = 0; p < 128; ++p)
    {
        const auto& e = pool->entries[p];
        const auto stored = project.getPoolSound (p);
        // Machine type 255 marks an unused entry. Comparing the two conditions catches both a
        // stored sound that is not listed and a listed one that is not stored.
        EXPECT_EQ (e.machineType != 255, stored.has_value()) << p;
        if (stored)
        {
            ++used;
            EXPECT_EQ (name16 (e.name), stored->setup.name);
            EXPECT_EQ (e.tags, stored->setup.tags);
        }
    }
    // Without a single stored sound the name and tag checks above would never run, and the test
    // would pass having shown little.
    EXPECT_GT (used, 0);

    for (std::uint16_t bank = 0; bank < 8; ++bank)
    {
        const auto wire = read (VirtualProject::soundBankListing, bank);
        ASSERT_EQ (wire.size(), 6144u);
        auto listing = Vantu::makeSharedSoundBankListing (wire.data(), wire.size());
        EXPECT_EQ (Vantu::writeSoundBankListing (*listing), wire);
        for (int i = 0; i < 256; ++i)
        {
            const auto& e = listing->entries[i];
            // Numbers run on across the banks: entry 188 of bank 2 is 2 * 256 + 188 = 700.
            EXPECT_EQ (e.number, bank * 256 + i);
            const auto stored = project.getLibrarySound (bank * 256 + i);
            EXPECT_EQ (e.machineType != 255, stored.has_value()) << bank << "/" << i;
            if (stored)
            {
                EXPECT_EQ (name16 (e.name), stored->setup.name);
            }
        }
    }
    // The bytes returned by read() are a temporary, which lives until the end of the whole
    // expression, so the pointer passed on stays valid while the listing is made.
    EXPECT_EQ (
        Vantu::makeSharedSoundBankListing (read (VirtualProject::soundBankListing, 0).data(), 6144)->entries[0].flags,
        1);
}

TEST_F (VirtualProjectRecords, SmallRecords)
{
    const auto pattern = read (VirtualProject::patternSettings);
    EXPECT_EQ (Vantu::makeSharedPatternSettings (pattern.data(), pattern.size())->trackMuteMask,
               project.getPatternMuteMask());
    const auto session = read (VirtualProject::totalRecallSessionId);
    EXPECT_EQ (*Vantu::makeSharedSessionId (session.data(), session.size()), project.getSessionId());
    EXPECT_EQ (read (VirtualProject::totalRecallImage), project.getImage());
    // Keeps the comparison above from being satisfied by two empty images.
    EXPECT_FALSE (project.getImage().empty());
}

// Covers the first index past the end (sound 12, bank 8), indices further out, a second kit where
// there is one, a type that can be written but not read as a record, and type numbers that do not
// exist.
TEST_F (VirtualProjectRecords, RecordsTheDeviceDoesNotHoldAreRefused)
{
    const struct
    {
        std::uint8_t type;
        std::uint16_t index;
    } missing[] = { { VirtualProject::sound, 12 },
                    { VirtualProject::soundSetup, 200 },
                    { VirtualProject::kit, 1 },
                    { VirtualProject::soundBankListing, 8 },
                    { VirtualProject::soundBankListing, 15 },
                    { VirtualProject::soundParameter, 0 },
                    { 99, 0 },
                    { 0, 0 } };
    for (const auto& m : missing)
        EXPECT_FALSE (project.readRecord (m.type, m.index).has_value()) << int (m.type) << "/" << m.index;
}

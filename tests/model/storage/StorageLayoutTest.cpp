/*
 * Checks the sizes of the storage records, their byte-order plans and the index tables. A plan
 * lists fields by offset, width and count, and uncoveredBytes turns it into a hit count per byte,
 * so a test can demand that no byte is converted twice and that the bytes left out are exactly the
 * expected pads. Sound and kit plans are looked up by version, and the lookup must give null one
 * past the newest.
 */
#include "model/storage/RecordLayouts.h"
#include "model/storage/StorageContainers.h"
#include "model/storage/StorageIndexTables.h"
#include "model/storage/ProjectSettingsStorage.h"
#include "model/storage/TransferRecords.h"

#include <gtest/gtest.h>

#include <set>

using namespace Vantu;

namespace
{
// Bytes of a record that no field of its byte-order plan covers; fails on overlaps.
std::set<std::size_t> uncoveredBytes (const layout::Plan& plan, std::size_t size)
{
    // One counter per byte: a field of width 2 and count 3 at offset 4 raises bytes 4 to 9. A byte
    // shared by two fields reaches 2 and fails below.
    std::vector<int> hits (size, 0);
    for (const auto& f : plan)
        for (std::size_t i = 0; i < std::size_t (f.width) * f.count; ++i)
        {
            EXPECT_LT (f.offset + i, size);
            // EXPECT_LT records a failure but does not stop the function, so this guard keeps the
            // write inside hits.
            if (f.offset + i < size)
                ++hits[f.offset + i];
        }
    std::set<std::size_t> uncovered;
    for (std::size_t i = 0; i < size; ++i)
    {
        EXPECT_LE (hits[i], 1) << "byte " << i << " converted twice";
        if (hits[i] == 0)
            uncovered.insert (i);
    }
    return uncovered;
}
}   // namespace

TEST (StorageLayout, ContainersHoldTheNewestVersions)
{
    EXPECT_EQ (sizeof (kitStorageContainer_t), 5632u);
    EXPECT_EQ (sizeof (soundStorageContainer_t), 251u);
    EXPECT_EQ (sizeof (projectSettingsStorage_v2_t), 512u);
    EXPECT_EQ (sizeof (FhAsyncSoundSetupData), 96u);
    EXPECT_EQ (sizeof (FhAsyncSoundPoolListing), 3072u);
    EXPECT_EQ (sizeof (FhAsyncSoundBankListing), 6144u);
}

TEST (StorageLayout, SoundPlansCoverEverythingButThePads)
{
    // Indexed by sound version. Bytes 177 and 178 become fields in later versions, which shrinks
    // the pad from three bytes to one.
    const std::set<std::size_t> pads[] = {
        { 177, 178, 179 }, { 178, 179 }, { 178, 179 }, { 179 }, { 179 }, { 179 },
    };
    for (std::uint32_t v = 0; v <= 5; ++v)
    {
        SCOPED_TRACE (v);
        const auto* plan = layout::soundPlan (v);
        ASSERT_NE (plan, nullptr);
        EXPECT_EQ (layout::planEnd (*plan), soundStorageSize (v));
        EXPECT_EQ (uncoveredBytes (*plan, soundStorageSize (v)), pads[v]);
    }
    EXPECT_EQ (layout::soundPlan (6), nullptr);
}

TEST (StorageLayout, KitPlansCoverEverythingButTheEmbeddedSoundPads)
{
    const std::size_t sizes[] = { 4608, 4608, 4608, 5120, 5120, 5120, 5120, 5632 };
    const std::set<std::size_t> soundPads[] = {
        { 177, 178, 179 }, { 177, 178, 179 }, { 177, 178, 179 }, { 178, 179 }, { 178, 179 }, { 179 }, { 179 }, { 179 },
    };
    for (std::uint32_t v = 0; v <= 7; ++v)
    {
        SCOPED_TRACE (v);
        const auto* plan = layout::kitPlan (v);
        const auto* k = kitLayout (v);
        ASSERT_NE (plan, nullptr);
        ASSERT_NE (k, nullptr);
        EXPECT_EQ (k->size, sizes[v]);
        EXPECT_EQ (layout::planEnd (*plan), sizes[v]);
        // The sounds must end exactly where the effects block begins, so a new sound size has to
        // move fxParams too.
        EXPECT_EQ (kitOffsets::sounds + kKitTracks * k->soundSize, k->fxParams);
        std::set<std::size_t> expected;
        // Each embedded sound repeats its pads, shifted by its start: track index 2 of a version-7
        // kit leaves out byte sounds + 2 * soundSize + 179.
        for (std::size_t t = 0; t < 12; ++t)
            for (auto p : soundPads[v])
                expected.insert (kitOffsets::sounds + t * k->soundSize + p);
        EXPECT_EQ (uncoveredBytes (*plan, sizes[v]), expected);
    }
    EXPECT_EQ (layout::kitPlan (8), nullptr);
    EXPECT_EQ (kitLayout (8), nullptr);
}

TEST (StorageLayout, TransferPlansCoverTheirRecordsWhole)
{
    EXPECT_TRUE (uncoveredBytes (layout::projectSettingsPlan(), 512).empty());
    EXPECT_TRUE (uncoveredBytes (layout::soundSetupPlan(), 96).empty());
    EXPECT_TRUE (uncoveredBytes (layout::soundListingPlan (128), 3072).empty());
    EXPECT_TRUE (uncoveredBytes (layout::soundListingPlan (256), 6144).empty());
}

TEST (StorageIndexTables, DestinationOfInvertsSlotOfAndGivesZeroForAnUnmappedSlot)
{
    // Fails if two destinations share a slot, since the inverse can name only one of them.
    auto roundTrips = [] (const auto& table) {
        for (int d = 0; d < int (table.size()); ++d)
            if (Vantu::indexTables::destinationOf (table, Vantu::indexTables::slotOf (table, d)) != d)
                return false;
        return true;
    };
    EXPECT_TRUE (roundTrips (Vantu::indexTables::sound));
    EXPECT_TRUE (roundTrips (Vantu::indexTables::fx));
    EXPECT_TRUE (roundTrips (Vantu::indexTables::midi));
    EXPECT_EQ (Vantu::indexTables::destinationOf (Vantu::indexTables::sound, 36), 53);
    EXPECT_EQ (Vantu::indexTables::destinationOf (Vantu::indexTables::fx, 26), 0);   // no effects word holds slot 26
    EXPECT_EQ (Vantu::indexTables::destinationOf (Vantu::indexTables::sound, -1), 0);
}

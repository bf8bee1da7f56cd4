/*
 * Loads an emulated engine with a record for each read that opening a device makes, runs the
 * opening sequence over loopback and checks that the values reached the model. SetUp fills the
 * responder first and then waits until the worker knows the engine is ready, so the sequence meets
 * complete data. The test waits on two things in turn, the reads the emulator has seen and the job
 * pool running empty, because an answer sent is not yet a model filled. TearDown ends the threads
 * before the members they use are destroyed.
 */
#include "WorkerLoopback.h"

#include "foundation/ThreadStop.h"
#include "model/VantuInterface.h"
#include "model/storage/RecordWriters.h"
#include "processor/DeviceOpenSequence.h"
#include "processor/ProcessorJobPool.h"
#include "support/TestEnvironment.h"

#include "EmulatorRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace enginetest;
namespace rec = fhemu::records;

namespace
{
class DeviceOpenFill : public fhtest::AppTest
{
protected:
    void SetUp() override
    {
        auto& r = loop.responder;
        r.setRecord (AsyncDataType::kit, 0, rec::kit (rec::newestKitVersion, "LIVE SET"));
        for (int t = 0; t < 12; ++t)
        {
            r.setRecord (AsyncDataType::sound, (std::uint16_t) t,
                         rec::sound (rec::newestSoundVersion, "SOUND " + std::to_string (t + 1), (std::uint8_t) t));
            rec::SoundSetup setup;
            setup.track = (std::uint16_t) t;
            setup.machineType = (std::uint8_t) t;
            setup.name = "SOUND " + std::to_string (t + 1);
            r.setRecord (AsyncDataType::soundSetup, (std::uint16_t) t, rec::encodeSoundSetup (setup));
        }
        r.setRecord (AsyncDataType::projectSettings, 0, rec::projectSettings (3, 0x0005));

        FhAsyncSoundPoolListing poolListing {};
        // A machine type of 255 marks an entry as unused; an entry left at 0 would not carry that
        // mark. Entry 4 alone gets another type, so the test expects it to be used and its
        // neighbour 5 not.
        for (auto& e : poolListing.entries)
            e.machineType = 255;
        poolListing.entries[4].machineType = 2;
        std::memcpy (poolListing.entries[4].name, "POOLKICK", 8);
        r.setRecord (AsyncDataType::soundPoolListing, 0, Vantu::writeSoundPoolListing (poolListing));

        for (int bank = 0; bank < 8; ++bank)
        {
            FhAsyncSoundBankListing listing {};
            for (int i = 0; i < 256; ++i)
            {
                listing.entries[i].machineType = 255;
                // Numbers run on across the banks: entry 1 of bank 7 is 7 * 256 + 1 = 1793, the
                // index the test later asks the library for.
                listing.entries[i].number = (std::uint16_t) (bank * 256 + i);
            }
            listing.entries[1].machineType = 5;
            std::memcpy (listing.entries[1].name, "LIB", 3);
            r.setRecord (AsyncDataType::soundBankListing, (std::uint16_t) bank, Vantu::writeSoundBankListing (listing));
        }
        // Bits 0 and 11 are set, so tracks 1 and 12 are pattern-muted. The project settings above
        // use another mask (bits 0 and 2), so a mix-up of the two would show on track index 11.
        r.setRecord (AsyncDataType::patternSettings, 0, Vantu::writePatternSettings ({ 0x0801 }));

        ASSERT_TRUE (loop.start());
        ASSERT_TRUE (loop.responder.sendEngineReady());
        ASSERT_TRUE (waitUntil ([&] { return loop.worker.isEngineReady(); }));
    }

    void TearDown() override
    {
        pool.shutdown (5000);
        ThreadStop::stop (loop.worker, 5000);   // it calls the device interface without a lock
        device.stopDataObjectThreads();
    }

    // The order of these members matters: the device is built from the worker and the pool, so it
    // is declared after both and destroyed before them.
    WorkerLoopback loop;
    ProcessorJobPool pool;
    Vantu::VantuInterface device { loop.worker, pool };
};
}   // namespace

TEST_F (DeviceOpenFill, OpeningTheDeviceFillsTheWholeModel)
{
    Vantu::runDeviceOpenedSequence (device);

    // The 36 reads are 1 kit, 12 sounds, 12 sound setups, 1 project settings, 1 pool listing, 8
    // bank listings and 1 pattern settings.
    ASSERT_TRUE (waitUntil ([&] { return loop.reads().size() >= 36; }, 10000ms));
    ASSERT_TRUE (waitUntil ([&] { return pool.getNumJobs() == 0; }, 10000ms));
    // Counted again once the pool is empty, so that a surplus read sent by a late job fails the
    // test.
    EXPECT_EQ (loop.reads().size(), 36u);

    juce::String text;
    EXPECT_TRUE (device.getKit().getStringValue ("Kit_Name", text));
    EXPECT_EQ (text, "LIVE SET");
    // The emulator's kit record holds empty sounds, so the kit and sound updates
    // race for the track sounds here; what must hold is that every track was read.
    for (int t = 0; t < 12; ++t)
    {
        const auto reads = loop.reads();
        // Subtypes 4 and 6 are the sound and the sound setup; one of each per track gives 2.
        EXPECT_EQ (std::count_if (reads.begin(), reads.end(),
                                  [&] (const fhemu::RecordedTransaction& r) {
                                      return (r.header.subType == 4 || r.header.subType == 6) && r.header.argument == t;
                                  }),
                   2)
            << t;
    }
    const auto poolEntries = device.getSoundPool().getEntries();
    EXPECT_TRUE (poolEntries[4].used);
    EXPECT_EQ (poolEntries[4].name, "POOLKICK");
    EXPECT_FALSE (poolEntries[5].used);
    for (int bank = 0; bank < 8; ++bank)
    {
        const auto entry = device.getSoundLibrary().getEntry (bank * 256 + 1);
        EXPECT_TRUE (entry.used) << bank;
        EXPECT_EQ (entry.name, "LIB");
    }
    // Starts at a value that is neither on (256) nor off (0), so a getter that leaves it alone is
    // noticed.
    int mute = -1;
    EXPECT_TRUE (device.getKit().getValue (Vantu::Kit::trackPatternMuteId (0), mute));
    EXPECT_EQ (mute, 256);
    EXPECT_TRUE (device.getKit().getValue (Vantu::Kit::trackPatternMuteId (11), mute));
    EXPECT_EQ (mute, 256);
    EXPECT_TRUE (device.getKit().getValue (Vantu::Kit::trackPatternMuteId (1), mute));
    EXPECT_EQ (mute, 0);
}

// The program's device model against the emulator's virtual device, end to
// end: the processor from the plug-in factory opens the device in an emulated
// engine session and reads the whole device, then changes flow both ways.
#include "ModelAgainstProject.h"
#include "ProcessorFixture.h"

#include "model/storage/RecordReadTraits.h"
#include "processor/MachineParameter.h"

#include "DeviceParameterTable.h"
#include "EmuLog.h"

#include <algorithm>
#include <map>
#include <mutex>

using namespace processortest;
using fhemu::VirtualProject;

namespace
{
// Object numbers under which the virtual device addresses the two sound parameters that the model
// knows by the identifiers filterFrequency and ampVolume.
constexpr int filterFrequencyObject = 60, ampVolumeObject = 90;

// A host's view of the parameters: the last value each was set to, by identifier.
class HostView : public juce::AudioProcessorParameter::Listener
{
public:
    // Only changes made after this call are recorded; the values the parameters already have are
    // not copied.
    void watch (const std::vector<MachineParameter*>& parameters)
    {
        for (auto* p : parameters)
        {
            p->addListener (this);
            watched.push_back (p);
        }
    }
    // Uses the stored raw pointers, so it has to run while the parameters still exist.
    void unwatch()
    {
        for (auto* p : watched)
            p->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override
    {
        // The lock lets a notification arrive on another thread while the test reads through
        // valueOf.
        std::lock_guard<std::mutex> sl (lock);
        for (auto* p : watched)
            if (p->getParameterIndex() == index)
                values[p->getParameterID()] = value;
    }
    void parameterGestureChanged (int, bool) override {}

    // Gives nullopt for a parameter that was never reported, which a test can tell apart from a
    // reported 0.
    std::optional<float> valueOf (const MachineParameter* p) const
    {
        std::lock_guard<std::mutex> sl (lock);
        auto it = values.find (p->getParameterID());
        return it == values.end() ? std::nullopt : std::optional<float> (it->second);
    }

    // Identifiers alone can be shared between tracks, so the index at the end of the parameter ID
    // decides. The "@" belongs to the compared suffix: "@1" does not match an ID ending in "@11".
    // Returns null if the host has no such parameter.
    MachineParameter* find (const juce::Identifier& id, int index) const
    {
        for (auto* p : watched)
            if (p->getIdentifier() == id && p->getParameterID().endsWith ("@" + juce::String (index)))
                return p;
        return nullptr;
    }

private:
    mutable std::mutex lock;
    std::vector<MachineParameter*> watched;
    std::map<juce::String, float> values;
};

class VirtualDeviceEndToEnd : public ProcessorTest
{
protected:
    // The order matters: the engine has to run before the processor is made, and the whole model
    // has to be read before a test counts transactions or changes values. A failed ASSERT here
    // makes googletest skip the test body, but TearDown still runs, and unwatch then has an empty
    // list to go through.
    void SetUp() override
    {
        startEngine();
        makeProcessor();
        ASSERT_TRUE (waitForWholeModel());
        open = engine->openDevice (kUid);
        ASSERT_NE (open, nullptr);
        project = &open->device->getProject();

        // The host parameters the processor made for its device model.
        std::vector<MachineParameter*> parameters;
        for (auto* p : processor->getParameters())
            if (auto* machineParameter = dynamic_cast<MachineParameter*> (p))
                parameters.push_back (machineParameter);
        // Registered after the first read of the device, so that a value in the host view points
        // to a later change.
        host.watch (parameters);
    }

    void TearDown() override
    {
        // The listeners come off before owner is released, because removing them goes through
        // pointers to the processor's parameters.
        host.unwatch();
        owner.reset();
    }

    Vantu::VantuInterface& device() { return processor->getDeviceInterface(); }
    FhAsyncDataWorker& worker() { return processor->getAsyncDataWorker(); }

    // Returns copies in the order of the server's record, so a test can index them by order of
    // arrival.
    std::vector<fhemu::RecordedTransaction> received (std::uint8_t command) const
    {
        std::vector<fhemu::RecordedTransaction> out;
        for (auto& t : open->dataServer.received().transactions())
            if (t.header.command == command)
                out.push_back (t);
        return out;
    }

    // Counts command 0x20 transactions; a negative type or index matches everything. countReads()
    // counts all reads, countReads (VirtualProject::soundSetup, 6) only the setup reads of the
    // seventh track.
    int countReads (int type = -1, int index = -1) const
    {
        const auto reads = received (0x20);
        return static_cast<int> (std::count_if (reads.begin(), reads.end(), [&] (const fhemu::RecordedTransaction& r) {
            return (type < 0 || r.header.subType == type) && (index < 0 || r.header.argument == index);
        }));
    }

    // Counts single-value writes (command 0x10) whose payload is exactly six bytes: the index is
    // taken from bytes 0 and 1, the object id from bytes 2 and 3. Writes of another length, such
    // as whole records, are left out. A negative index or object id matches everything.
    int countWrites (std::uint8_t type, int index = -1, int objectId = -1) const
    {
        int n = 0;
        for (const auto& w : received (0x10))
            if (w.header.subType == type && w.payload.size() == 6
                && (index < 0 || fhemu::wire::get16 (&w.payload[0]) == index)
                && (objectId < 0 || fhemu::wire::get16 (&w.payload[2]) == objectId))
                ++n;
        return n;
    }

    // The result stays -1 when getValue writes nothing, so a missing value fails a comparison with
    // a value of 0 or more.
    static int valueOf (MachineDataObject& object, const juce::Identifier& id)
    {
        int value = -1;
        object.getValue (id, value);
        return value;
    }

    static juce::String textOf (MachineDataObject& object, const juce::Identifier& id)
    {
        juce::String text;
        object.getStringValue (id, text);
        return text;
    }

    // Tracks count from 0 here, so T12 is sound (11).
    Vantu::Sound& sound (int track) { return *device().getKit().getSound (track); }

    // Both pointers are borrowed: open comes from the engine, and project points into the device
    // that open holds. The fixture deletes neither.
    fhemu::EmulatorSession::OpenDevice* open = nullptr;
    VirtualProject* project = nullptr;
    HostView host;
};

const juce::Identifier soundName ("Sound_Name"), machineType ("Sound_MachineType"),
    filterFrequency ("Sound_FilterFrequency"), ampVolume ("Sound_AmpVolume");
}   // namespace

TEST_F (VirtualDeviceEndToEnd, OpeningTheDeviceFillsTheWholeModel)
{
    // Equals the number of requests in the whole-device sequence, so no record was read twice or
    // left out.
    EXPECT_EQ (countReads(), 36);
    const auto kit = project->getKit();
    EXPECT_EQ (textOf (device().getKit(), "Kit_Name"), "NIGHT DRIVE");
    for (int t = 0; t < 12; ++t)
    {
        const auto& s = kit.sounds[static_cast<std::size_t> (t)];
        EXPECT_EQ (textOf (sound (t), soundName), juce::String (s.setup.name)) << t;
        EXPECT_EQ (valueOf (sound (t), machineType), s.setup.machineType) << t;
        // Word 28 of the project's sound record is the one the model shows as the filter
        // frequency.
        EXPECT_EQ (valueOf (sound (t), filterFrequency), s.words[28]) << t;
        EXPECT_EQ (valueOf (device().getKit(), Vantu::Kit::trackLevelId (t)),
                   kit.trackLevel[static_cast<std::size_t> (t)])
            << t;
        // The two kinds of mute live in different objects and are set on different tracks, T5 in
        // the settings and T12 in the kit, so mixing them up would fail. A set mute reads as 256,
        // not 1.
        EXPECT_EQ (valueOf (device().getSettings(), Vantu::Settings::trackMuteId (t)), t == 4 ? 256 : 0) << t;
        EXPECT_EQ (valueOf (device().getKit(), Vantu::Kit::trackPatternMuteId (t)), t == 11 ? 256 : 0) << t;
    }

    const auto poolEntries = device().getSoundPool().getEntries();
    for (int p = 0; p < 128; ++p)
    {
        const auto stored = project->getPoolSound (p);
        // Empty positions are checked too: the model must not show an entry where the project has
        // none.
        EXPECT_EQ (poolEntries[static_cast<std::size_t> (p)].used, stored.has_value()) << p;
        if (stored)
        {
            EXPECT_EQ (poolEntries[static_cast<std::size_t> (p)].name, juce::String (stored->setup.name)) << p;
        }
    }
    const auto library = device().getSoundLibrary().getEntries();
    int used = 0;
    // 2048 slots are the 8 library banks of the opening sequence with 256 slots each, so a bank
    // left unread would show up here as missing entries.
    for (int slot = 0; slot < 2048; ++slot)
    {
        const auto stored = project->getLibrarySound (slot);
        const auto& entry = library[static_cast<std::size_t> (slot)];
        EXPECT_EQ (entry.used, stored.has_value()) << slot;
        used += entry.used;
        if (stored)
        {
            EXPECT_EQ (entry.name, juce::String (stored->setup.name)) << slot;
            EXPECT_EQ (entry.machineType, stored->setup.machineType) << slot;
        }
    }
    // Guards against a project with an almost empty library, for which the loop above would prove
    // little.
    EXPECT_GT (used, 50);
    EXPECT_TRUE (library[0].flag);
    EXPECT_FALSE (library[40].flag);

    // Every value the device holds, through the device's own object ids.
    const auto comparison = processortest::compareModelWithProject (device(), *project);
    EXPECT_TRUE (comparison.matches()) << comparison.summary();
    // matches() could also hold for a comparison that covered next to nothing; this asks for a
    // real number of compared values.
    EXPECT_GT (comparison.compared, 1000);

    // Reading the device sends nothing back.
    EXPECT_TRUE (received (0x10).empty());
}

TEST_F (VirtualDeviceEndToEnd, ChangesAtTheDeviceReachTheModelAndTheHostWithoutEcho)
{
    auto* levelParameter = host.find (Vantu::Kit::trackLevelId (3), 3);
    auto* muteParameter = host.find (Vantu::Settings::trackMuteId (2), 2);
    auto* frequencyParameter = host.find (filterFrequency, 5);
    // Not asserted like the other three: this parameter may be absent from the host, and the check
    // further down allows for null.
    auto* patternMuteParameter = host.find (Vantu::Kit::trackPatternMuteId (0), 0);
    ASSERT_NE (levelParameter, nullptr);
    ASSERT_NE (muteParameter, nullptr);
    ASSERT_NE (frequencyParameter, nullptr);

    auto& d = *open->device;
    // The setter changes the virtual project and returns what announce sends on to the program, so
    // each line is one change made at the device itself.
    ASSERT_TRUE (d.announce (project->setTrackLevel (3, 20000)));
    ASSERT_TRUE (d.announce (project->setMute (2, true)));
    ASSERT_TRUE (d.announce (project->setSoundParameter (5, filterFrequencyObject, 8192)));
    ASSERT_TRUE (d.announce (project->setPatternMute (0, true)));

    EXPECT_TRUE (fhtest::pumpUntil (
        [&] {
            return valueOf (device().getKit(), Vantu::Kit::trackLevelId (3)) == 20000
                && valueOf (device().getSettings(), Vantu::Settings::trackMuteId (2)) == 256
                && valueOf (sound (5), filterFrequency) == 8192
                && valueOf (device().getKit(), Vantu::Kit::trackPatternMuteId (0)) == 256;
        },
        10s));
    // A separate wait, because a value in the model does not yet mean that the host was told. The
    // pattern mute is left out, as no host value is expected for it.
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] {
            return host.valueOf (levelParameter).has_value() && host.valueOf (muteParameter).has_value()
                && host.valueOf (frequencyParameter).has_value();
        },
        10s));
    // The host sees values scaled to 0..1: 20000 / 32512 is about 0.615, 8192 / 32512 about 0.252,
    // and a mute of 256 becomes 1.
    EXPECT_NEAR (host.valueOf (levelParameter).value_or (-1.0f), 20000.0f / 32512.0f, 1.0e-4f);
    EXPECT_NEAR (host.valueOf (muteParameter).value_or (-1.0f), 1.0f, 1.0e-4f);
    EXPECT_NEAR (host.valueOf (frequencyParameter).value_or (-1.0f), 8192.0f / 32512.0f, 1.0e-4f);
    if (patternMuteParameter != nullptr)
    {
        EXPECT_FALSE (host.valueOf (patternMuteParameter).has_value());   // the pattern's mutes stay off the host
    }

    // Each object's own change from the program goes out on the same transmit
    // thread as an echo would; once it has arrived, an echo would have too. The
    // changes wait for the echo hold that the device's values started.
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            return ! device().getKit().isEchoHeld (Vantu::Kit::trackLevelId (4))
                && ! device().getSettings().isEchoHeld (Vantu::Settings::trackMuteId (6))
                && ! sound (5).isEchoHeld (ampVolume);
        },
        10s));
    // These go to the same objects as the announced values but to other tracks or another
    // parameter (level 4 instead of 3, mute 6 instead of 2, volume instead of filter frequency),
    // so the counts below cannot mistake them for echoes.
    ASSERT_TRUE (device().getKit().setValueFromGui (Vantu::Kit::trackLevelId (4), 12345));
    ASSERT_TRUE (device().getSettings().setValueFromGui (Vantu::Settings::trackMuteId (6), 256));
    ASSERT_TRUE (sound (5).setValueFromGui (ampVolume, 20000));
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] {
            return project->getTrackLevel (4) == 12345 && project->isMuted (6)
                && project->getSoundParameter (5, ampVolumeObject) == 20000;
        },
        10s));

    // Each count is narrowed to exactly what the device announced. The pattern mute needs no
    // index, since the program's own changes above include none.
    EXPECT_EQ (countWrites (VirtualProject::kitParameter, 3), 0);
    EXPECT_EQ (countWrites (VirtualProject::settingsParameter, 2), 0);
    EXPECT_EQ (countWrites (VirtualProject::soundParameter, 5, filterFrequencyObject), 0);
    EXPECT_EQ (countWrites (VirtualProject::patternMute), 0);
}

TEST_F (VirtualDeviceEndToEnd, RecordNotificationsStartTheRightReads)
{
    auto& d = *open->device;
    ASSERT_TRUE (d.announce (project->renameSound (6, "FRESH")));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return textOf (sound (6), soundName) == "FRESH"; }, 10s));
    // One read from opening the device plus one for the rename. The sound record keeps its single
    // opening read, because a new name touches only the setup.
    EXPECT_EQ (countReads (VirtualProject::soundSetup, 6), 2);
    EXPECT_EQ (countReads (VirtualProject::sound, 6), 1);

    ASSERT_TRUE (d.announce (project->setMachineType (11, 31)));   // HH BASIC on T12
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return valueOf (sound (11), machineType) == 31; }, 10s));
    // The two notifications start reads on two chains of their own, which the
    // pool runs side by side: either may reach the device first.
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] { return countReads (VirtualProject::sound, 11) >= 2 && countReads (VirtualProject::soundSetup, 11) >= 2; },
        10s));
    // Waiting until no device job is left makes the exact counts below meaningful: a surplus third
    // read would have been made by then, not after the check.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return processor->getNumDeviceJobs() == 0; }, 10s));
    EXPECT_EQ (countReads (VirtualProject::sound, 11), 2);
    EXPECT_EQ (countReads (VirtualProject::soundSetup, 11), 2);
    EXPECT_EQ (valueOf (sound (11), juce::Identifier ("Sound_HhBasicDecayTime")), 7424);

    ASSERT_TRUE (d.announce (project->renameKit ("LATE SET")));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return textOf (device().getKit(), "Kit_Name") == "LATE SET"; }, 10s));
    // Again the opening read plus one.
    EXPECT_EQ (countReads (VirtualProject::kit), 2);
    // Applying the records that were read again must not write anything to the device.
    EXPECT_TRUE (received (0x10).empty());
}

TEST_F (VirtualDeviceEndToEnd, PoolLibraryAndTotalRecallCommandsChangeTheDevice)
{
    auto& poolIfc = device().getPoolCommands();
    // A copy taken before anything is saved or loaded, so the later comparisons do not depend on
    // the state of the project.
    const auto track3 = project->getSound (2).setup;

    // Save T3 into pool position 100; the listing asked for afterwards shows it.
    ASSERT_TRUE (poolIfc.saveSound (2, 100));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return project->getPoolSound (100).has_value(); }, 10s));
    const auto saves = received (0x44);
    ASSERT_EQ (saves.size(), 1u);
    EXPECT_EQ (saves[0].header.subType, 30);
    // Two 32-bit numbers, high byte first: source track 2, then pool position 100.
    EXPECT_EQ (saves[0].payload, (fhemu::Bytes { 0, 0, 0, 2, 0, 0, 0, 100 }));
    poolIfc.updateSoundPool();
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return device().getSoundPool().getEntries()[100].used; }, 10s));
    EXPECT_EQ (device().getSoundPool().getEntries()[100].name, juce::String (track3.name));

    // Into the library through the library's own save, which asks for bank 2 again.
    device().getSoundLibrary().saveSound (1, 700);
    // Slot 700 lies in bank 2, since 700 / 256 is 2 and that bank covers slots 512 to 767.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return device().getSoundLibrary().getEntry (700).used; }, 10s));
    EXPECT_EQ (device().getSoundLibrary().getEntry (700).name, juce::String (project->getSound (1).setup.name));

    // Loading the pool position into T5: the device says the track's sound changed.
    ASSERT_TRUE (poolIfc.loadSound (4, 100));
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] {
            return textOf (sound (4), soundName) == juce::String (track3.name)
                && valueOf (sound (4), machineType) == track3.machineType;
        },
        10s));
    // Loading names the source first as well, which here is the pool position: 100, then track 4.
    // The order is thus the reverse of the save above.
    EXPECT_EQ (received (0x43).at (0).payload, (fhemu::Bytes { 0, 0, 0, 100, 0, 0, 0, 4 }));

    // Removals.
    device().getSoundLibrary().removeSound (700);
    ASSERT_TRUE (poolIfc.removeSound (100));
    poolIfc.updateSoundPool();
    // The pool listing was asked for explicitly, while the test makes no such request for the
    // library and relies on removeSound to bring its entry up to date.
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] {
            return ! device().getSoundLibrary().getEntry (700).used && ! device().getSoundPool().getEntries()[100].used;
        },
        10s));
    EXPECT_FALSE (project->getLibrarySound (700).has_value());
    const auto removals = received (0x42);
    ASSERT_EQ (removals.size(), 2u);
    // Both removals use the same command and are told apart here by the argument; the library slot
    // comes first because it was removed first.
    EXPECT_EQ (removals[0].header.argument, 700);
    EXPECT_EQ (removals[1].header.argument, 100);

    // A new total-recall session: the device takes the id, reports it and, once the
    // id was read, accepts the session.
    device().sendTotalRecallCommand ({ 4, 0x12345678 });
    // The id and the state are awaited one after the other, because acceptance follows only once
    // the id has been read.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return device().getTotalRecallState().getSessionId() == 0x12345678; }, 10s));
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] { return device().getTotalRecallState().getState() == VirtualProject::newSessionAccepted; }, 10s));
    EXPECT_EQ (project->getSessionId(), 0x12345678u);
    // The command byte 4, followed by the session id with its high byte first.
    EXPECT_EQ (received (0x50).at (0).payload, (fhemu::Bytes { 4, 0x12, 0x34, 0x56, 0x78 }));

    auto fetched = device().updateProjectFromMachine (0x12345678);
    // This only says that the fetch ended in time, not that it succeeded; the comparison of size
    // and bytes below shows that the image arrived.
    ASSERT_NE (fetched->wait (5000), Vantu::ImageFetch::Outcome::waiting);
    const auto image = project->getImage();
    const auto stored = device().getTotalRecallState().getImage();
    EXPECT_EQ (stored.getSize(), image.size());
    EXPECT_EQ (std::memcmp (stored.getData(), image.data(), image.size()), 0);
}

TEST_F (VirtualDeviceEndToEnd, NamesTypedInTheProgramReachTheDevice)
{
    ASSERT_TRUE (device().getKit().setValueFromGui2 ("Kit_Name", "sunday"));
    ASSERT_TRUE (sound (3).setValueFromGui2 (soundName, "Bongo"));
    // Typed in lower or mixed case, the names are expected in capitals at the device.
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] { return project->getKit().name == "SUNDAY" && project->getSound (3).setup.name == "BONGO"; }, 10s));
    EXPECT_EQ (project->getSound (3).setup.machineType, 3);   // the rest of the setup is unchanged
}

TEST_F (VirtualDeviceEndToEnd, WhatTheDeviceCannotServeOrUseIsRefusedOrLoggedAndChangesNothing)
{
    fhtest::ScopedLogCapture programLog;
    std::vector<std::string> emulatorLog;
    std::mutex emulatorLogLock;
    // The sink refers to local variables of this test, so it has to be replaced before they go.
    // The checks in between are EXPECTs, which carry on after a failure; an ASSERT could return
    // early and leave the sink in place.
    fhemu::setLogSink ([&] (fhemu::LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> sl (emulatorLogLock);
        if (level >= fhemu::LogLevel::warn)
            emulatorLog.push_back (text);
    });
    // Takes the same lock as the sink, since the emulator may log from another thread while the
    // test polls the count.
    auto emulatorWarnings = [&] {
        std::lock_guard<std::mutex> sl (emulatorLogLock);
        return emulatorLog.size();
    };
    // Copies of both records from before the faulty requests, to be compared with the project at
    // the end.
    const auto kitBefore = project->readRecord (VirtualProject::kit, 0);
    const auto setupBefore = project->readRecord (VirtualProject::soundSetup, 2);

    // A read of a thirteenth track's sound: refused, and the program says so.
    auto future = worker().read<Vantu::soundStorageContainer_t> ({}, 12);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return programLog.contains ("Read NAK response! Failure on type=4"); }, 10s));
    // Valid tracks are 0 to 11, so index 12 is the first one refused, with a single warning.
    EXPECT_EQ (emulatorWarnings(), 1u);

    // A sound setup cut short and a kit name of the wrong length reach the device as they are.
    const std::vector<std::uint8_t> shortSetup { 0, 2, 0, 0, 0, 0, 'X' };
    const std::vector<std::uint8_t> shortName { 'A', 'B' };
    auto& sink = worker().getIoProcessor();
    const auto round = sink.writeRound().current();
    // The answer sent means only that the bytes went out. Whether the device used them shows in
    // its warnings and in the unchanged records.
    EXPECT_EQ (sink.sendRecordWrite (VirtualProject::soundSetup, 2, shortSetup.data(),
                                     static_cast<int> (shortSetup.size()), round)
                   .answer,
               SinkAnswer::sent);
    EXPECT_EQ (
        sink.sendRecordWrite (VirtualProject::kitName, 0, shortName.data(), static_cast<int> (shortName.size()), round)
            .answer,
        SinkAnswer::sent);
    // One warning from the refused read and one for each of the two malformed writes. Waiting for
    // the third also ensures that both writes were handled before the records are compared.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return emulatorWarnings() == 3; }, 10s));
    EXPECT_EQ (project->readRecord (VirtualProject::kit, 0), kitBefore);
    EXPECT_EQ (project->readRecord (VirtualProject::soundSetup, 2), setupBefore);

    fhemu::setLogSink ({});
}

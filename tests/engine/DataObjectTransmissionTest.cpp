// The kit, effects, sound and settings objects on the wire, against the
// engine emulator: parameter writes with their addressing, the throttled
// sound setup record and its round trip, the kit name record, and device
// values stored without being sent back.
#include "support/DeviceEvents.h"
#include "support/TransmitLoop.h"
#include "HeldWrite.h"
#include "WorkerLoopback.h"

#include "foundation/ThreadStop.h"
#include "platform/Clock.h"
#include "model/Kit.h"
#include "model/Settings.h"
#include "model/storage/RecordReadTraits.h"
#include "model/storage/WireFactories.h"

#include "EmulatorRecords.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace enginetest;
namespace rec = fhemu::records;

namespace
{
class DataObjectWire : public fhtest::AppTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (loop.start());
        for (auto* o : std::initializer_list<MachineDataObject*> { &kit, &kit.getFx(), &settings })
            o->startTransmitThread();
        for (int t = 0; t < 12; ++t)
            kit.getSound (t)->startTransmitThread();
        // The objects' values stand for the device's, as once an open has read the
        // model: the records written whole and the parameter writes go out.
        events.openedAndRead (0);
    }

    void TearDown() override
    {
        for (int t = 0; t < 12; ++t)
            kit.getSound (t)->stopTransmitThread();
        for (auto* o : std::initializer_list<MachineDataObject*> { &kit, &kit.getFx(), &settings })
            o->stopTransmitThread();
    }

    std::vector<fhemu::RecordedTransaction> writes (std::uint8_t subType) const
    {
        std::vector<fhemu::RecordedTransaction> out;
        for (auto& t : const_cast<fhemu::AsyncDataServer&> (loop.server).received().transactions())
            if (t.header.command == 0x10 && t.header.subType == subType)
                out.push_back (t);
        return out;
    }

    std::size_t numWrites() const
    {
        std::size_t n = 0;
        for (auto& t : const_cast<fhemu::AsyncDataServer&> (loop.server).received().transactions())
            n += t.header.command == 0x10 ? 1 : 0;
        return n;
    }

    // The records the device takes whole that carry a name: where the name is
    // written, which record carries it and how to read it back.
    struct NamedRecord
    {
        const char* what;
        MachineDataObject* object;
        juce::Identifier name;
        std::uint8_t subType;
        std::function<std::string (const std::vector<std::uint8_t>&)> nameIn;
        Vantu::Sound* waitsForItsTurn;   // the sound whose record may wait for its turn
    };
    std::vector<NamedRecord> namedRecords()
    {
        return {
            { "a sound's setup", kit.getSound (4), "Sound_Name", AsyncDataType::soundSetup,
              [] (const std::vector<std::uint8_t>& payload) {
                  rec::SoundSetup record;
                  return rec::decodeSoundSetup (payload, record) ? record.name : std::string ("(no record)");
              },
              kit.getSound (4) },
            { "the kit's name", &kit, "Kit_Name", AsyncDataType::kitName,
              [] (const std::vector<std::uint8_t>& payload) {
                  const auto end = std::find (payload.begin(), payload.end(), std::uint8_t (0));
                  return std::string (payload.begin(), end);
              },
              nullptr },
        };
    }

    DrivenClock clock;   // for the tests that drive a data object's clock
    WorkerLoopback loop;
    Vantu::Kit kit { &loop.worker.getIoProcessor() };
    Vantu::Settings settings { &loop.worker.getIoProcessor() };
    fhtest::DeviceEvents events { kit, { &settings } };
};

// A device's setup record of `track`, host order, with a name and a play mode of its own.
std::shared_ptr<FhAsyncSoundSetupData> deviceSetup (int track, const std::string& name, std::uint8_t playMode = 3)
{
    rec::SoundSetup device;
    device.track = static_cast<std::uint16_t> (track);
    device.name = name;
    device.machineType = 12;
    device.velocityVolMode = 1;
    device.playMode = playMode;
    device.modulation[0][1] = { 700, 2 };
    const auto bytes = rec::encodeSoundSetup (device);
    return Vantu::makeSharedSoundSetup (bytes.data(), bytes.size());
}

// Stores device notifications in the sound of their track, as the device interface does.
struct NotificationToSound : public FhAsyncDataWorker::Listener
{
    explicit NotificationToSound (Vantu::Kit& k) : kit (k) {}
    void asyncNotificationReceived (std::uint8_t type, std::uint16_t, std::shared_ptr<FhAsyncParamData> d) override
    {
        if (type != AsyncDataType::soundParameter)
            return;
        auto* sound = kit.getSound (d->index);
        for (const auto& id : sound->getRegistrationOrder())
            if (const auto* info = sound->getParameterInfos().find (id);
                info != nullptr && info->tableIndex >= 0 && info->objectId == d->objectId)
            {
                sound->setValueFromMachine (id, d->value, true);
                return;
            }
    }
    Vantu::Kit& kit;
};
}   // namespace

TEST_F (DataObjectWire, GuiWritesLeaveAsParameterWritesWithTheirAddressing)
{
    struct Case
    {
        MachineDataObject* object;
        const char* id;
        int value;
        std::uint8_t subType;
        std::uint16_t argument;
        std::uint16_t index;
        int objectId;   // -1: not checked
        int channel;
    };
    const Case cases[] = {
        { kit.getSound (2), "Sound_FilterFrequency", 77, 5, 2, 2, 60, 0 },
        { &kit.getFx(), "FX_DelayTime", 33, 8, 12, 12, 100, 0 },
        { &kit, "Kit_TrackLevelFx", 90, 14, 0, 12, 10, 0 },
        { &kit, "Kit_TrackPatternMute4", 256, 36, 0, 3, -1, 0 },
        { &settings, "Settings_TrackMute4", 256, 25, 0, 3, 9, 0 },
        { &settings, "Settings_ActiveEditTrack", 5, 25, 0, 0, 15, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto before = writes (c.subType).size();
        ASSERT_TRUE (c.object->setValueFromGui (juce::Identifier (c.id), c.value));
        ASSERT_TRUE (waitUntil ([&] { return writes (c.subType).size() > before; }));
        const auto t = writes (c.subType).back();
        EXPECT_EQ (t.header.channel(), c.channel);
        EXPECT_EQ (t.header.argument, c.argument);
        ASSERT_EQ (t.payload.size(), 6u);
        const auto data = FhAsyncParamData::fromWire (t.payload.data());
        EXPECT_EQ (data.index, c.index);
        if (c.objectId >= 0)
        {
            EXPECT_EQ (data.objectId, c.objectId);
        }
        EXPECT_EQ (data.value, c.value);
    }
    EXPECT_TRUE (writes (AsyncDataType::soundSetup).empty());   // a table parameter never goes in the record
}

TEST_F (DataObjectWire, NotificationIsStoredWithoutBeingSentBack)
{
    NotificationToSound router (kit);
    loop.worker.addListener (&router);
    ASSERT_TRUE (loop.responder.sendParameterNotification (AsyncDataType::soundParameter, 4, 4, 60, 99));
    int value = 0;
    ASSERT_TRUE (waitUntil (
        [&] { return kit.getSound (4)->getValue (juce::Identifier ("Sound_FilterFrequency"), value) && value == 99; }));
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (numWrites(), 0u);
    ThreadStop::stop (loop.worker, 5000);
    loop.worker.removeListener (&router);
}

// The record goes out at once, and the next a second after the first was sent,
// carrying every edit made meanwhile, and no sooner: the model's clock is driven.
TEST_F (DataObjectWire, SetupRecordIsThrottledToOncePerSecond)
{
    auto* sound = kit.getSound (5);
    sound->setClock (clock);
    const auto advance = [&] (double ms) {
        clock.advanceMs (ms);
        sound->timePassed();
        return fhtest::transmitLoopWentRound (*sound);
    };
    const juce::Identifier dest ("Sound_VelocityBDestination");
    ASSERT_TRUE (sound->setValueFromGui (juce::Identifier ("Sound_Transpose"), -12));
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 1; }));
    // The record's interval runs from when the transmit thread heard it was sent,
    // on the driven clock: not a moment later than the emulator received it.
    ASSERT_TRUE (fhtest::transmitLoopWentRound (*sound));

    for (int v : { 0x0900, 0x1000, 0x1A00 })
    {
        ASSERT_TRUE (sound->setValueFromGui (dest, v));
        ASSERT_TRUE (advance (200));
        ASSERT_EQ (writes (6).size(), 1u) << "out before its turn";
    }
    ASSERT_TRUE (advance (Vantu::Sound::setupRecordIntervalMs - 600 - 1));
    ASSERT_EQ (writes (6).size(), 1u) << "out a millisecond before its turn";
    ASSERT_TRUE (advance (1));
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 2; }));
    ASSERT_TRUE (advance (2 * Vantu::Sound::setupRecordIntervalMs));
    ASSERT_EQ (writes (6).size(), 2u) << "a record with nothing new in it";

    const auto records = writes (6);
    EXPECT_EQ (records[0].header.channel(), 1);
    EXPECT_EQ (records[0].header.argument, 5);
    ASSERT_EQ (records[0].payload.size(), 96u);
    EXPECT_EQ (records[0].payload[28], 0xF4);   // transpose -12

    rec::SoundSetup last;
    ASSERT_TRUE (rec::decodeSoundSetup (records[1].payload, last));
    EXPECT_EQ (last.track, 5);
    EXPECT_EQ (last.name, "NEW SOUND");
    EXPECT_EQ (last.modulation[0][1].destination, 0x1A);   // slot 26 is storage word 26
}

// A setup record waiting for its turn carries every field of the sound: a read of
// the device's record answered meanwhile (the device has not had it yet) stores
// nothing over them, the record goes out with the edits, and a read after it
// stores the device's values again.
TEST_F (DataObjectWire, ASetupRecordWaitingForItsTurnKeepsItsFieldsOverARead)
{
    auto* sound = kit.getSound (4);
    sound->setClock (clock);   // the second record's turn comes when the test says
    const juce::Identifier transpose ("Sound_Transpose");
    const auto depth = Vantu::Sound::velocityDepthId (0);
    const auto deviceHolds = [] (int transposeRead, int depthRead, const char* name) {
        rec::SoundSetup device;
        device.track = 4;
        device.name = name;
        device.transpose = static_cast<std::int8_t> (transposeRead);
        device.modulation[0][0] = { static_cast<std::int16_t> (depthRead), 2 };
        return rec::encodeSoundSetup (device);
    };
    const auto readOf = [&] (int transposeRead, int depthRead, const char* name) {
        const auto bytes = deviceHolds (transposeRead, depthRead, name);
        return Vantu::makeSharedSoundSetup (bytes.data(), bytes.size());
    };
    const auto askedBeforeTheRecords = loop.placementNow();   // a read the device answers before it has them
    ASSERT_TRUE (sound->setValueFromGui (transpose, -12));    // the first record goes out at once
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 1; }));
    ASSERT_TRUE (sound->setValueFromGui (depth, 5222));   // the next waits for its turn
    ASSERT_TRUE (sound->setValueFromGui2 (juce::Identifier ("Sound_Name"), "EDITED"));
    ASSERT_TRUE (fhtest::transmitLoopWentRound (*sound));
    ASSERT_EQ (writes (6).size(), 1u) << "the second record still waits";

    const auto before = readOf (0, 0, "OLD");
    {
        const auto answer = loop.answerPlaced (askedBeforeTheRecords);
        ASSERT_TRUE (sound->applySoundSetup (*before));
    }
    int v = 0;
    ASSERT_TRUE (sound->getValue (depth, v));
    EXPECT_EQ (v, 5222) << "the read did not see the record on its way";
    ASSERT_TRUE (sound->getValue (transpose, v));
    EXPECT_EQ (v, -12);
    juce::String name;
    ASSERT_TRUE (sound->getStringValue (juce::Identifier ("Sound_Name"), name));
    EXPECT_EQ (name, "EDITED");

    clock.advanceMs (Vantu::Sound::setupRecordIntervalMs);
    sound->timePassed();
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 2; }));
    rec::SoundSetup sent;
    ASSERT_TRUE (rec::decodeSoundSetup (writes (6)[1].payload, sent));
    EXPECT_EQ (sent.modulation[0][0].depth, 5222);
    EXPECT_EQ (sent.transpose, -12);
    EXPECT_EQ (sent.name, "EDITED");

    // The device's own change, after the record, read by a request that goes out
    // after it: placed where that request went out on the connection.
    loop.responder.setRecord (AsyncDataType::soundSetup, 4, deviceHolds (3, 100, "DEVICE"));
    const auto [after, placed] = loop.readPlaced<FhAsyncSoundSetupData> ({ 4, 0 }, 4);
    ASSERT_NE (after, nullptr);
    {
        const auto answer = loop.answerPlaced (placed);
        ASSERT_TRUE (sound->applySoundSetup (*after));
    }
    ASSERT_TRUE (sound->getValue (depth, v));
    EXPECT_EQ (v, 100);
    ASSERT_TRUE (sound->getValue (transpose, v));
    EXPECT_EQ (v, 3);
}

// A record the device takes whole is made on whichever thread an edit of it
// goes out from: for a sound's setup, the transmit thread for a value, the
// editing thread for the name, the job thread for the edits held while it was
// unread. Here two threads edit the name of the record at the same moment, two
// hundred times, with no turn to wait for: each time the record the device
// receives last carries the name the model ends on, and then no record is on
// its way.
TEST_F (DataObjectWire, ARecordMadeOnTwoThreadsAtOnceCarriesTheNameTheModelEndsOn)
{
    for (const auto& c : namedRecords())
    {
        const auto onItsWay = [&] { return c.waitsForItsTurn != nullptr && c.waitsForItsTurn->hasUpdatesQueued(); };
        c.object->sendRateLimitedNow();
        std::atomic<int> round { 0 }, ready { 0 };
        std::atomic<bool> stop { false };
        // The second writer: at each round, when the test is ready too, writes its name.
        std::thread other ([&] {
            for (int seen = 0; ! stop.load();)
                if (const int r = round.load(); r != seen)
                {
                    seen = r;
                    ready.fetch_add (1);
                    while (ready.load() < 2 * r)
                    {
                    }
                    c.object->setValueFromGui2 (c.name, "OTHER " + std::to_string (r));
                }
        });
        bool arrived = true;
        std::string last;
        int i = 1;
        for (; i <= 200 && arrived; ++i)
        {
            round.store (i);
            ready.fetch_add (1);
            while (ready.load() < 2 * i)
            {
            }
            c.object->setValueFromGui2 (c.name, "EDIT " + std::to_string (i));
            arrived = waitUntil ([&] {
                juce::String model;
                const auto records = writes (c.subType);
                if (records.empty() || ! c.object->getStringValue (c.name, model))
                    return false;
                last = c.nameIn (records.back().payload);
                return ! onItsWay() && last == model.toStdString()
                    && (last == "EDIT " + std::to_string (i) || last == "OTHER " + std::to_string (i));
            });
        }
        stop.store (true);
        other.join();
        EXPECT_TRUE (arrived) << c.what << ", round " << i - 1 << ": the device's last record has " << last
                              << (onItsWay() ? ", a record still on its way" : "");
    }
}

// The same two writers of a record's name, one held at a step of its write
// while the other's write goes out whole, then let go: whichever was decided
// last is the name the model ends on, and the device's last record carries it.
TEST_F (DataObjectWire, ARecordsNameWrittenWhileAnotherWriteOfItIsHeldEndsOnOneName)
{
    struct Held
    {
        HostWriteSteps::Step step;
        const char* endsOn;   // the name decided last
    };
    for (const auto& c : namedRecords())
        for (const auto& held :
             { Held { HostWriteSteps::Step::stamped, "HELD" }, Held { HostWriteSteps::Step::stored, "OTHER" } })
        {
            SCOPED_TRACE (std::string (c.what) + ", held when " + stepName (held.step));
            c.object->sendRateLimitedNow();   // no record waits for its turn
            HeldWrite hold (held.step, c.name);
            c.object->watchHostWrites (&hold);
            Writer writer { hold, std::thread ([&] { c.object->setValueFromGui2 (c.name, "HELD"); }) };
            ASSERT_TRUE (hold.waitUntilHeld());
            ASSERT_TRUE (c.object->setValueFromGui2 (c.name, "OTHER"));
            ASSERT_TRUE (waitUntil ([&] {
                const auto records = writes (c.subType);
                return ! records.empty() && c.nameIn (records.back().payload) == "OTHER";
            })) << "the other write never went out while the first was held";
            hold.release();
            writer.thread.join();
            c.object->watchHostWrites (nullptr);

            std::string last;
            juce::String model;
            EXPECT_TRUE (waitUntil ([&] {
                const auto records = writes (c.subType);
                last = records.empty() ? std::string() : c.nameIn (records.back().payload);
                return c.object->getStringValue (c.name, model) && ! c.object->hasUpdatesQueued() && last == held.endsOn
                    && model == held.endsOn;
            })) << "the device's last record has "
                << last << ", the model " << model;
        }
}

TEST_F (DataObjectWire, SetupRecordRoundTripsWithTheDevicesRecord)
{
    rec::SoundSetup device;
    device.track = 7;
    device.tags = 0x00010203;
    device.name = "ROUND TRIP";
    device.machineType = 12;
    device.velocityVolMode = 1;
    device.envResetMask = 0x02;
    device.filterKeyTracking = 40;
    device.transposable = 1;
    device.pitchBendDepth = 12;
    device.transpose = -5;
    device.playMode = 3;
    device.monoNotePriority = 2;
    device.portamentoAmount = 60;
    device.portamentoType = 1;
    device.portamentoStyle = 1;
    device.portamentoSlope = 1;
    device.portamentoGating = 1;
    device.modulation[0][0] = { -300, 2 };    // storage word 2 = runtime slot 9
    device.modulation[2][3] = { 1200, 36 };   // storage word 36 = runtime slot 37
    device.modulation[4][1] = { 5, 53 };      // storage word 53 = runtime slot 36
    const auto bytes = rec::encodeSoundSetup (device);

    auto* sound = kit.getSound (7);
    auto record = Vantu::makeSharedSoundSetup (bytes.data(), bytes.size());
    ASSERT_NE (record, nullptr);
    {
        const auto answer = loop.answerPlacedNow();
        ASSERT_TRUE (sound->applySoundSetup (*record));
    }

    int v = 0;
    ASSERT_TRUE (sound->getValue (juce::Identifier ("Sound_FilterEnvRestart"), v));
    EXPECT_EQ (v, 256);
    ASSERT_TRUE (sound->getValue (Vantu::Sound::velocityDestinationId (0), v));
    EXPECT_EQ (v, 9 * 256);
    ASSERT_TRUE (sound->getValue (Vantu::Sound::aftertouchDestinationId (1), v));
    EXPECT_EQ (v, 36 * 256);
    std::this_thread::sleep_for (100ms);
    EXPECT_EQ (numWrites(), 0u);   // device values are not echoed

    // A value outside the record still sends the whole current record.
    ASSERT_TRUE (sound->setValueFromGui (juce::Identifier ("Sound_LegacyFxSend"), 1));
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 1; }));
    EXPECT_EQ (writes (6)[0].payload, bytes);
}

TEST_F (DataObjectWire, SetupRecordBeforeAnyDeviceRecordCarriesZeroTransposableAndRestartBit)
{
    auto* sound = kit.getSound (0);
    ASSERT_TRUE (sound->setValueFromGui (juce::Identifier ("Sound_FilterEnvRestart"), 256));   // a parameter write
    ASSERT_TRUE (waitUntil ([&] { return writes (5).size() == 1; }));
    ASSERT_TRUE (sound->setValueFromGui (juce::Identifier ("Sound_PlayMode"), 3));
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 1; }));
    const auto p = writes (6)[0].payload;   // a copy: writes() returns a temporary
    EXPECT_EQ (p[24], 0x02);
    EXPECT_EQ (p[26], 0);
    EXPECT_EQ (p[29], 3);
}

TEST_F (DataObjectWire, KitNameRecordGoesOutAtOnce)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        { "abc", { 'A', 'B', 'C', 0 } },
        { "SIXTEEN CHARS XY", { 'S', 'I', 'X', 'T', 'E', 'E', 'N', ' ', 'C', 'H', 'A', 'R', 'S', ' ', 'X', 'Y' } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = writes (15).size();
        ASSERT_TRUE (kit.setValueFromGui2 (juce::Identifier ("Kit_Name"), c.name));
        ASSERT_TRUE (waitUntil ([&] { return writes (15).size() == before + 1; }));
        const auto t = writes (15).back();
        EXPECT_EQ (t.header.channel(), 1);
        EXPECT_EQ (t.header.argument, 0);
        ASSERT_EQ (t.payload.size(), 16u);
        EXPECT_TRUE (std::equal (c.expected.begin(), c.expected.end(), t.payload.begin()));
    }
}

// The records the device takes whole (a sound's setup, the kit's name) carry
// fields nobody edited: while their values are not the device's, an edit sends
// nothing, and it goes out over the values read once the record is read: when
// the open has read the model, or by a read of the record after one failed.
TEST_F (DataObjectWire, WholeRecordsAreSentOnlyFromValuesReadFromTheDevice)
{
    const juce::Identifier depth ("Sound_VelocityADepth"), kitName ("Kit_Name");
    auto* sound = kit.getSound (0);
    events.opened (0);   // an open begins to read the model

    ASSERT_TRUE (sound->setValueFromGui (depth, 1234));
    ASSERT_TRUE (sound->setValueFromGui2 (juce::Identifier ("Sound_Name"), "mine"));
    ASSERT_TRUE (kit.setValueFromGui2 (kitName, "MY KIT"));
    // The open's read of the setup does not count alone: the open has not read the model yet.
    auto read = deviceSetup (0, "ON THE DEVICE");
    ASSERT_NE (read, nullptr);
    {
        const auto answer = loop.answerPlacedNow();
        ASSERT_TRUE (sound->applySoundSetup (*read));
    }
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (numWrites(), 0u) << "nothing built from values not read goes out";

    events.read();   // the open has read the model
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 1 && writes (15).size() == 1; }));
    rec::SoundSetup sent;
    ASSERT_TRUE (rec::decodeSoundSetup (writes (6)[0].payload, sent));
    EXPECT_EQ (sent.name, "MINE");   // the edits, over the values read
    EXPECT_EQ (sent.modulation[0][0].depth, 1234);
    EXPECT_EQ (sent.playMode, 3);
    EXPECT_EQ (sent.machineType, 12);
    EXPECT_EQ (sent.modulation[0][1].depth, 700);
    EXPECT_EQ (writes (15)[0].payload[0], 'M');
    int shown = 0;
    ASSERT_TRUE (sound->getValue (depth, shown));
    EXPECT_EQ (shown, 1234);

    // A read of the setup after the open failed: edits wait for the next read of
    // it, and go out over its values; an edit of a field the device changed
    // meanwhile gives way to the device's change.
    const auto setupRead = [&] (const char* name, int depthRead) {
        rec::SoundSetup device;
        device.track = 0;
        device.name = name;
        device.machineType = 12;
        device.velocityVolMode = 1;
        device.playMode = 3;
        device.modulation[0][0] = { static_cast<std::int16_t> (depthRead), 2 };
        const auto bytes = rec::encodeSoundSetup (device);
        const auto answer = loop.answerPlacedNow();
        return sound->applySoundSetup (*Vantu::makeSharedSoundSetup (bytes.data(), bytes.size()));
    };
    sound->setupNotRead();
    ASSERT_TRUE (sound->setValueFromGui (depth, -50));
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (writes (6).size(), 1u);
    ASSERT_TRUE (setupRead ("CHANGED THERE", 1234));   // the device renamed it, left the depth
    ASSERT_TRUE (waitUntil ([&] { return writes (6).size() == 2; }, 10s));
    ASSERT_TRUE (rec::decodeSoundSetup (writes (6)[1].payload, sent));
    EXPECT_EQ (sent.name, "CHANGED THERE");
    EXPECT_EQ (sent.modulation[0][0].depth, -50);
    EXPECT_TRUE (sound->isSetupRead());
    EXPECT_EQ (writes (15).size(), 1u) << "the kit's name was read all along";

    sound->setupNotRead();
    ASSERT_TRUE (sound->setValueFromGui (depth, -60));
    ASSERT_TRUE (setupRead ("CHANGED THERE", 999));   // the device changed the depth itself
    std::this_thread::sleep_for (1300ms);
    EXPECT_EQ (writes (6).size(), 2u) << "the edit gave way";
    ASSERT_TRUE (sound->getValue (depth, shown));
    EXPECT_EQ (shown, 999);
}

// A setup record still waiting for its turn when the device closes, and an edit
// still queued then, never reach another device: dropped when it opens, and
// named in the log. The same device, opened again, gets the edit the waiting
// record carried and the edit queued over the values read, and never the record
// itself (built from the values of before).
TEST_F (DataObjectWire, ASetupRecordWaitingAtACloseReachesOnlyItsOwnDevice)
{
    constexpr std::uint64_t first = 0xa, other = 0xb;
    const juce::Identifier name ("Sound_Name"), depth ("Sound_VelocityADepth");
    struct Case
    {
        int track;
        std::uint64_t next;
    };
    for (const auto& c : { Case { 1, first }, Case { 2, other } })
    {
        SCOPED_TRACE (c.next == first ? "the same device" : "another device");
        fhtest::ScopedLogCapture log;
        auto* sound = kit.getSound (c.track);
        const auto setupWrites = [&, before = writes (AsyncDataType::soundSetup).size()] {
            auto all = writes (AsyncDataType::soundSetup);
            return std::vector<fhemu::RecordedTransaction> (all.begin() + static_cast<long> (before), all.end());
        };
        // Until the sound's transmit thread has been round its loop twice since:
        // what it was to send by then has gone out.
        auto transmitted = [&] { ASSERT_TRUE (fhtest::transmitLoopWentRound (*sound)); };

        events.opened (first);
        {
            const auto answer = loop.answerPlacedNow();
            ASSERT_TRUE (sound->applySoundSetup (*deviceSetup (c.track, "ON THE DEVICE")));
        }
        events.read();
        ASSERT_TRUE (sound->setValueFromGui2 (name, "first"));   // the first record goes at once
        ASSERT_TRUE (waitUntil ([&] { return setupWrites().size() == 1; }));
        const auto firstSentAt = std::chrono::steady_clock::now();

        // The device closes with a record waiting for its turn and an edit queued.
        sound->stopTransmitThread();
        ASSERT_TRUE (sound->setValueFromGui2 (name, "second"));
        ASSERT_TRUE (sound->setValueFromGui (depth, 77));
        events.closed();
        std::this_thread::sleep_until (firstSentAt + 1100ms);   // the waiting record is due

        events.opened (c.next);
        sound->startTransmitThread();
        transmitted();
        EXPECT_EQ (setupWrites().size(), 1u) << "no record of before the close";
        {
            // The device holds the name it was sent, and a play mode of its own.
            const auto answer = loop.answerPlacedNow();
            ASSERT_TRUE (sound->applySoundSetup (*deviceSetup (c.track, c.next == first ? "FIRST" : "READ AGAIN", 2)));
        }
        events.read();

        if (c.next == first)
        {
            ASSERT_TRUE (waitUntil ([&] { return setupWrites().size() == 2; }));
            rec::SoundSetup sent;
            ASSERT_TRUE (rec::decodeSoundSetup (setupWrites()[1].payload, sent));
            EXPECT_EQ (sent.name, "SECOND");
            EXPECT_EQ (sent.modulation[0][0].depth, 77);
            EXPECT_EQ (sent.playMode, 2);   // over the values read (3 before)
            EXPECT_FALSE (log.contains ("never sent"));
        }
        else
        {
            std::this_thread::sleep_for (Vantu::Sound::setupRecordIntervalMs * 1ms + 100ms);
            transmitted();
            EXPECT_EQ (setupWrites().size(), 1u);
            EXPECT_TRUE (log.contains ("Edits never sent are dropped (device b is opened in its place): device a: T"
                                       + std::to_string (c.track + 1) + " Sound_Name = 'SECOND', T"
                                       + std::to_string (c.track + 1) + " Sound_VelocityADepth = 77"))
                << fhtest::joined (log.lines());
        }
    }
}

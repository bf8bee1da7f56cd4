#include "RecordingDataObject.h"
#include "TestProcessor.h"

#include "platform/Clock.h"
#include "processor/MachineParameter.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const juce::Identifier levelId ("Test_Level");
const juce::Identifier panId ("Test_Pan");
const juce::Identifier maskId ("Test_Mask");
const juce::Identifier emptyRangeId ("Test_EmptyRange");
const juce::Identifier plainId ("Test_Plain");
const juce::Identifier machineNameId ("Test_Name");
const juce::Identifier sentinelId ("Test_Sentinel");
const juce::Identifier unknownId ("Test_NeverRegistered");

constexpr std::uint64_t device = 0xbeef;

// A data object with a few identifiers of every kind, on a device that is open
// and whose model is read, on a clock the test drives.
class DataObjectTest : public fhtest::AppTest
{
protected:
    DataObjectTest()
    {
        object.addRanged (levelId, 100, 0, 256);
        object.addRanged (panId, 16384, 0, 32512);
        object.addRanged (maskId, -1, -1, 4095);
        object.addRanged (emptyRangeId, 5, 5, 5);
        object.addRanged (sentinelId, 0, 0, 1000);
        object.addParameter (plainId);
        object.addStringParameter (machineNameId, "INIT");
        object.setClock (clock);
        events.openedAndRead (device);
    }

    // Sends a sentinel value and waits for it: everything queued before it from
    // this thread has been handled when it arrives.
    std::vector<RecordingDataObject::Sent> sentAfterDrain()
    {
        object.startTransmitThread();
        EXPECT_TRUE (object.setValueFromGui (sentinelId, ++sentinel));
        EXPECT_TRUE (fhtest::pumpUntil (
            [&] {
                for (const auto& s : object.sentRecords())
                    if (s.id == sentinelId && s.value == sentinel)
                        return true;
                return false;
            },
            10s));

        std::vector<RecordingDataObject::Sent> result;
        for (const auto& s : object.sentRecords())
            if (s.id != sentinelId)
                result.push_back (s);
        return result;
    }

    // Moves the driven clock on, and has the transmit thread look at once.
    void advance (double ms)
    {
        clock.advanceMs (ms);
        object.timePassed();
    }

    int value (const juce::Identifier& id) const
    {
        int v = -12345;
        EXPECT_TRUE (object.getValue (id, v)) << id.toString();
        return v;
    }

    DrivenClock clock;
    TestProcessor processor;   // owns the host parameters; outlives the object
    RecordingDataObject object;
    fhtest::DeviceEvents events { { &object } };
    int sentinel = 0;
};

RecordingDataObject::Sent sent (const juce::Identifier& id, int v)
{
    return { id, v, {}, true, {} };
}
RecordingDataObject::Sent sentText (const juce::Identifier& id, const juce::String& text)
{
    return { id, 0, text, false, {} };
}

// Holds the first write of one identifier at one step, on its own thread, until released.
class HoldFirstWrite : public HostWriteSteps
{
public:
    HoldFirstWrite (Step stepToHold, const juce::Identifier& idToHold) : step (stepToHold), id (idToHold) {}

    void reached (Step reachedStep, const juce::Identifier& writtenId) override
    {
        if (reachedStep != step || writtenId != id || taken.exchange (true))
            return;
        held.store (true);
        while (! released.load())
            std::this_thread::sleep_for (1ms);
    }

    std::atomic<bool> held { false }, released { false };

private:
    const Step step;
    const juce::Identifier id;
    std::atomic<bool> taken { false };
};

// A host write of the pan, held at `step` of its way while its device closes and
// another opens and has its model read (the device's pan `deviceValue`), then let go.
void writePanHeldWhileAnotherDeviceOpens (RecordingDataObject& object, fhtest::DeviceEvents& events,
                                          HostWriteSteps::Step step, int deviceValue)
{
    HoldFirstWrite hold (step, panId);
    object.watchHostWrites (&hold);
    std::thread late ([&] { object.setValueFromHost (panId, 0.5f); });
    const bool held = fhtest::pumpUntil ([&] { return hold.held.load(); }, 10s);
    if (held)
    {
        events.closed();
        events.opened (0xcafe);
        EXPECT_TRUE (object.answer (panId, deviceValue));
        events.read();
    }
    hold.released.store (true);
    late.join();
    object.watchHostWrites (nullptr);
    ASSERT_TRUE (held);
}
}   // namespace

TEST_F (DataObjectTest, GuiWriteWithoutHostParameterIsClampedToItsRangeAndSentByTheTransmitThread)
{
    struct Case
    {
        juce::Identifier id;
        int written, stored;
    };
    const Case cases[] = {
        { levelId, 300, 256 },   // range 0..256
        { maskId, -5, -1 },      // range -1..4095
        { levelId, 17, 17 },
        { plainId, 70000, 70000 },   // no range: as written
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id.toString());
        EXPECT_TRUE (object.setValueFromGui (c.id, c.written));
        EXPECT_EQ (value (c.id), c.stored);
        const auto all = sentAfterDrain();
        ASSERT_FALSE (all.empty());
        EXPECT_EQ (all.back(), sent (c.id, c.stored));
        EXPECT_NE (all.back().thread, std::this_thread::get_id());
    }
}

// A host that writes again each time the transmit thread takes a write of its up,
// without a pause: the queue never empties, and the thread still stops when asked.
TEST_F (DataObjectTest, TheTransmitThreadStopsWhileAHostWritesWithoutAPause)
{
    const auto testThread = std::this_thread::get_id();
    std::atomic<int> writes { 0 };
    object.duringEveryChange = [&] {
        // Not for the change of the host's own write (it tells the model's listeners as well).
        thread_local bool writing = false;
        if (std::this_thread::get_id() == testThread || writing)
            return;
        writing = true;
        const int n = ++writes;
        object.setValueFromHost (levelId, (float) (n % 2) * 0.5f + 0.25f);
        writing = false;
    };
    object.startTransmitThread();
    ASSERT_TRUE (object.setValueFromHost (levelId, 0.5f));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return writes.load() > 1000; }, 10s));
    object.stopTransmitThread (5000);
    EXPECT_FALSE (object.isTransmitThreadRunning()) << "still taking writes up after " << writes.load();
    object.duringEveryChange = nullptr;
}

TEST_F (DataObjectTest, GuiWriteWithHostParameterIsClampedAndGoesThroughTheParameter)
{
    auto* parameter = new MachineParameter (&object, levelId, 0, {});
    processor.addParameter (parameter);
    object.addHostParameter (levelId, parameter);

    EXPECT_TRUE (object.setValueFromGui (levelId, 300));
    EXPECT_EQ (value (levelId), 256);
    EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f);

    EXPECT_TRUE (object.setValueFromGui (levelId, -7));
    EXPECT_EQ (value (levelId), 0);

    const auto all = sentAfterDrain();
    ASSERT_EQ (all.size(), 2u);
    EXPECT_EQ (all[0], sent (levelId, 256));
    EXPECT_EQ (all[1], sent (levelId, 0));
}

TEST_F (DataObjectTest, BoundIdentifierWithEmptyRangeRefusesGuiWrites)
{
    MachineParameter parameter (&object, emptyRangeId, 0, {});
    object.addHostParameter (emptyRangeId, &parameter);

    EXPECT_FALSE (object.setValueFromGui (emptyRangeId, 9));
    EXPECT_EQ (value (emptyRangeId), 5);
    float normalised = -1.0f;
    EXPECT_FALSE (object.getNormalisedValue (emptyRangeId, normalised));
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (parameter.getDefaultValue(), 0.0f);
    EXPECT_TRUE (sentAfterDrain().empty());
}

TEST_F (DataObjectTest, UnregisteredIdentifiersAreRefusedAndNeverAdded)
{
    fhtest::ScopedLogCapture log;
    gLogger->set_level (spdlog::level::trace);

    EXPECT_FALSE (object.setValueFromGui (unknownId, 5));
    EXPECT_FALSE (object.setValueFromGui2 (unknownId, "ABC"));
    EXPECT_FALSE (object.setValueFromHost (unknownId, 0.5f));
    EXPECT_FALSE (object.setValueFromMachine (unknownId, 5, true));
    EXPECT_FALSE (object.setStringValueFromMachine (unknownId, "ABC"));

    int v = 77;
    juce::String text ("unchanged");
    EXPECT_FALSE (object.getValue (unknownId, v));
    EXPECT_FALSE (object.getStringValue (unknownId, text));
    EXPECT_EQ (v, 77);
    EXPECT_EQ (text, "unchanged");
    EXPECT_FALSE (object.getValues().contains (unknownId));
    EXPECT_FALSE (object.getStringValues().contains (unknownId));
    EXPECT_TRUE (log.contains ("unknown id Test_NeverRegistered ignored"));
    EXPECT_TRUE (sentAfterDrain().empty());
}

TEST_F (DataObjectTest, DeviceValuesAreClampedStoredAndNotSentBack)
{
    EXPECT_TRUE (object.setValueFromMachine (levelId, 999, true));
    EXPECT_EQ (value (levelId), 256);
    EXPECT_TRUE (object.isEchoHeld (levelId)) << "a value the device sent of itself holds host writes";
    EXPECT_TRUE (object.answer (panId, 40000));
    EXPECT_EQ (value (panId), 32512);
    EXPECT_FALSE (object.isEchoHeld (panId)) << "a read's answer holds nothing";

    // Without a range a device value is ignored altogether.
    EXPECT_FALSE (object.setValueFromMachine (plainId, 5, true));
    EXPECT_EQ (value (plainId), 0);

    // The GUI writing what the device holds sends nothing.
    EXPECT_TRUE (object.setValueFromGui (levelId, 256));
    EXPECT_TRUE (object.setValueFromGui (panId, 32512));
    EXPECT_TRUE (sentAfterDrain().empty());
}

// Each write of a burst goes out, unless the device holds its value already (a
// write of the value just sent, or of the device's own).
TEST_F (DataObjectTest, EachWriteOfABurstGoesOutButTheValueTheDeviceHolds)
{
    object.answer (levelId, 50);
    for (const int v : { 100, 200, 100, 100, 50, 50 })
        EXPECT_TRUE (object.setValueFromHost (levelId, (float) v / 256.0f));
    EXPECT_TRUE (object.setValueFromGui (maskId, -1)) << "a first write of -1 goes out";

    const auto all = sentAfterDrain();
    const std::vector<RecordingDataObject::Sent> expected { sent (levelId, 100), sent (levelId, 200),
                                                            sent (levelId, 100), sent (levelId, 50),
                                                            sent (maskId, -1) };
    EXPECT_EQ (all, expected);
}

TEST_F (DataObjectTest, AFailedSendIsNamedAndTheModelShowsWhatTheDeviceHolds)
{
    fhtest::ScopedLogCapture log;
    object.answer (levelId, 10);
    object.failSends = true;
    object.setValueFromGui (levelId, 42);
    object.startTransmitThread();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("transmitToMachine failed! Test_Level"); }, 10s));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return value (levelId) == 10; }, 10s)) << "it never reached the device";

    object.failSends = false;
    object.setValueFromGui (levelId, 42);
    EXPECT_EQ (sentAfterDrain(), std::vector<RecordingDataObject::Sent> { sent (levelId, 42) });
}

// Writes that fail one after the other (a sink that takes none) are named once
// per identifier and pass of the transmit thread, with their number.
TEST_F (DataObjectTest, FailedSendsOfOnePassAreNamedInOneLinePerIdentifier)
{
    fhtest::ScopedLogCapture log;
    object.failSends = true;
    for (int v = 1; v <= 50; ++v)
        object.setValueFromGui (levelId, v);
    object.setValueFromGui (panId, 7);
    object.startTransmitThread();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));

    EXPECT_EQ (log.count ("transmitToMachine failed! Test_Level (50 writes)"), 1);
    EXPECT_EQ (log.count ("transmitToMachine failed! Test_Pan (1 writes)"), 1);
    EXPECT_EQ (log.linesFrom (spdlog::level::err).size(), 2u);
}

// A value the device sends of itself holds the host's writes of it for a second:
// one made within the hold is stored and shown, and goes out when the hold ends
// (on the driven clock: not a millisecond before); an echo of the device's value
// goes nowhere; a read's answer holds nothing.
TEST_F (DataObjectTest, TheEchoHoldKeepsAHostWriteBackForASecond)
{
    object.startTransmitThread();
    ASSERT_TRUE (object.setValueFromMachine (panId, 1000, false));
    ASSERT_TRUE (object.isEchoHeld (panId));
    EXPECT_TRUE (object.setValueFromHost (panId, 0.5f));
    EXPECT_EQ (value (panId), 16256) << "shown at once";
    EXPECT_TRUE (object.setValueFromHost (levelId, 1.0f)) << "another parameter is not held";
    ASSERT_TRUE (object.waitForSent (1));
    advance (999);
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    EXPECT_EQ (object.sentRecords(), std::vector<RecordingDataObject::Sent> { sent (levelId, 256) });
    advance (1);
    ASSERT_TRUE (object.waitForSent (2));
    EXPECT_EQ (object.sentRecords().back(), sent (panId, 16256));
    EXPECT_FALSE (object.isEchoHeld (panId));
    ASSERT_TRUE (object.answer (panId, 16256)) << "a read shows the device took it";

    // An echo within the hold goes nowhere, and the model goes back to the device's latest.
    object.clearRecords();
    ASSERT_TRUE (object.setValueFromMachine (panId, 3000, false));
    ASSERT_TRUE (object.setValueFromMachine (panId, 3100, false));
    EXPECT_TRUE (object.setValueFromHost (panId, 3000.0f / 32512.0f));
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    EXPECT_EQ (value (panId), 3100);
    advance (2000);
    EXPECT_TRUE (sentAfterDrain().empty());

    // After a read's answer, a host write goes out at once.
    ASSERT_TRUE (object.answer (panId, 4000));
    EXPECT_TRUE (object.setValueFromHost (panId, 0.25f));
    EXPECT_EQ (sentAfterDrain(), std::vector<RecordingDataObject::Sent> { sent (panId, 8128) });
}

// A held host write gives way to the device's next change: it is never sent,
// and the model shows the device's value.
TEST_F (DataObjectTest, AHeldHostWriteGivesWayToTheDevicesNextChange)
{
    object.startTransmitThread();
    ASSERT_TRUE (object.setValueFromMachine (panId, 1000, false));
    EXPECT_TRUE (object.setValueFromHost (panId, 0.5f));
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    advance (300);
    ASSERT_TRUE (object.setValueFromMachine (panId, 1200, false));
    EXPECT_EQ (value (panId), 1200);
    advance (2000);
    EXPECT_TRUE (sentAfterDrain().empty());
    EXPECT_EQ (value (panId), 1200);
}

TEST_F (DataObjectTest, HostValuesAreDenormalisedToTheNearestStep)
{
    const std::tuple<float, int> cases[] = {
        { 0.0f, 0 },     { 1.0f, 32512 }, { 0.5f, 16256 }, { 0.25f, 8128 }, { 1.0f / 32512.0f, 1 },
        { 2.0f, 32512 }, { -1.0f, 0 },
    };
    for (const auto& [normalised, expected] : cases)
    {
        EXPECT_TRUE (object.setValueFromHost (panId, normalised));
        EXPECT_EQ (value (panId), expected) << normalised;
    }
}

TEST_F (DataObjectTest, TextValuesAreCutUpperCasedAndSentOnceWithTheirRecord)
{
    object.startTransmitThread();
    const std::tuple<juce::String, juce::String> cases[] = {
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },
        { "qrstuvwxyzabcdefghij", "QRSTUVWXYZABCDEF" },
        { "kick 2", "KICK 2" },
    };
    std::size_t expected = 0;
    for (const auto& [input, stored] : cases)
    {
        EXPECT_TRUE (object.setValueFromGui2 (machineNameId, input));
        juce::String text;
        EXPECT_TRUE (object.getStringValue (machineNameId, text));
        EXPECT_EQ (text, stored);
        ASSERT_TRUE (object.waitForSent (++expected));
        EXPECT_EQ (object.sentRecords().back(), sentText (machineNameId, stored));
    }

    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "kick 2"));
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    EXPECT_EQ (object.sentCount(), expected) << "the text the device holds is not sent again";
    EXPECT_EQ (object.stringChanges.load(), 3);
}

// Decisions that owe the transmit thread a pass (a text edit, a hold that ended)
// come through no queue: one made after a pass looked and before the thread
// sleeps keeps the sleep from beginning, and goes out with no other event.
TEST_F (DataObjectTest, AnEditDecidedAsTheTransmitThreadGoesToSleepGoesOut)
{
    std::atomic<bool> hold { false }, held { false }, release { false };
    object.beforeEverySleep = [&] {
        if (! hold.exchange (false))
            return;
        held = true;
        while (! release.load())
            std::this_thread::yield();
    };
    object.startTransmitThread();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    hold = true;
    object.timePassed();   // one more pass, held before its sleep
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return held.load(); }, 10s));

    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "late edit"));
    release = true;
    ASSERT_TRUE (object.waitForSent (1)) << "the edit waits for another event";
    EXPECT_EQ (object.sentRecords().back(), sentText (machineNameId, "LATE EDIT"));
    object.stopTransmitThread();
}

TEST_F (DataObjectTest, AFailedTextIsNamedAndTheModelShowsTheDevicesText)
{
    fhtest::ScopedLogCapture log;
    EXPECT_TRUE (object.setStringValueFromMachine (machineNameId, std::string ("kick")));
    object.failSends = true;
    object.startTransmitThread();
    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "snare"));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("transmitToMachine failed! Test_Name"); }, 10s));
    juce::String text;
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return object.getStringValue (machineNameId, text) && text == "KICK"; }, 10s));

    object.failSends = false;
    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "snare"));
    ASSERT_TRUE (object.waitForSent (1));
    EXPECT_EQ (object.sentRecords().back(), sentText (machineNameId, "SNARE"));
}

TEST_F (DataObjectTest, DeviceTextIsStoredUpperCasedAndNotSentBack)
{
    EXPECT_TRUE (object.setStringValueFromMachine (machineNameId, std::string ("hat 1")));
    juce::String text;
    EXPECT_TRUE (object.getStringValue (machineNameId, text));
    EXPECT_EQ (text, "HAT 1");
    EXPECT_EQ (object.stringChanges.load(), 1);

    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "Hat 1"));
    EXPECT_TRUE (sentAfterDrain().empty());
}

TEST_F (DataObjectTest, QueuedWritesWaitForTheThreadAndSurviveARestart)
{
    object.setValueFromGui (levelId, 1);
    fhtest::pumpFor (50ms);
    EXPECT_EQ (object.sentCount(), 0u);

    object.startTransmitThread();
    ASSERT_TRUE (object.waitForSent (1));
    object.stopTransmitThread();
    EXPECT_FALSE (object.isTransmitThreadRunning());

    object.setValueFromGui (levelId, 2);
    fhtest::pumpFor (50ms);
    EXPECT_EQ (object.sentCount(), 1u);
    const auto all = sentAfterDrain();
    ASSERT_EQ (all.size(), 2u);
    EXPECT_EQ (all[1], sent (levelId, 2));
}

// While the thread is stopped the queue fills. A write that finds it full is
// taken up all the same, as its parameter's newest value, and the transmit
// thread says how many writes found it full.
TEST_F (DataObjectTest, AWriteThatFindsTheQueueFullIsTakenUpAsItsParametersNewestValue)
{
    const fhtest::ScopedLogCapture log;
    int refusedAt = -1;
    for (int i = 0; i < (1 << 20) && refusedAt < 0; ++i)
        if (! object.setValueFromHost (panId, i % 2 == 0 ? 0.25f : 0.5f))
            refusedAt = i;
    ASSERT_GT (refusedAt, 1000) << "the queue holds a burst";

    EXPECT_FALSE (object.setValueFromHost (levelId, 1.0f));
    EXPECT_FALSE (object.setValueFromHost (panId, 1.0f));
    EXPECT_TRUE (object.setValueFromGui (maskId, 7)) << "a GUI write is stored all the same";
    EXPECT_TRUE (log.linesFrom (spdlog::level::warn).empty()) << "the writers log nothing";

    object.startTransmitThread();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    const auto all = sentAfterDrain();
    ASSERT_FALSE (all.empty());
    for (const auto& expected : { sent (panId, 32512), sent (levelId, 256), sent (maskId, 7) })
        EXPECT_EQ (std::count (all.begin(), all.end(), expected), 1) << expected.id.toString();
    EXPECT_EQ (log.count ("4 updates found the queue full"), 1) << fhtest::joined (log.lines());
}

// Writers on several threads at once: the write that took the last number is the
// model's, and the device ends on it.
TEST_F (DataObjectTest, ConcurrentHostWritersLeaveTheModelsValueSentLast)
{
    object.startTransmitThread();
    constexpr int writers = 4;
    for (int round = 1; round <= 50; ++round)
    {
        std::atomic<int> ready { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < writers; ++t)
            threads.emplace_back ([&, t] {
                ready.fetch_add (1);
                while (ready.load() < writers)
                    std::this_thread::yield();
                for (int i = 0; i < 20; ++i)
                    object.setValueFromHost (panId, static_cast<float> ((round * 97 + t * 13 + i) % 32512) / 32512.0f);
            });
        for (auto& t : threads)
            t.join();
        ASSERT_EQ (object.numberOf (panId), object.numbersTaken (panId)) << "round " << round;
        const auto all = sentAfterDrain();
        const auto last = std::find_if (all.rbegin(), all.rend(), [] (const auto& s) { return s.id == panId; });
        ASSERT_NE (last, all.rend());
        ASSERT_EQ (last->value, value (panId)) << "round " << round;
    }
}

TEST_F (DataObjectTest, ReadsReportRangesDefaultsAndNames)
{
    int min = 0, max = 0, def = 0;
    EXPECT_TRUE (object.getRange (panId, min, max));
    EXPECT_EQ (min, 0);
    EXPECT_EQ (max, 32512);
    EXPECT_TRUE (object.getDefaultValue (panId, def));
    EXPECT_EQ (def, 16384);
    EXPECT_FALSE (object.getRange (plainId, min, max));
    EXPECT_FALSE (object.getDefaultValue (plainId, def));

    float normalised = 0.0f;
    EXPECT_TRUE (object.getNormalisedValue (panId, normalised));
    EXPECT_FLOAT_EQ (normalised, 16384.0f / 32512.0f);

    EXPECT_EQ (object.getParameterName (panId), "Test_Pan");
    EXPECT_EQ (object.getParameterName (unknownId), "Test_NeverRegistered");
}

//==============================================================================
// The writes of one parameter are ordered by their numbers, kept whole.

// However many numbers writes have taken, the next write goes out; and a write
// held after its store while a whole 2^32 writes of its parameter pass is still
// the older when its record comes, and never goes out after the newest.
TEST_F (DataObjectTest, NumbersAreComparedWholeHoweverManyWritesPass)
{
    // Passes of exactly k·2^32 writes, and a few short of it, where the low 32 bits
    // of the held write's number are as new as the newest's, or newer.
    const ValueWord::Number counts[] = { (ValueWord::Number { 1 } << 28) + 44, ValueWord::Number { 1 } << 32,
                                         (ValueWord::Number { 1 } << 32) - 1,  (ValueWord::Number { 1 } << 32) + 44,
                                         (ValueWord::Number { 2 } << 32) - 3,  (ValueWord::Number { 1 } << 45) + 7 };
    int next = 2000;
    for (const auto count : counts)
    {
        object.clearRecords();
        HoldFirstWrite hold (HostWriteSteps::Step::stored, panId);
        object.watchHostWrites (&hold);
        object.startTransmitThread();
        std::thread older ([&] { object.setValueFromHost (panId, (float) (next - 1000) / 32512.0f); });
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return hold.held.load(); }, 10s));
        object.skipNumbers (panId, count - 1);
        ASSERT_TRUE (object.setValueFromGui (panId, next)) << "the write 2^32 after";
        hold.released.store (true);
        older.join();
        object.watchHostWrites (nullptr);
        const auto all = sentAfterDrain();
        EXPECT_FALSE (all.empty());
        EXPECT_EQ (all.back(), sent (panId, next)) << count << " numbers taken";
        EXPECT_EQ (value (panId), next);
        next += 2000;
    }
}

// Of two writes of one parameter, the one that took the later number is the
// newer, whichever stores first: the older, held after it took its number, stores
// nothing over the newer and never goes out after it.
TEST_F (DataObjectTest, AWriteHeldAfterItTookItsNumberNeverStoresOverANewerOne)
{
    HoldFirstWrite hold (HostWriteSteps::Step::numbered, panId);
    object.watchHostWrites (&hold);
    object.startTransmitThread();
    std::thread older ([&] { object.setValueFromHost (panId, 0.25f); });
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return hold.held.load(); }, 10s));
    ASSERT_TRUE (object.setValueFromHost (panId, 0.75f));
    hold.released.store (true);
    older.join();
    object.watchHostWrites (nullptr);
    EXPECT_EQ (value (panId), 24384) << "the newer write stays in the model";
    EXPECT_EQ (object.numberOf (panId), object.numbersTaken (panId));
    const auto all = sentAfterDrain();
    EXPECT_EQ (all, std::vector<RecordingDataObject::Sent> { sent (panId, 24384) }) << "the older never goes out";
}

//==============================================================================
// What the device sends meets the writes: the decider's rule, against the data
// object's own threads.

// A value the device sends of itself after a write went out may have crossed it:
// the model keeps showing the write, and the record is read once, whatever the
// device sends meanwhile; the answer, placed after the write, tells.
TEST_F (DataObjectTest, AValueTheDeviceSentAfterAWriteWentOutIsReadBackOncePerWrite)
{
    std::atomic<int> reads { 0 };
    object.readBackWith ([&] { ++reads; });
    ASSERT_TRUE (object.setValueFromGui (panId, 5000));
    ASSERT_EQ (sentAfterDrain(), std::vector<RecordingDataObject::Sent> { sent (panId, 5000) });

    for (const int own : { 7000, 7100, 7200 })
        object.setValueSentOfItself (panId, own);
    EXPECT_EQ (reads.load(), 1) << "one read for the write";
    EXPECT_EQ (value (panId), 5000) << "which the device took last only the read tells";

    ASSERT_TRUE (object.answer (panId, 7200));
    EXPECT_EQ (value (panId), 7200);
    object.setValueSentOfItself (panId, 7300);
    EXPECT_EQ (value (panId), 7300) << "with the write confirmed, the device's values stand";
    EXPECT_EQ (reads.load(), 1);
}

// As the program ends, a host write the echo hold keeps back goes out with the
// other queued writes, not a second later when the connection is gone.
TEST_F (DataObjectTest, TheEndSendsAHostWriteTheEchoHoldKeepsBack)
{
    object.startTransmitThread();
    ASSERT_TRUE (object.setValueFromMachine (panId, 1000, false));
    EXPECT_TRUE (object.setValueFromHost (panId, 0.5f));
    ASSERT_TRUE (object.isEchoHeld (panId));
    object.sendRateLimitedNow();
    EXPECT_FALSE (object.isEchoHeld (panId));
    const auto all = sentAfterDrain();
    EXPECT_EQ (std::count (all.begin(), all.end(), sent (panId, 16256)), 1);
}

// The transmit thread's next send held until the test releases it (an engine
// that has stalled in the middle of a send).
class HeldSend
{
public:
    explicit HeldSend (RecordingDataObject& object)
    {
        object.duringNextSend = [this] {
            held.store (true);
            while (! released.load())
                std::this_thread::sleep_for (1ms);
        };
    }
    ::testing::AssertionResult waitUntilHeld()
    {
        if (fhtest::pumpUntil ([&] { return held.load(); }, 10s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the transmit thread never came to send";
    }
    // A test that fails while the send is held lets it go as it ends.
    ~HeldSend() { release(); }
    void release() { released.store (true); }

private:
    std::atomic<bool> held { false }, released { false };
};

// A transmit thread asked to stop while it hands on what one pass decided (two
// records) hands on no more of it, so that a sink that blocks (an engine that
// has stalled) does not hold the stop up; the record it did not hand on waits
// for its next start, and goes out then.
TEST (ATransmitThreadAskedToStop, HandsOnNoMoreOfItsPassAndTheRestGoesOutAtItsNextStart)
{
    const juce::Identifier first ("Test_First"), second ("Test_Second");
    RecordingDataObject object;
    object.addRangedInRecord (first, 0, 0, 100, 1000);
    object.addRangedInRecord (second, 0, 0, 100, 1000);
    fhtest::DeviceEvents events { { &object } };
    events.openedAndRead (device);
    ASSERT_TRUE (object.setValueFromGui (first, 1));
    ASSERT_TRUE (object.setValueFromGui (second, 2));

    HeldSend send (object);
    object.startTransmitThread();
    ASSERT_TRUE (send.waitUntilHeld());
    object.askTransmitThreadToStop();
    send.release();
    object.stopTransmitThread();
    ASSERT_EQ (object.sentCount(), 1u) << "handed on after the thread was asked to stop: "
                                       << ::testing::PrintToString (object.sentRecords());

    object.startTransmitThread();
    ASSERT_TRUE (object.waitForSent (2));
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));
    const auto inRecord = [] (const juce::Identifier& id, int v) {
        return RecordingDataObject::Sent { id, v, {}, false, {} };
    };
    EXPECT_EQ (object.sentRecords(),
               (std::vector<RecordingDataObject::Sent> { inRecord (first, 1), inRecord (second, 2) }));
}

// As the program ends a record waits for no interval. A drag of a field of a
// record the device takes whole (a sound's transpose in its setup), made while
// the transmit thread is held in the send of its first step (an engine that has
// stalled), goes out as one record with the drag's last step, not as a record
// per step.
TEST (ARecordsFieldDraggedAsTheProgramEnds, GoesOutAsOneRecordWithTheLastStep)
{
    const juce::Identifier transposeId ("Test_Transpose");
    DrivenClock clock;
    RecordingDataObject object;
    object.addRangedInRecord (transposeId, 0, -24, 24, 1000);
    object.setClock (clock);
    fhtest::DeviceEvents events { { &object } };
    events.openedAndRead (device);
    object.sendRateLimitedNow();

    HeldSend send (object);
    object.startTransmitThread();
    ASSERT_TRUE (object.setValueFromGui (transposeId, 1));
    ASSERT_TRUE (send.waitUntilHeld());
    constexpr int lastStep = 24;
    for (int step = 2; step <= lastStep; ++step)
        ASSERT_TRUE (object.setValueFromGui (transposeId, step));
    send.release();
    ASSERT_TRUE (fhtest::transmitLoopWentRound (object));

    const auto inRecord = [&] (int v) { return RecordingDataObject::Sent { transposeId, v, {}, false, {} }; };
    EXPECT_EQ (object.sentRecords(), (std::vector<RecordingDataObject::Sent> { inRecord (1), inRecord (lastStep) }));
}

// A write made for one device never reaches another: taken up after another
// device opened in its place, it is named, and the model shows the new device's value.
TEST_F (DataObjectTest, AWriteOfADeviceWhoseOpenAnotherTookIsNamedAndGoesNowhere)
{
    fhtest::ScopedLogCapture log;
    object.startTransmitThread();
    ASSERT_NO_FATAL_FAILURE (writePanHeldWhileAnotherDeviceOpens (object, events, HostWriteSteps::Step::stored, 2222));
    EXPECT_TRUE (sentAfterDrain().empty());
    EXPECT_EQ (value (panId), 2222);
    EXPECT_TRUE (log.contains ("Test_Pan = 16256")) << "named";
}

// Held up once its round was taken, a write goes on after another device opened
// and had its model read: it stores nothing, so no control shows it on that
// device, not even until the transmit thread takes it up.
TEST_F (DataObjectTest, AWriteOfADeviceWhoseOpenAnotherTookStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE (writePanHeldWhileAnotherDeviceOpens (object, events, HostWriteSteps::Step::stamped, 2222));
    EXPECT_EQ (value (panId), 2222) << "with the write not taken up yet";
    EXPECT_TRUE (sentAfterDrain().empty());
    EXPECT_EQ (value (panId), 2222);
}

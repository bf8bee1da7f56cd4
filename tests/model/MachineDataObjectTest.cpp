#include "RecordingDataObject.h"
#include "TestProcessor.h"

#include "processor/HostParameterCreation.h"
#include "processor/MachineParameter.h"
#include "support/TestEnvironment.h"
#include "support/TransmitLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <chrono>
#include <thread>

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

// A data object with a few identifiers of every kind.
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
    }

    // Sends a sentinel value and waits for it: everything queued before it
    // from this thread has been handled when it arrives.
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

    // Waits until the last value sent of the identifier is the model's and nothing
    // more has been sent for 50 ms. The model's value may follow the records the
    // transmit thread took, so a sentinel does not tell when it has gone; nor does
    // it tell when records of other threads have: the queue keeps each writer's
    // order, not the order between writers.
    bool modelsValueSentLast (const juce::Identifier& id)
    {
        object.startTransmitThread();
        std::size_t seen = 0;
        auto changedAt = std::chrono::steady_clock::now();
        return fhtest::pumpUntil (
            [&] {
                const auto sent = object.sentRecords();
                if (sent.size() != seen)
                {
                    seen = sent.size();
                    changedAt = std::chrono::steady_clock::now();
                    return false;
                }
                const auto last = std::find_if (sent.rbegin(), sent.rend(), [&] (const auto& s) { return s.id == id; });
                return std::chrono::steady_clock::now() - changedAt >= 50ms && last != sent.rend()
                    && last->value == value (id);
            },
            10s);
    }

    int value (const juce::Identifier& id) const
    {
        int v = -12345;
        EXPECT_TRUE (object.getValue (id, v)) << id.toString();
        return v;
    }

    TestProcessor processor;   // owns the host parameters; outlives the object
    RecordingDataObject object;
    int sentinel = 0;
};

RecordingDataObject::Sent transmitted (const juce::Identifier& id, int v)
{
    return { id, v, {}, false, {} };
}
RecordingDataObject::Sent changed (const juce::Identifier& id, int v)
{
    return { id, v, {}, true, {} };
}
}   // namespace

TEST_F (DataObjectTest, GuiWriteWithoutHostParameterIsClampedToItsRangeAndTransmitted)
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
        const auto sent = sentAfterDrain();
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back(), transmitted (c.id, c.stored));
        EXPECT_NE (sent.back().thread, std::this_thread::get_id());   // the transmit thread sends
    }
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

    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0], changed (levelId, 256));
    EXPECT_EQ (sent[1], changed (levelId, 0));

    const auto changes = object.changeRecords();
    ASSERT_GE (changes.size(), 2u);
    EXPECT_EQ (changes[0].value, 256);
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
    EXPECT_TRUE (object.isEchoHeld (levelId));

    // Without a range a device value is ignored altogether.
    EXPECT_FALSE (object.setValueFromMachine (plainId, 5, true));
    EXPECT_EQ (value (plainId), 0);

    // The GUI writing what the device reported sends nothing.
    EXPECT_TRUE (object.setValueFromGui (levelId, 256));
    EXPECT_TRUE (sentAfterDrain().empty());
}

TEST_F (DataObjectTest, TransmitThreadComparesEachRecordWithTheLastValueSent)
{
    // Host writes carry their value to sendParameterChange (range 0..256: exact steps).
    const auto host = [&] (int v) { EXPECT_TRUE (object.setValueFromHost (levelId, (float) v / 256.0f)); };

    object.setValueFromMachine (levelId, 50, false);
    fhtest::pumpUntil ([&] { return ! object.isEchoHeld (levelId); }, 10s);
    host (100);
    host (200);
    host (100);
    host (100);   // equal to the one just sent: dropped
    host (50);

    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (sent[0], changed (levelId, 100));
    EXPECT_EQ (sent[1], changed (levelId, 200));
    EXPECT_EQ (sent[2], changed (levelId, 100));
    EXPECT_EQ (sent[3], changed (levelId, 50));
}

TEST_F (DataObjectTest, GuiWriteEqualToTheLastValueSentIsNotTransmitted)
{
    object.setValueFromMachine (levelId, 100, false);
    object.setValueFromGui (levelId, 100);
    EXPECT_TRUE (sentAfterDrain().empty());

    object.setValueFromGui (levelId, 101);
    object.setValueFromGui (levelId, 101);
    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], transmitted (levelId, 101));
}

TEST_F (DataObjectTest, FirstUpdateOfAnIdentifierIsSentEvenWhenItIsMinusOne)
{
    object.setValueFromGui (maskId, -1);
    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], transmitted (maskId, -1));
}

TEST_F (DataObjectTest, FailedSendIsLoggedAndTheValueIsSentAgainLater)
{
    fhtest::ScopedLogCapture log;
    gLogger->set_level (spdlog::level::trace);

    object.failSends = true;
    object.setValueFromGui (levelId, 42);
    object.startTransmitThread();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("transmitToMachine failed! Test_Level"); }, 10s));

    object.failSends = false;
    object.setValueFromGui (levelId, 42);
    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], transmitted (levelId, 42));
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

    // Each record, and the model's value once more after them.
    EXPECT_EQ (log.count ("transmitToMachine failed! Test_Level (51 writes)"), 1);
    EXPECT_EQ (log.count ("transmitToMachine failed! Test_Pan (2 writes)"), 1);
    EXPECT_EQ (log.linesFrom (spdlog::level::err).size(), 2u);
}

TEST_F (DataObjectTest, EchoHoldKeepsHostWritesBackForAboutOneSecondThenSendsTheModelsValue)
{
    ASSERT_TRUE (object.setValueFromMachine (panId, 1000, false));
    ASSERT_TRUE (object.setValueFromMachine (levelId, 7, false));
    ASSERT_TRUE (object.isEchoHeld (panId));

    // Stored and reported, not sent while held.
    EXPECT_TRUE (object.setValueFromHost (panId, 0.5f));
    EXPECT_EQ (value (panId), 16256);
    EXPECT_EQ (object.changeRecords().back().value, 16256);
    EXPECT_TRUE (sentAfterDrain().empty());

    // Ten ticks of the 10 Hz timer release it: the edit goes out then, once; the
    // device's own value of the identifier left alone is not sent back.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! object.isEchoHeld (panId); }, 10s));
    ASSERT_TRUE (modelsValueSentLast (panId));
    EXPECT_TRUE (object.setValueFromHost (panId, 1.0f));
    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0], changed (panId, 16256));
    EXPECT_EQ (sent[1], changed (panId, 32512));
}

class ParameterGesturesTest : public fhtest::AppTest
{
};

TEST_F (ParameterGesturesTest, HoldLastsTenTicksAndRestarts)
{
    ParameterGestures gestures;   // ticked by hand: the message loop does not run here
    gestures.addParameter (levelId);
    gestures.addParameter (panId);
    std::vector<juce::Identifier> ended;
    gestures.onHoldEnded = [&] (const juce::Identifier& id) { ended.push_back (id); };

    EXPECT_EQ (gestures.getCount (levelId), 0);
    EXPECT_FALSE (gestures.isTimerRunning()) << "nothing held, nothing ticks";
    gestures.hold (levelId);
    EXPECT_TRUE (gestures.isTimerRunning());
    EXPECT_EQ (gestures.getCount (levelId), 10);
    for (int i = 0; i < 9; ++i)
        gestures.timerCallback();
    EXPECT_TRUE (gestures.isHeld (levelId));
    gestures.hold (levelId);
    EXPECT_EQ (gestures.getCount (levelId), 10);
    for (int i = 0; i < 9; ++i)
        gestures.timerCallback();
    EXPECT_TRUE (ended.empty());
    for (int i = 0; i < 3; ++i)
        gestures.timerCallback();
    EXPECT_EQ (gestures.getCount (levelId), 0);
    EXPECT_EQ (ended, std::vector<juce::Identifier> { levelId }) << "told once, when the hold ends";
    EXPECT_FALSE (gestures.isHeld (panId));
    EXPECT_FALSE (gestures.isTimerRunning()) << "the last hold ended";

    gestures.hold (panId);
    EXPECT_TRUE (gestures.isTimerRunning());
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

TEST_F (DataObjectTest, TextValuesAreCutUpperCasedAndSentOnce)
{
    const std::tuple<juce::String, juce::String> cases[] = {
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },
        { "qrstuvwxyzabcdefghij", "QRSTUVWXYZABCDEF" },
        { "kick 2", "KICK 2" },
    };
    for (const auto& [input, stored] : cases)
    {
        EXPECT_TRUE (object.setValueFromGui2 (machineNameId, input));
        juce::String text;
        EXPECT_TRUE (object.getStringValue (machineNameId, text));
        EXPECT_EQ (text, stored);

        // Sent at once, on the calling thread.
        const auto sent = object.sentRecords();
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back().text, stored);
        EXPECT_EQ (sent.back().thread, std::this_thread::get_id());
    }

    const auto before = object.sentCount();
    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "kick 2"));
    EXPECT_EQ (object.sentCount(), before);
    EXPECT_EQ (object.stringChanges.load(), 3);
}

TEST_F (DataObjectTest, FailedTextSendKeepsTheTextAndTriesAgain)
{
    fhtest::ScopedLogCapture log;
    gLogger->set_level (spdlog::level::trace);

    object.failSends = true;
    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "snare"));
    EXPECT_TRUE (log.contains ("transmitToMachine failed!"));
    EXPECT_EQ (object.stringChanges.load(), 0);
    juce::String text;
    object.getStringValue (machineNameId, text);
    EXPECT_EQ (text, "SNARE");

    object.failSends = false;
    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "snare"));
    EXPECT_EQ (object.sentCount(), 1u);
    EXPECT_EQ (object.stringChanges.load(), 1);
}

TEST_F (DataObjectTest, DeviceTextIsStoredUpperCasedAndNotSentBack)
{
    EXPECT_TRUE (object.setStringValueFromMachine (machineNameId, std::string ("hat 1")));
    juce::String text;
    EXPECT_TRUE (object.getStringValue (machineNameId, text));
    EXPECT_EQ (text, "HAT 1");
    EXPECT_EQ (object.stringChanges.load(), 1);

    EXPECT_TRUE (object.setValueFromGui2 (machineNameId, "Hat 1"));
    EXPECT_EQ (object.sentCount(), 0u);
}

TEST_F (DataObjectTest, ThrottledCallRunsFirstAtOnceThenOnlyTheLastAfterTheDelay)
{
    object.startTransmitThread();
    std::atomic<int> lastRun { 0 };
    std::atomic<int> runs { 0 };
    std::thread::id secondThread;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point runAt;

    object.throttledCall (
        "soundBlob",
        [&] {
            lastRun = 1;
            ++runs;
        },
        1000);
    EXPECT_EQ (lastRun.load(), 1);   // at once, on this thread

    object.throttledCall (
        "soundBlob",
        [&] {
            lastRun = 2;
            ++runs;
        },
        1000);
    object.throttledCall (
        "soundBlob",
        [&] {
            runAt = std::chrono::steady_clock::now();
            secondThread = std::this_thread::get_id();
            lastRun = 3;
            ++runs;
        },
        1000);
    EXPECT_EQ (lastRun.load(), 1);

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return runs.load() == 2; }, 10s));
    EXPECT_EQ (lastRun.load(), 3);
    EXPECT_GE (runAt - start, 990ms);
    EXPECT_NE (secondThread, std::this_thread::get_id());

    fhtest::pumpFor (200ms);
    EXPECT_EQ (runs.load(), 2);
    object.stopTransmitThread();
}

TEST_F (DataObjectTest, ThrottledCallMayAddAnotherThrottledCall)
{
    object.startTransmitThread();
    std::atomic<int> innerRuns { 0 };
    object.throttledCall (
        "outer", [] {}, 10);
    object.throttledCall (
        "outer",
        [&] {
            object.throttledCall (
                "inner", [&] { ++innerRuns; }, 10);
        },
        10);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return innerRuns.load() == 1; }, 10s));
    object.stopTransmitThread();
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
    const auto sent = sentAfterDrain();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[1], transmitted (levelId, 2));
}

TEST_F (DataObjectTest, ConcurrentWritesFromSeveralThreads)
{
    object.startTransmitThread();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([this, t] {
            for (int i = 1; i <= 200; ++i)
            {
                object.setValueFromHost (panId, (float) i / 1000.0f);
                object.setValueFromMachine (levelId, i + t, false);
                int v = 0;
                object.getValue (panId, v);
            }
        });
    for (auto& t : threads)
        t.join();

    // Every queued host value was compared and the model's reached the device
    // last; the device's own values were not sent back.
    EXPECT_TRUE (modelsValueSentLast (panId)) << "model " << value (panId);
    const auto sent = object.sentRecords();
    ASSERT_FALSE (sent.empty());
    EXPECT_TRUE (std::all_of (sent.begin(), sent.end(), [] (const auto& s) { return s.id == panId; }));
    object.stopTransmitThread();
}

// While the thread is stopped the queue fills. A write that finds it full still
// reaches the device, as its parameter's newest value and the way it was to be
// sent, and the transmit thread says how many writes found it full.
TEST_F (DataObjectTest, AWriteThatFindsTheQueueFullIsSentAsItsParametersNewestValue)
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

    EXPECT_TRUE (modelsValueSentLast (panId));
    const auto sent = object.sentRecords();
    for (const auto& expected : { changed (panId, 32512), changed (levelId, 256), transmitted (maskId, 7) })
        EXPECT_EQ (std::count (sent.begin(), sent.end(), expected), 1) << expected.id.toString();
    EXPECT_EQ (log.count ("4 updates found the queue full"), 1);
}

TEST_F (DataObjectTest, TheValueSentLastIsTheModelsEvenWhenTheDeviceReportedOneAfterAQueuedHostWrite)
{
    // Queued while the thread is stopped, then the device reports its own value.
    ASSERT_TRUE (object.setValueFromHost (panId, 0.25f));
    ASSERT_TRUE (object.setValueFromMachine (panId, 1000, false));
    EXPECT_TRUE (modelsValueSentLast (panId)) << "the device is left holding the model's value";
    EXPECT_EQ (value (panId), 1000);
}

TEST_F (DataObjectTest, ConcurrentHostWritersLeaveTheModelsValueSentLast)
{
    object.startTransmitThread();
    constexpr int writers = 4;
    for (int round = 1; round <= 100; ++round)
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
        // The write that took the last number stored its value, whatever stored meanwhile.
        ASSERT_EQ (object.numberOf (panId), object.numbersTaken (panId)) << "round " << round;
        ASSERT_TRUE (modelsValueSentLast (panId)) << "round " << round;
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
// What the device is owed: the model's newest write, until it is settled (it
// went out, the device was found to hold it, it failed and was named, or it was
// given up). A value from the device that did not see it does not take its place.

// However many numbers writes that never went out have taken, the next write goes out.
TEST_F (DataObjectTest, NoCountOfWritesThatDoNotGoOutKeepsALaterWriteFromTheDevice)
{
    const ValueWord::Number counts[] = { (ValueWord::Number { 1 } << 28) + 44, ValueWord::Number { 1 } << 29,
                                         (ValueWord::Number { 1 } << 32) + 44, (ValueWord::Number { 1 } << 45) + 7 };
    int next = 2000;
    for (const auto count : counts)
    {
        ASSERT_TRUE (object.setValueFromGui (panId, next - 1000));
        ASSERT_TRUE (modelsValueSentLast (panId)) << count;
        object.skipNumbers (panId, count);
        for (const int value : { next, next + 1 })
        {
            ASSERT_TRUE (object.setValueFromGui (panId, value));
            const auto sent = sentAfterDrain();
            EXPECT_TRUE (std::find (sent.begin(), sent.end(), transmitted (panId, value)) != sent.end())
                << value << " after " << count << " numbers taken";
            EXPECT_EQ (value, this->value (panId));
        }
        next += 2000;
    }
}

// A host write stored while a read held its parameter back goes out when the
// hold ends, whatever reads of its parameter come meanwhile; a host's echo of
// the device's value is no write, and a later read stands over it.
TEST_F (DataObjectTest, AHostWriteBetweenTwoReadsOfItsParameterGoesOutAndAnEchoDoesNot)
{
    struct Case
    {
        const char* what;
        float written;    // normalised
        int secondRead;   // the device's value read again while held
        int shown;        // what the model shows and the device ends on
        bool sentAfterHold;
    };
    const Case cases[] = {
        { "a write, read again unchanged", 0.5f, 1000, 16256, true },
        { "a write, the device's own change read", 0.5f, 3000, 16256, true },
        { "an echo, the device's own change read", 1000.0f / 32512.0f, 3000, 3000, false },
    };
    object.startTransmitThread();
    for (const auto& c : cases)
    {
        object.clearRecords();
        ASSERT_TRUE (object.setValueFromMachine (panId, 1000, false));
        ASSERT_TRUE (object.isEchoHeld (panId));
        EXPECT_TRUE (object.setValueFromHost (panId, c.written));
        ASSERT_TRUE (object.setValueFromMachine (panId, c.secondRead, false)) << c.what;
        EXPECT_EQ (value (panId), c.shown) << c.what << ": while held";
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! object.isEchoHeld (panId); }, 10s));
        const auto sent = sentAfterDrain();
        EXPECT_EQ (std::count (sent.begin(), sent.end(), changed (panId, c.shown)), c.sentAfterHold ? 1 : 0) << c.what;
        EXPECT_EQ (value (panId), c.shown) << c.what;
    }
}

// A value the device sent of itself while a write was on its way left the device
// before the write came to it: when the write is known to have reached the device,
// the model shows it again. One sent after that stands.
TEST_F (DataObjectTest, ADeviceValueSentWhileAWriteWasOnItsWayGivesWayToTheWriteWhenItArrives)
{
    ASSERT_TRUE (object.setValueFromGui (panId, 5000));
    ASSERT_TRUE (modelsValueSentLast (panId));
    const auto edit = object.numberOf (panId);

    ASSERT_TRUE (object.setValueFromMachine (panId, 7000, false));   // crossed the write
    EXPECT_EQ (value (panId), 7000);
    object.changeReachedDevice (panId, 5000, object.writeRound().currentDevice(), edit, 1);
    EXPECT_EQ (value (panId), 5000) << "the device took the write after it sent 7000";

    ASSERT_TRUE (object.setValueFromGui (panId, 6000));
    ASSERT_TRUE (modelsValueSentLast (panId));
    object.changeReachedDevice (panId, 6000, object.writeRound().currentDevice(), object.numberOf (panId), 2);
    ASSERT_TRUE (object.setValueFromMachine (panId, 9000, false));   // after the write came
    EXPECT_EQ (value (panId), 9000);
}

// The same, where a host's echo of that device value was written meanwhile (its
// own number keeps the model off the write): a read is asked for, whose answer,
// placed after the write, tells what the device holds.
TEST_F (DataObjectTest, AnEchoOfADeviceValueThatCrossedAWriteAsksForARead)
{
    int reads = 0;
    object.readBackWith ([&] { ++reads; });
    ASSERT_TRUE (object.setValueFromGui (panId, 5000));
    ASSERT_TRUE (modelsValueSentLast (panId));
    const auto edit = object.numberOf (panId);
    ASSERT_TRUE (object.setValueFromMachine (panId, 7000, true));        // crossed the write
    ASSERT_TRUE (object.setValueFromHost (panId, 7000.0f / 32512.0f));   // the host's echo of it
    object.changeReachedDevice (panId, 5000, object.writeRound().currentDevice(), edit, 1);
    EXPECT_EQ (reads, 1);

    // No crossing: the write reached the device with nothing received since.
    ASSERT_TRUE (object.setValueFromGui (panId, 6000));
    ASSERT_TRUE (modelsValueSentLast (panId));
    object.changeReachedDevice (panId, 6000, object.writeRound().currentDevice(), object.numberOf (panId), 2);
    EXPECT_EQ (reads, 1);
}

// A value the device sent of itself, and the news that a write of it reached the
// device, come on two threads. Whether the news came before the value, or while
// the value was being stored, the record is read again: the read, placed after
// the write, tells which of the two the device took last. With no news, nothing
// is read. Each case on a data object of its own (news stays recent for a second).
TEST_F (DataObjectTest, AValueTheDeviceSentOfItselfIsReadBackWhereverAWritesNewsMeetsIt)
{
    enum class News
    {
        none,
        before,
        whileStored
    };
    const struct
    {
        const char* what;
        News news;
        int reads;
    } cases[] = {
        { "no news of the write", News::none, 0 },
        { "the news before the value", News::before, 1 },
        { "the news while the value is stored", News::whileStored, 1 },
    };
    for (const auto& c : cases)
    {
        RecordingDataObject o;
        o.addRanged (panId, 16384, 0, 32512);
        int reads = 0;
        o.readBackWith ([&] { ++reads; });
        o.startTransmitThread();
        ASSERT_TRUE (o.setValueFromGui (panId, 5000)) << c.what;
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! o.sentRecords().empty(); }, 10s)) << c.what;
        const auto reached = [&] {
            o.changeReachedDevice (panId, 5000, o.writeRound().currentDevice(), o.numberOf (panId), 1);
        };
        if (c.news == News::before)
            reached();
        else if (c.news == News::whileStored)
            o.beforeNextDeviceStore = reached;

        o.setValueSentOfItself (panId, 7000);
        EXPECT_EQ (reads, c.reads) << c.what;
        o.stopTransmitThread();
    }
}

// A give-up takes back its own write only: a newer write of the same value that
// was taken for the device's already goes out after all. Each way a change is
// given up: the I/O processor's drop of a queued change (with the number it
// carries; the edit gate's drops at an open or a read hand theirs on the same
// way), and an edit given up as it was kept.
TEST_F (DataObjectTest, TheDropOfAnOlderWriteLeavesANewerWriteOfTheSameValue)
{
    struct Way
    {
        const char* what;
        std::function<void (RecordingDataObject&, ValueWord::Number)> giveUp;
    };
    const Way ways[] = {
        { "a queued change dropped",
          [] (RecordingDataObject& o, ValueWord::Number older) {
              o.changeGivenUp (panId, 5000, o.writeRound().currentDevice(), older);
          } },
        { "an edit given up as it was kept",
          [] (RecordingDataObject& o, ValueWord::Number older) {
              o.editGivenUp (panId, 5000, older, o.writeRound().currentDevice());
          } },
    };
    for (const auto& way : ways)
    {
        ASSERT_TRUE (object.setValueFromGui (panId, 1000)) << way.what;
        ASSERT_TRUE (modelsValueSentLast (panId));
        object.clearRecords();
        ASSERT_TRUE (object.setValueFromGui (panId, 5000));
        ASSERT_TRUE (modelsValueSentLast (panId));
        const auto older = object.numberOf (panId);
        ASSERT_TRUE (object.setValueFromGui (panId, 5000));   // the value last sent: nothing goes out
        ASSERT_TRUE (object.setValueFromGui (sentinelId, ++sentinel));
        ASSERT_TRUE (modelsValueSentLast (sentinelId));
        ASSERT_NE (object.numberOf (panId), older);

        way.giveUp (object, older);
        EXPECT_EQ (value (panId), 5000) << way.what << ": the newer write stays";
        ASSERT_TRUE (modelsValueSentLast (panId));
        const auto sent = object.sentRecords();
        EXPECT_EQ (std::count (sent.begin(), sent.end(), transmitted (panId, 5000)), 2)
            << way.what << ": sent again, the older never reached it";
    }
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
    const auto sent = sentAfterDrain();
    EXPECT_EQ (std::count (sent.begin(), sent.end(), changed (panId, 16256)), 1);
}

namespace
{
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
}   // namespace

// A host write held after its store while a newer write of the same parameter
// goes out: its record, queued late, never puts the older value after the newer
// one (a value with no edit gate in front of the sink: the drain's own check).
TEST_F (DataObjectTest, ALateRecordOfAnOlderWriteNeverGoesOutAfterANewerOne)
{
    for (const auto step : { HostWriteSteps::Step::stored, HostWriteSteps::Step::kept })
    {
        const float olderValue = step == HostWriteSteps::Step::stored ? 0.25f : 0.3f;
        const float newerValue = step == HostWriteSteps::Step::stored ? 0.75f : 0.7f;
        const auto onTheWire = [] (float normalised) { return static_cast<int> (std::lround (32512.0f * normalised)); };
        object.clearRecords();
        HoldFirstWrite hold (step, panId);
        object.watchHostWrites (&hold);
        object.startTransmitThread();
        std::thread older ([&] { object.setValueFromHost (panId, olderValue); });
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return hold.held.load(); }, 10s));
        ASSERT_TRUE (object.setValueFromHost (panId, newerValue));
        ASSERT_TRUE (modelsValueSentLast (panId));
        hold.released.store (true);
        older.join();
        object.watchHostWrites (nullptr);
        const auto sent = sentAfterDrain();
        const auto newer = std::find (sent.begin(), sent.end(), changed (panId, onTheWire (newerValue)));
        ASSERT_NE (newer, sent.end());
        EXPECT_EQ (std::count (newer, sent.end(), changed (panId, onTheWire (olderValue))), 0)
            << "the older value went out after the newer";
        EXPECT_EQ (value (panId), onTheWire (newerValue));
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
    ASSERT_TRUE (modelsValueSentLast (panId));
    hold.released.store (true);
    older.join();
    object.watchHostWrites (nullptr);
    EXPECT_EQ (value (panId), 24384) << "the newer write stays in the model";
    EXPECT_EQ (object.numberOf (panId), object.numbersTaken (panId));
    const auto sent = sentAfterDrain();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.back(), changed (panId, 24384)) << "the device ends on the newer write";
}

namespace
{
// Holds the first two writes of one identifier at one step, each until released.
class HoldTwoWrites : public HostWriteSteps
{
public:
    HoldTwoWrites (Step stepToHold, const juce::Identifier& idToHold) : step (stepToHold), id (idToHold) {}

    void reached (Step reachedStep, const juce::Identifier& writtenId) override
    {
        if (reachedStep != step || writtenId != id)
            return;
        const auto index = arrived.fetch_add (1);
        if (index > 1)
            return;
        held[index].store (true);
        while (! released[index].load())
            std::this_thread::sleep_for (1ms);
    }

    std::atomic<bool> held[2] { false, false }, released[2] { false, false };

private:
    const Step step;
    const juce::Identifier id;
    std::atomic<int> arrived { 0 };
};
}   // namespace

// A write whose exchange is lost to an older write that stored after it read the
// model's word tries again, and stores: the newest write is the model's.
TEST_F (DataObjectTest, AWriteThatLosesItsExchangeToAnOlderOneStoresOnItsRetry)
{
    HoldTwoWrites hold (HostWriteSteps::Step::numbered, panId);
    object.watchHostWrites (&hold);
    object.startTransmitThread();
    std::thread older ([&] { object.setValueFromHost (panId, 0.25f); });
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return hold.held[0].load(); }, 10s));
    std::thread newer ([&] { object.setValueFromHost (panId, 0.75f); });
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return hold.held[1].load(); }, 10s));
    hold.released[0].store (true);   // the older stores over the word the newer read
    older.join();
    hold.released[1].store (true);
    newer.join();
    object.watchHostWrites (nullptr);
    EXPECT_EQ (value (panId), 24384) << "the newer write is the model's";
    EXPECT_EQ (object.numberOf (panId), object.numbersTaken (panId));
    ASSERT_TRUE (modelsValueSentLast (panId));
}

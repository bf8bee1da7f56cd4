/*
 * Checks how a data object, its host parameters and a listening host keep in step when a value
 * comes from the host, the GUI or the device. The fixture registers identifiers with a recording
 * object, makes parameters for those with a host number, attaches one recorder to them and then
 * reports a device as opened and read. Tests write through one of the three entrances and look at
 * both ends: the recorder's events and the records the transmit thread sent. Host notices of a
 * worker's change arrive while the message loop is pumped, so those tests pump it before they
 * look.
 */
#include "model/RecordingDataObject.h"
#include "model/TestProcessor.h"
#include "processor/HostParameterCreation.h"
#include "processor/MachineParameter.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace
{
const juce::Identifier levelId ("HostTest_Level");
const juce::Identifier panId ("HostTest_Pan");
const juce::Identifier trackLevelId ("HostTest_TrackLevel6");
const juce::Identifier hiddenId ("HostTest_Hidden");
const juce::Identifier otherGroupId ("HostTest_OtherGroup");
const juce::Identifier sentinelId ("HostTest_Sentinel");

// What the host sees of one parameter: gesture begins and ends and values.
struct HostRecorder : juce::AudioProcessorParameter::Listener
{
    // Four decimals fix the text that tests compare with: 10 of 256 is 0.0390625 and is kept as
    // "value 0.0391".
    void parameterValueChanged (int, float value) override { events.push_back ("value " + juce::String (value, 4)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    // Matches by prefix, so "value" counts every value event while "value 0.5" picks out the one
    // recorded for 0.5.
    int count (const juce::String& prefix) const
    {
        return (int) std::count_if (events.begin(), events.end(),
                                    [&] (const auto& e) { return e.startsWith (prefix); });
    }

    std::vector<juce::String> events;
};

class HostParameterTest : public fhtest::AppTest
{
protected:
    HostParameterTest()
    {
        // After the identifier come default, minimum, maximum and host number, then optionally a
        // track. The number 356 becomes "356@3" through the index 3 passed below, while the 5
        // given for the third makes it "10@5".
        object.addHostRanged (levelId, 0, 0, 256, 356);
        object.addHostRanged (panId, 16384, 0, 32512, 89);
        object.addHostRanged (trackLevelId, 25600, 0, 32512, 10, 5);
        // These two have no host number and so get no parameter. Tests write the sentinel last, as
        // a marker in the stream of sent records.
        object.addRanged (hiddenId, 0, 0, 256);
        object.addRanged (sentinelId, 0, 0, 100000);

        parameters = createHostParameters (processor, object, 0, 3, "T4 ");
        for (auto* p : parameters)
            p->addListener (&host);
        events.openedAndRead (0xbeef);   // its writes go out
    }

    ~HostParameterTest() override
    {
        // The recorder is declared last and so destroyed first; the parameters must have let go of
        // it by then.
        for (auto* p : parameters)
            p->removeListener (&host);
        object.stopTransmitThread();
    }

    MachineParameter* parameterFor (const juce::Identifier& id) const
    {
        for (auto* p : parameters)
            if (p->getIdentifier() == id)
                return p;
        return nullptr;
    }

    TestProcessor processor;
    RecordingDataObject object;
    fhtest::DeviceEvents events { { &object } };
    // Plain pointers without ownership, in the order the identifiers were registered; the
    // processor lists the same parameters.
    std::vector<MachineParameter*> parameters;
    HostRecorder host;
};
}   // namespace

TEST_F (HostParameterTest, CreatedForHostIdentifiersInRegistrationOrderWithIdsAndNames)
{
    // Stops the test here on a wrong count, as the lines below index up to 2.
    ASSERT_EQ (parameters.size(), 3u);
    EXPECT_EQ (processor.getParameters().size(), 3);

    EXPECT_EQ (parameters[0]->getIdentifier(), levelId);
    EXPECT_EQ (parameters[0]->paramID, "356@3");
    EXPECT_EQ (parameters[0]->getName (4), "T4 HostTest_Level");   // the whole name, whatever the length

    // A description with a track names that track, whatever the index.
    EXPECT_EQ (parameters[2]->paramID, "10@5");

    // The host sees the place within the range: 16384 of 32512 is about 0.504, not 0.5. Before any
    // write the current value equals the default.
    EXPECT_FLOAT_EQ (parameters[1]->getDefaultValue(), 16384.0f / 32512.0f);
    EXPECT_FLOAT_EQ (parameters[1]->getValue(), 16384.0f / 32512.0f);
}

TEST_F (HostParameterTest, GroupsSelectTheirOwnIdentifiers)
{
    RecordingDataObject other;
    other.addHostRanged (levelId, 0, 0, 256, 1, -1, std::nullopt);   // no group: counts as 0
    other.addHostRanged (otherGroupId, 0, 0, 256, 2, -1, 1);
    other.addHostRanged (panId, 0, 0, 256, 3, -1, 0);
    other.addRanged (hiddenId, 0, 0, 256);   // no host parameter

    // Registration order holds within a group, although otherGroupId was registered between these
    // two.
    EXPECT_EQ (other.getHostParameterIds (0), (std::vector<juce::Identifier> { levelId, panId }));
    EXPECT_EQ (other.getHostParameterIds (1), (std::vector<juce::Identifier> { otherGroupId }));
    EXPECT_TRUE (other.getHostParameterIds (2).empty());
}

TEST_F (HostParameterTest, ValueForTextIsAlwaysZero)
{
    // "0.5" and "1" would be valid normalised values, so a zero for them shows that the text is
    // not parsed.
    for (const juce::String text : { "0.5", "1", "abc", "" })
        EXPECT_EQ (parameters[0]->getValueForText (text), 0.0f) << text;
}

TEST_F (HostParameterTest, HostAutomationIsStoredAndQueuedWithoutGesture)
{
    // The host's 1.0 stands for the top of the range, 32512. The transmit thread is not running
    // yet, so the change has to wait in the queue until it starts below.
    parameters[1]->setValue (1.0f);
    int v = 0;
    EXPECT_TRUE (object.getValue (panId, v));
    EXPECT_EQ (v, 32512);
    EXPECT_EQ (host.count ("begin"), 0);

    object.startTransmitThread();
    ASSERT_TRUE (object.waitForSent (1));
    EXPECT_EQ (object.sentRecords()[0].value, 32512);
    EXPECT_TRUE (object.sentRecords()[0].asParameterChange);
}

TEST_F (HostParameterTest, BurstOfGuiChangesIsOneGesture)
{
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE (object.setValueFromGui (levelId, i * 10));

    // The loop has not been pumped since the burst, so the begin and all ten values must have come
    // from within the setter calls, with the end still outstanding.
    EXPECT_EQ (host.count ("begin"), 1);
    EXPECT_EQ (host.count ("value"), 10);
    EXPECT_EQ (host.count ("end"), 0);
    EXPECT_TRUE (parameters[0]->isInGesture());

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return host.count ("end") == 1; }, 10s));
    EXPECT_FALSE (parameters[0]->isInGesture());
    EXPECT_EQ (host.events.front(), "begin");
    EXPECT_EQ (host.events.back(), "end");
}

TEST_F (HostParameterTest, ChangesFurtherApartAreTwoGestures)
{
    object.setValueFromGui (levelId, 10);
    // Waiting for the end before the next write is what separates the gestures; written back to
    // back, both values would fall into one.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return host.count ("end") == 1; }, 10s));
    object.setValueFromGui (levelId, 20);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return host.count ("end") == 2; }, 10s));

    const std::vector<juce::String> expected { "begin", "value 0.0391", "end", "begin", "value 0.0781", "end" };
    EXPECT_EQ (host.events, expected);
}

TEST_F (HostParameterTest, DeviceValueFromAWorkerReachesTheHostInAGestureAndIsNotSentBack)
{
    // Started before the device's value arrives, so that a value wrongly sent back would go out
    // ahead of the sentinel written at the end.
    object.startTransmitThread();
    std::thread worker ([this] { EXPECT_TRUE (object.setValueFromMachine (levelId, 128, true)); });
    worker.join();

    // The model holds the device's value at once; the host hears of it on the message thread.
    int stored = 0;
    EXPECT_TRUE (object.getValue (levelId, stored));
    EXPECT_EQ (stored, 128);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return host.count ("value 0.5") == 1; }, 10s));
    EXPECT_EQ (host.count ("begin"), 1);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return host.count ("end") == 1; }, 10s));

    // Nothing went back: a later value is the first thing sent.
    object.setValueFromGui (sentinelId, 1);
    ASSERT_TRUE (object.waitForSent (1));
    EXPECT_EQ (object.sentRecords()[0].id, sentinelId);
}

// A device value announced with its host parameter, then a newer one from a record
// read before the message thread told the host of the first: the model keeps the
// newer value, the host hears of it, and nothing goes back to the device, also not
// when the echo hold ends.
TEST_F (HostParameterTest, AnOlderDeviceValueNeverReplacesANewerOneWhenTheHostHearsOfIt)
{
    object.startTransmitThread();
    std::thread worker ([this] {
        EXPECT_TRUE (object.setValueFromMachine (levelId, 64, true));
        EXPECT_TRUE (object.setValueFromMachine (levelId, 192, false));
    });
    // The test thread blocks here without pumping messages, so both values are in the model before
    // the host's step for the first can run.
    worker.join();

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return host.count ("value") == 1; }, 10s));
    // 192 of 256 is 0.75. A host told of the older value would have shown 64 of 256, which is
    // 0.25.
    EXPECT_EQ (host.count ("value 0.75"), 1);
    // A write kept back by the hold could go out when it ends, so the sentinel is written only
    // after that.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! object.isEchoHeld (levelId); }, 10s));
    int stored = 0;
    EXPECT_TRUE (object.getValue (levelId, stored));
    EXPECT_EQ (stored, 192);

    object.setValueFromGui (sentinelId, 1);
    ASSERT_TRUE (object.waitForSent (1));
    EXPECT_EQ (object.sentRecords()[0].id, sentinelId);
}

TEST_F (HostParameterTest, GuiWriteOfTheValueJustReceivedFromTheDeviceSendsNothing)
{
    object.startTransmitThread();
    object.setValueFromMachine (levelId, 100, true);   // message thread: stored at once
    object.setValueFromGui (levelId, 100);
    object.setValueFromGui (sentinelId, 1);
    ASSERT_TRUE (object.waitForSent (1));
    // Gives a surplus record time to show up before the exact count is checked.
    fhtest::pumpFor (20ms);
    ASSERT_EQ (object.sentCount(), 1u);
    EXPECT_EQ (object.sentRecords()[0].id, sentinelId);
}

TEST_F (HostParameterTest, ParameterDestroyedInAGestureEndsIt)
{
    RecordingDataObject local;
    local.addHostRanged (levelId, 0, 0, 256, 1);
    // Outlives the parameter and stays attached to it, because the end is expected from the
    // parameter's destruction.
    HostRecorder recorder;
    {
        MachineParameter parameter (&local, levelId, 0, {});
        // Binds the parameter by hand, so that the GUI write below reaches it and begins a
        // gesture. The scope closes before the message loop could end that gesture.
        local.addHostParameter (levelId, &parameter);
        parameter.addListener (&recorder);
        local.setValueFromGui (levelId, 64);
        EXPECT_EQ (recorder.count ("begin"), 1);
    }
    EXPECT_EQ (recorder.count ("end"), 1);
}

TEST_F (HostParameterTest, StepPostedForAParameterThatIsGoneDoesNothing)
{
    RecordingDataObject local;
    // The default 7 differs from both ends of the range, so a late step writing 1.0, which is 256,
    // would show.
    local.addHostRanged (levelId, 7, 0, 256, 1);
    HostRecorder recorder;
    {
        MachineParameter parameter (&local, levelId, 0, {});
        parameter.addListener (&recorder);
        // Called off the message thread, the change is posted as a step. The parameter is
        // destroyed before the loop runs again.
        std::thread worker ([&] { parameter.setValueNotifyingHostFromAnyThread (1.0f); });
        worker.join();
        parameter.removeListener (&recorder);
    }
    // Runs the loop so that the posted step gets its turn and has to find its parameter gone.
    fhtest::pumpFor (100ms);
    int v = 0;
    EXPECT_TRUE (local.getValue (levelId, v));
    EXPECT_EQ (v, 7);
    EXPECT_TRUE (recorder.events.empty());
}

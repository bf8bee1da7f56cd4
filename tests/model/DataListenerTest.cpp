/*
 * Checks how listeners learn of changed values in a data object: writes only change the object,
 * and a poll by the processor's update timer compares and reports. Most tests drive that poll by
 * hand: write as the machine would, tick, then take what the listener recorded, which also empties
 * the record for the next step. The tests of the running timer pump the message loop instead.
 * Further cases cover clients that come and go, during a tick or between ticks.
 */
#include "RecordingDataObject.h"
#include "TestProcessor.h"

#include "foundation/Logger.h"
#include "model/MachineDataObject.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace
{
const juce::Identifier aId ("ListenerTest_A");
const juce::Identifier bId ("ListenerTest_B");
const juce::Identifier cId ("ListenerTest_C");
const juce::Identifier nameId ("ListenerTest_Name");
const juce::Identifier missingId ("ListenerTest_Missing");

template <typename T>
struct Reported
{
    juce::Identifier id;
    T value;
    // Lets EXPECT_EQ compare whole vectors of reports, so the order of the reports is checked as
    // well as their values.
    bool operator== (const Reported& other) const { return id == other.id && value == other.value; }
};

// Keeps each report in the order it arrives, then runs onChange, through which a test can react
// from inside the poll.
template <typename T>
class RecordingListener : public MachineDataObject::Listener<T, MachineDataObject>
{
public:
    using MachineDataObject::Listener<T, MachineDataObject>::Listener;

    void valueChanged (MachineDataObject* owner, const juce::Identifier& id, T value) override
    {
        // The tests call the timer's callback directly, so this also requires the test body to run
        // on the message thread.
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        EXPECT_NE (owner, nullptr);
        reported.push_back ({ id, value });
        // Runs after the report is stored, so a reaction already finds it in reported.
        if (onChange)
            onChange();
    }

    // The exchange leaves an empty vector behind, so the next call returns only what came since.
    std::vector<Reported<T>> take() { return std::exchange (reported, {}); }

    std::vector<Reported<T>> reported;
    std::function<void()> onChange;
};

using IntListener = RecordingListener<int>;
using TextListener = RecordingListener<juce::String>;

// Listeners are locals of the test bodies, so they are destroyed before the processor and the
// object they point to.
class DataListenerTest : public fhtest::AppTest
{
protected:
    DataListenerTest()
    {
        object.addRanged (aId, 0, 0, 1000);
        object.addRanged (bId, 0, 0, 1000);
        // Starts at 5 rather than 0, so a first report shows that the stored value is read, not a
        // default.
        object.addRanged (cId, 5, 0, 1000);
        object.addStringParameter (nameId, "KICK");
        // The timer stops itself on a tick that finds no editor open, so the tests with a running
        // timer need this one.
        processor.openEditor();
    }

    // Polls synchronously: once it returns, the reports are in and no message loop has to run.
    void tick() { timer().timerCallback(); }
    MachineDataUpdateTimer& timer() { return *processor.getMachineDataUpdateTimer(); }

    TestProcessor processor;
    RecordingDataObject object;
};

using Ints = std::vector<Reported<int>>;
}   // namespace

TEST_F (DataListenerTest, FirstTickReportsEveryWatchedIdentifierThenOnlyChanges)
{
    IntListener listener (&processor, &object, { aId, bId, cId });
    tick();
    // The values still are the starting ones: a first poll reports them although nothing was
    // written.
    EXPECT_EQ (listener.take(), (Ints { { aId, 0 }, { bId, 0 }, { cId, 5 } }));

    tick();
    EXPECT_TRUE (listener.take().empty());

    object.setValueFromMachine (bId, 40, false);
    tick();
    EXPECT_EQ (listener.take(), (Ints { { bId, 40 } }));
}

TEST_F (DataListenerTest, SeveralChangesBetweenTicksAreReportedOnceWithTheLastValue)
{
    IntListener listener (&processor, &object, { aId, bId });
    tick();
    listener.take();

    object.setValueFromMachine (aId, 10, false);
    object.setValueFromMachine (aId, 20, false);
    object.setValueFromMachine (bId, 30, false);
    // The comparison is with the value last reported: bId went 0, 30, 0 and so counts as
    // unchanged, while aId went 0, 10, 20 and is reported once, as 20.
    object.setValueFromMachine (bId, 0, false);   // changed and changed back
    tick();
    EXPECT_EQ (listener.take(), (Ints { { aId, 20 } }));
}

TEST_F (DataListenerTest, AddingIdentifiersReportsAllOnTheNextTick)
{
    IntListener listener (&processor, &object, { aId, bId });
    tick();
    listener.take();

    // The order differs from the constructor's, which makes no difference either.
    listener.addIdentifiers ({ bId, aId });   // already watched: nothing changes
    tick();
    EXPECT_TRUE (listener.take().empty());

    listener.addIdentifiers ({ aId, cId });
    tick();
    // One new identifier is enough to have the whole list reported again, so aId and bId appear
    // with their unchanged 0.
    EXPECT_EQ (listener.take(), (Ints { { aId, 0 }, { bId, 0 }, { cId, 5 } }));
}

TEST_F (DataListenerTest, IdentifiersTheOwnerDoesNotHoldAreSkipped)
{
    // The object does hold nameId, but as text, so a listener for int passes over it just as it
    // does over missingId.
    IntListener listener (&processor, &object, { missingId, aId, nameId });
    tick();
    EXPECT_EQ (listener.take(), (Ints { { aId, 0 } }));
}

TEST_F (DataListenerTest, ListenerWithoutOwnerNeverReports)
{
    IntListener listener (&processor, nullptr, { aId });
    tick();
    EXPECT_TRUE (listener.take().empty());
}

TEST_F (DataListenerTest, TextListenerComparesByContentAndHandsEditsToTheOwner)
{
    TextListener listener (&processor, &object, { nameId, aId });
    tick();
    // Only nameId counts here; aId is a number and is skipped by a text listener.
    ASSERT_EQ (listener.reported.size(), 1u);
    EXPECT_EQ (listener.take()[0].value, "KICK");

    // A separate string with equal content must not count as a change.
    object.setStringValueFromMachine (nameId, std::string ("KICK"));
    tick();
    EXPECT_TRUE (listener.take().empty());

    fhtest::DeviceEvents events ({ &object });
    events.openedAndRead (0xbeef);
    object.startTransmitThread();
    // The edit comes back in upper case, both in the next report and in the record sent.
    listener.setValue (nameId, "snare");
    tick();
    const auto reported = listener.take();
    ASSERT_EQ (reported.size(), 1u);
    EXPECT_EQ (reported[0].value, "SNARE");
    // Sending happens on the transmit thread, so the record has to be waited for before it is
    // read.
    ASSERT_TRUE (object.waitForSent (1));
    EXPECT_EQ (object.sentRecords().back().text, "SNARE");
}

TEST_F (DataListenerTest, ValueChangedMayWriteToTheObject)
{
    IntListener listener (&processor, &object, { aId });
    listener.onChange = [&] { object.setValueFromGui (bId, 3); };
    tick();
    int v = 0;
    // Read from the object itself, since the listener does not watch bId.
    object.getValue (bId, v);
    EXPECT_EQ (v, 3);
}

TEST_F (DataListenerTest, ClientsArePolledInOrderAndRemovedOnesAreNotCalled)
{
    std::vector<int> calls;
    auto first = std::make_unique<IntListener> (&processor, &object, std::vector<juce::Identifier> { aId });
    auto second = std::make_unique<IntListener> (&processor, &object, std::vector<juce::Identifier> { aId });
    auto third = std::make_unique<IntListener> (&processor, &object, std::vector<juce::Identifier> { aId });
    third->onChange = [&] { calls.push_back (3); };
    second->onChange = [&] { calls.push_back (2); };

    // The first client's reaction destroys the second one during the tick.
    first->onChange = [&] {
        // Noted before the reset, so calls shows the order in which the clients were polled.
        calls.push_back (1);
        second.reset();
    };
    tick();
    // The second is gone before its turn, and its removal in mid-tick must not make the poll skip
    // the third.
    EXPECT_EQ (calls, (std::vector<int> { 1, 3 }));

    // Removing an unknown client changes nothing.
    timer().removeClient (nullptr);
    object.setValueFromMachine (aId, 9, false);
    calls.clear();
    // Replaces the reaction that reset the second client; aId was changed above because a tick
    // without a change would call nobody.
    first->onChange = [&] { calls.push_back (1); };
    tick();
    EXPECT_EQ (calls, (std::vector<int> { 1, 3 }));
}

TEST_F (DataListenerTest, RunningTimerPollsAndStopsWhenNoEditorIsOpen)
{
    fhtest::ScopedLogCapture log;
    // At trace level the timer's message about the missing editor is not filtered out of the
    // capture.
    gLogger->set_level (spdlog::level::trace);

    IntListener listener (&processor, &object, { aId });
    timer().start();
    // The timer's callbacks arrive through the message loop, so it must be pumped for a poll to
    // happen.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.reported.size() == 1; }, 10s));

    // Editor closed: the next tick polls one last time and stops the timer.
    processor.closeEditor();
    object.setValueFromMachine (aId, 77, false);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! timer().isTimerRunning(); }, 10s));
    EXPECT_EQ (listener.reported.back().value, 77);
    EXPECT_TRUE (log.contains ("active editor 0x0"));

    object.setValueFromMachine (aId, 78, false);
    // Gives a timer that still ran the time to report 78; the last report must remain 77.
    fhtest::pumpFor (150ms);
    EXPECT_EQ (listener.reported.back().value, 77);
}

TEST_F (DataListenerTest, StopTakesTheTimerDown)
{
    timer().start();
    EXPECT_TRUE (timer().isTimerRunning());
    timer().stop();
    EXPECT_FALSE (timer().isTimerRunning());
}

// Listeners built between ticks report at once; the clients that were there
// before are not polled, a client built and destroyed inside is skipped, and
// a later tick polls everyone as usual.
TEST_F (DataListenerTest, ClientsBuiltBetweenTicksArePolledAtOnce)
{
    IntListener earlier (&processor, &object, { aId });
    tick();
    earlier.take();
    // Leaves a change pending for the earlier listener, so that a poll of it during the build
    // would show.
    object.setValueFromMachine (aId, 12, false);
    object.setValueFromMachine (cId, 40, false);

    std::unique_ptr<IntListener> built;
    timer().pollClientsAddedBy ([&] {
        built = std::make_unique<IntListener> (&processor, &object, std::vector<juce::Identifier> { aId, cId });
        // Destroyed at the end of the lambda, before the new clients are polled.
        IntListener gone (&processor, &object, { aId });
        gone.onChange = [] { ADD_FAILURE() << "a destroyed client is polled"; };
    });
    EXPECT_EQ (built->take(), (Ints { { aId, 12 }, { cId, 40 } }));
    EXPECT_TRUE (earlier.take().empty()) << "clients that were there before wait for the tick";

    // Nested builds: each polls its own.
    std::unique_ptr<IntListener> inner, outer;
    timer().pollClientsAddedBy ([&] {
        outer = std::make_unique<IntListener> (&processor, &object, std::vector<juce::Identifier> { cId });
        timer().pollClientsAddedBy ([&] {
            inner = std::make_unique<IntListener> (&processor, &object, std::vector<juce::Identifier> { aId });
        });
        // The inner build polls its client as soon as it ends, while the outer one is still under
        // way.
        EXPECT_EQ (inner->take(), (Ints { { aId, 12 } }));
    });
    EXPECT_EQ (outer->take(), (Ints { { cId, 40 } }));

    // Clients added after the build are not collected any more.
    IntListener later (&processor, &object, { aId });
    // The listener was built before this empty build, so it is not among the clients added by it.
    timer().pollClientsAddedBy ([] {});
    EXPECT_TRUE (later.take().empty());

    tick();
    // The change of aId held back since the build arrives now; the later listener gets 12 as its
    // first report, and the built one has nothing new because its early poll already counted.
    EXPECT_EQ (earlier.take(), (Ints { { aId, 12 } }));
    EXPECT_EQ (later.take(), (Ints { { aId, 12 } }));
    EXPECT_TRUE (built->take().empty());
}

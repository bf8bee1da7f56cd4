// A device's own changes of a parameter meeting a host's writes of it, on a
// virtual device of the engine emulator, the model's clock driven by the test:
// each event happens at its own driven millisecond and has been applied before
// the clock moves on, so every run meets the same order.
//
// A host write within a second after the device's own value is held, and goes
// out when the hold ends, unless the device changes the value again first (the
// write gives way, never sent) or it is an echo of a value the device sent (never
// sent). A write made after the hold goes out at once. The device, the model and
// the host's control end on one value, and a write costs at most one read.
#include "HeldWriteFixture.h"

#include "model/HostParameter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace deviceknobmeetinghostwrites
{
using namespace std::chrono_literals;

// A parameter of the sound of track 1 that the open reads and the device's knob turns.
const juce::Identifier knobId ("Sound_AmpVolume");

// The host's control of the parameter: what the host was told last, or wrote
// itself, and what it heard, in order, with the driven time it heard it at.
class HostControl final : public HostParameter
{
public:
    HostControl (MachineDataObject& o, const Clock& c) : object (o), clock (c) {}

    // Any thread (the model telling the host).
    void setValueNotifyingHostFromAnyThread (float normalised) override
    {
        heard (normalised);
        object.setValueFromHost (knobId, normalised);
    }
    void notifyHostOfCurrentValue() override
    {
        float normalised = 0.0f;
        if (object.getNormalisedValue (knobId, normalised))
            heard (normalised);
    }

    // The test's thread: the host writes a value of its own.
    bool write (int value)
    {
        const auto normalised = normalisedOf (value);
        {
            std::lock_guard<std::mutex> sl (lock);
            shownValue = value;
        }
        return object.setValueFromHost (knobId, normalised);
    }

    int shown() const
    {
        std::lock_guard<std::mutex> sl (lock);
        return shownValue;
    }

    // What the host heard at or before `nowMs` and has not taken yet, oldest first.
    std::vector<int> takeHeard (double nowMs)
    {
        std::lock_guard<std::mutex> sl (lock);
        std::vector<int> out;
        while (! heardValues.empty() && heardValues.front().first <= nowMs)
        {
            out.push_back (heardValues.front().second);
            heardValues.pop_front();
        }
        return out;
    }
    bool hasHeardAnything()
    {
        std::lock_guard<std::mutex> sl (lock);
        return ! heardValues.empty();
    }

private:
    void heard (float normalised)
    {
        int min = 0, max = 0;
        object.getRange (knobId, min, max);
        const int value = min + (int) std::lround ((float) (max - min) * normalised);
        std::lock_guard<std::mutex> sl (lock);
        shownValue = value;
        heardValues.emplace_back (clock.nowMs(), value);
    }
    float normalisedOf (int value) const
    {
        int min = 0, max = 0;
        object.getRange (knobId, min, max);
        return (float) (value - min) / (float) (max - min);
    }

    MachineDataObject& object;
    const Clock& clock;
    mutable std::mutex lock;
    int shownValue = -1;
    std::deque<std::pair<double, int>> heardValues;
};

class DeviceKnobMeetingHostWrites : public enginetest::HeldWriteFixture
{
protected:
    DeviceKnobMeetingHostWrites()
    {
        driveTheClock();
        sound().addHostParameter (knobId, &control);
        opening = &model.open (deviceA, projectA);
        EXPECT_TRUE (model.readModel());
        EXPECT_TRUE (sound().getRange (knobId, min, max));
        EXPECT_GE (max - min, 4096);
    }

    // The control goes before the model: nothing may call it then.
    ~DeviceKnobMeetingHostWrites() override { model.stop(); }

    int objectId() { return sound().getParameterInfos().find (knobId)->objectId; }
    int onDevice() { return projectA->getSoundParameter (0, objectId()).value_or (-1); }

    // The device's knob turned to `value`, its announcement applied and heard by the host.
    ::testing::AssertionResult turnKnob (int value)
    {
        if (! opening->device.announce (projectA->setSoundParameter (0, objectId(), value)))
            return ::testing::AssertionFailure() << "the device announced nothing of " << value;
        if (! enginetest::waitUntil ([&] { return this->value (knobId) == value && control.shown() == value; }, 10s))
            return ::testing::AssertionFailure()
                << "the knob's " << value << " never reached the model and the host "
                << "(model " << this->value (knobId) << ", host " << control.shown() << ")";
        return ::testing::AssertionSuccess();
    }

    // Driven time ends every hold; whatever fell due went out and reached the device.
    ::testing::AssertionResult settle (int marker)
    {
        advanceClock (2000);
        if (! fhtest::transmitLoopWentRound (sound()))
            return ::testing::AssertionFailure() << "the transmit thread never went round";
        return markerReached (*opening, marker);
    }

    std::vector<int> writesReceived() { return received (*opening, knobId); }
    // What the device received of the knob's parameter since it had received `before` writes of it.
    std::vector<int> writesReceivedSince (std::size_t before)
    {
        auto all = writesReceived();
        all.erase (all.begin(), all.begin() + (std::ptrdiff_t) std::min (before, all.size()));
        return all;
    }

    // The reads the device has been asked for.
    std::size_t readsAsked()
    {
        std::size_t reads = 0;
        for (const auto& t : opening->server.received().transactions())
            reads += t.header.command == 0x20 ? 1 : 0;
        return reads;
    }

    std::string endState()
    {
        return "device " + std::to_string (onDevice()) + ", model " + std::to_string (value (knobId)) + ", host "
            + std::to_string (control.shown()) + ", writes received " + ::testing::PrintToString (writesReceived());
    }

    HostControl control { sound(), clock };
    enginetest::DeviceOpening* opening = nullptr;
    int min = 0, max = 0;
};

//==============================================================================
// The device's value, a host write 100 ms later (held), and the device's knob
// turned again `laterMs` after the write: within the hold, the write gives way;
// after it, the write went out when the hold ended and the knob's change is the
// newer. Either way all three end on the knob's later value.
struct LaterChangeCase
{
    const char* name;
    double laterMs;
};

class ALaterChangeOfTheDevice : public DeviceKnobMeetingHostWrites,
                                public ::testing::WithParamInterface<LaterChangeCase>
{
};

TEST_P (ALaterChangeOfTheDevice, EndsTheDeviceTheModelAndTheControlOnIt)
{
    const auto later = GetParam().laterMs;
    constexpr double holdMs = 1000, writeAfterMs = 100;
    for (int run = 0; run < 4; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        const int first = min + 1000 + run, written = max - 1000 - run, change = min + 3000 + run;
        const auto writesBefore = writesReceived().size();

        ASSERT_TRUE (turnKnob (first));
        advanceClock (writeAfterMs);
        ASSERT_TRUE (control.write (written));
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        EXPECT_EQ (value (knobId), written) << "a held write is shown";
        EXPECT_EQ (writesReceived().size(), writesBefore) << "held";

        if (writeAfterMs + later > holdMs)
        {
            advanceClock (holdMs - writeAfterMs);
            ASSERT_TRUE (enginetest::waitUntil ([&] { return onDevice() == written; }, 10s))
                << "the write never went out when its hold ended: " << endState();
            advanceClock (writeAfterMs + later - holdMs);
        }
        else
        {
            advanceClock (later);
        }
        ASSERT_TRUE (turnKnob (change));
        ASSERT_TRUE (settle (7000 + run));

        EXPECT_EQ (writesReceivedSince (writesBefore),
                   writeAfterMs + later > holdMs ? std::vector<int> { written } : std::vector<int> {})
            << endState();
        EXPECT_EQ (onDevice(), change) << endState();
        EXPECT_EQ (value (knobId), change) << endState();
        EXPECT_EQ (control.shown(), change) << endState();
    }
}

INSTANTIATE_TEST_SUITE_P (After, ALaterChangeOfTheDevice,
                          ::testing::Values (LaterChangeCase { "FiftyMs", 50 },
                                             LaterChangeCase { "ThreeHundredMs", 300 },
                                             LaterChangeCase { "SevenHundredMs", 700 },
                                             LaterChangeCase { "FifteenHundredMs", 1500 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A read's answer begins no hold: a host write right after the open's read of the
// sound goes out at once, with the driven clock standing still.
TEST_F (DeviceKnobMeetingHostWrites, AHostWriteRightAfterAReadGoesOutAtOnce)
{
    const int written = max - 1234;
    ASSERT_NE (onDevice(), written);
    const auto before = writesReceived().size();
    ASSERT_TRUE (control.write (written));
    EXPECT_TRUE (enginetest::waitUntil ([&] { return onDevice() == written; }, 10s)) << endState();
    EXPECT_EQ (writesReceivedSince (before), std::vector<int> { written });
    EXPECT_EQ (value (knobId), written);
    EXPECT_EQ (control.shown(), written);
}

// A host write made once the device's value has held it for a second goes out at once.
TEST_F (DeviceKnobMeetingHostWrites, AHostWriteAfterTheHoldGoesOutAtOnce)
{
    for (int run = 0; run < 4; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        const int knob = min + 1000 + run, written = max - 1000 - run;
        ASSERT_TRUE (turnKnob (knob));
        advanceClock (1500);
        ASSERT_TRUE (control.write (written));
        ASSERT_TRUE (enginetest::waitUntil ([&] { return onDevice() == written; }, 10s))
            << "no driven time passed, yet the write should have gone out: " << endState();
        EXPECT_EQ (value (knobId), written);
        EXPECT_EQ (control.shown(), written);
        ASSERT_TRUE (settle (7100 + run));
    }
}

//==============================================================================
// The device's knob sending a value every 2 ms while the host writes back each
// value it hears 3 ms after it heard it: every write is an echo, none goes out,
// and the device, the model and the host end on the knob's last value.
struct EchoCase
{
    const char* name;
    int knobValues;
};

class AHostEchoingTheKnob : public DeviceKnobMeetingHostWrites, public ::testing::WithParamInterface<EchoCase>
{
};

TEST_P (AHostEchoingTheKnob, EndsOnTheKnobsLastValueAndSendsNothing)
{
    const int knobValues = GetParam().knobValues;
    constexpr double echoAfterMs = 3, knobEveryMs = 2, holdMs = 1000;
    for (int run = 0; run < 5; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        const auto writesBefore = writesReceived().size();
        control.takeHeard (clock.nowMs());   // what the host heard before the run is old news
        int turned = 0, echoes = 0;
        double lastEchoMs = 0;
        const auto knobValue = [&] (int i) { return min + 1000 + 7 * i + run; };
        // Millisecond by millisecond: the knob's turn falls due, then the host's echoes.
        for (double t = 0; t < (knobValues - 1) * knobEveryMs + holdMs + 100; ++t)
        {
            if (turned < knobValues && t >= turned * knobEveryMs)
            {
                ASSERT_TRUE (turnKnob (knobValue (turned++)));
            }
            const auto due = control.takeHeard (clock.nowMs() - echoAfterMs);
            for (const int heard : due)
                ASSERT_TRUE (control.write (heard));
            // Taken up at the time they were made.
            if (! due.empty())
            {
                ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
            }
            echoes += (int) due.size();
            if (! due.empty())
                lastEchoMs = t;
            advanceClock (1);
        }
        EXPECT_LT (lastEchoMs, (knobValues - 1) * knobEveryMs + 100)
            << "the host kept hearing what it wrote, and wrote it back, until the hold ended";
        ASSERT_TRUE (settle (7200 + run));
        const int last = knobValue (knobValues - 1);
        EXPECT_GE (echoes, knobValues) << "the host echoed every value";
        EXPECT_EQ (writesReceived().size(), writesBefore) << "an echo went out: " << endState();
        EXPECT_EQ (onDevice(), last) << endState();
        EXPECT_EQ (value (knobId), last) << endState();
        EXPECT_EQ (control.shown(), last) << endState();
    }
}

INSTANTIATE_TEST_SUITE_P (KnobValues, AHostEchoingTheKnob,
                          ::testing::Values (EchoCase { "Two", 2 }, EchoCase { "Five", 5 }, EchoCase { "Fifty", 50 }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The device's knob sending 500 values a second for 6 s while a host writes
// once a second: each write gives way to the knob's next value and never goes
// out, no read is asked for, and all end on the knob's last value. With one more
// host write 200 ms after the knob stops, that write is held until a second
// after the knob's last value, goes out then, and all end on it.
struct TurningKnobCase
{
    const char* name;
    bool writeAfterTheKnob;
};

class AKnobTurningWhileAHostWrites : public DeviceKnobMeetingHostWrites,
                                     public ::testing::WithParamInterface<TurningKnobCase>
{
};

TEST_P (AKnobTurningWhileAHostWrites, TheWritesGiveWayAndTheLastWordIsKept)
{
    constexpr int knobValues = 3000;   // 6 s at 500 values a second
    constexpr double knobEveryMs = 2, hostEveryMs = 1000, holdMs = 1000, afterTheKnobMs = 200;
    const auto readsBefore = readsAsked();
    const auto writesBefore = writesReceived().size();
    const auto knobValue = [&] (int i) { return min + 1000 + i % 2000; };

    int hostWrites = 0;
    for (int i = 0; i < knobValues; ++i)
    {
        ASSERT_TRUE (turnKnob (knobValue (i)));
        advanceClock (knobEveryMs / 2);
        // The host writes half-way between two of the knob's values, at 0.5 s, 1.5 s, ...
        if (std::fmod ((i + 1) * knobEveryMs, hostEveryMs) == hostEveryMs / 2)
        {
            ASSERT_TRUE (control.write (max - 100 - hostWrites++));
            EXPECT_EQ (value (knobId), max - 100 - (hostWrites - 1))
                << "the host's write is shown until the knob's next";
        }
        advanceClock (knobEveryMs / 2);
    }
    ASSERT_EQ (hostWrites, 6);
    const int lastKnob = knobValue (knobValues - 1);
    ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
    EXPECT_EQ (writesReceived().size(), writesBefore) << "a write made while the knob turned went out: " << endState();

    int expected = lastKnob;
    std::vector<int> expectedSent;
    if (GetParam().writeAfterTheKnob)
    {
        expected = max - 50;
        advanceClock (afterTheKnobMs - knobEveryMs);
        ASSERT_TRUE (control.write (expected));
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        // The hold of the knob's last value ends a second after it.
        advanceClock (holdMs - afterTheKnobMs - 1);
        ASSERT_TRUE (fhtest::transmitLoopWentRound (sound()));
        EXPECT_EQ (writesReceived().size(), writesBefore) << "out before its hold ended: " << endState();
        advanceClock (1);
        ASSERT_TRUE (enginetest::waitUntil ([&] { return onDevice() == expected; }, 10s))
            << "the held write never went out when its hold ended: " << endState();
        expectedSent = { expected };
    }
    ASSERT_TRUE (settle (7300));

    EXPECT_EQ (writesReceivedSince (writesBefore), expectedSent) << endState();
    EXPECT_LE (readsAsked() - readsBefore, expectedSent.size()) << "reads asked for beyond one per write that went out";
    EXPECT_EQ (onDevice(), expected) << endState();
    EXPECT_EQ (value (knobId), expected) << endState();
    EXPECT_EQ (control.shown(), expected) << endState();
}

INSTANTIATE_TEST_SUITE_P (HostWrites, AKnobTurningWhileAHostWrites,
                          ::testing::Values (TurningKnobCase { "OnlyWhileTheKnobTurns", false },
                                             TurningKnobCase { "AndOnceMoreAfterIt", true }),
                          [] (const auto& info) { return std::string (info.param.name); });
}   // namespace deviceknobmeetinghostwrites

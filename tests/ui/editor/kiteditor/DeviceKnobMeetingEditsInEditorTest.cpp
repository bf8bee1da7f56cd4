// A knob of T1's amp page turned at the device while the same parameter is
// edited in the real editor, against the emulator's virtual Kolvane, the device
// model's clock driven by the test (every event at its own driven millisecond,
// applied before the clock moves on):
// - the device's knob sending a value every 4 ms for 3.2 s while the user, with
//   the editor's knob, or a host, through the processor's host parameter,
//   writes the parameter once a second: each write is held by the device's
//   values and gives way to the next, none goes out, and the device, the model
//   and the editor's knob end on the device's last value;
// - a knob dragged in the editor and held still while the device changes its
//   parameter, then let go: it shows the model's value, the device's, and
//   nothing is written back.
#include "EditorOnT1.h"

#include "engine/AsyncDataType.h"
#include "engine/FhAsyncDataHeader.h"
#include "processor/MachineParameter.h"
#include "support/TransmitLoop.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// A named namespace: the helpers' names recur in other files of the test
// program's batches.
namespace editortest::knobmeetingedits
{
class DeviceKnobMeetingEdits : public EditorOnT1
{
protected:
    void SetUp() override
    {
        openT1OnADrivenClock();
        amp = &ampPage();
        ASSERT_TRUE (fhtest::EditorHarness::isShowing (*amp));
    }

    int onDevice (const juce::Identifier& id)
    {
        return h->project().getSoundParameter (editedTrack, objectOf (id)).value_or (-1);
    }

    // The device's knob turned to `value`: announced, and stored in the model
    // before the test goes on. The device's values come on the worker's thread:
    // the message loop gets a turn only now and then.
    ::testing::AssertionResult turnKnob (const juce::Identifier& id, int value, int step)
    {
        if (! h->announce (h->project().setSoundParameter (editedTrack, objectOf (id), value)))
            return ::testing::AssertionFailure() << "the device announced nothing of " << value;
        const auto deadline = std::chrono::steady_clock::now() + fhtest::stretchedForSanitizer (10s);
        while (model (id) != value)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return ::testing::AssertionFailure()
                    << "the knob's " << value << " never reached the model (it shows " << model (id) << ")";
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        if (step % 16 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return ::testing::AssertionSuccess();
    }

    // The parameter writes of `id` the device received since the mark.
    std::vector<int> writesOf (const juce::Identifier& id, std::size_t mark)
    {
        std::vector<int> out;
        for (const auto& t : h->writesSince (mark))
            if (t.header.command == 0x10 && t.header.subType == AsyncDataType::soundParameter && t.payload.size() >= 6)
                if (const auto data = FhAsyncParamData::fromWire (t.payload.data()); data.objectId == objectOf (id))
                    out.push_back (data.value);
        return out;
    }

    // Every hold over (driven time), the transmit thread round, and a write of
    // another parameter of T1 (one the device has not sent), `marker` or the
    // next step if the device holds that, reached the device: whatever went out
    // before it has been received.
    ::testing::AssertionResult everythingOut (const juce::Identifier& markerId, int marker)
    {
        h->advanceModelClock (2000);
        if (! fhtest::transmitLoopWentRound (sound()))
            return ::testing::AssertionFailure() << "the transmit thread never went round";
        if (onDevice (markerId) == marker)
            marker += 256;
        if (! sound().setValueFromGui (markerId, marker) || model (markerId) != marker)
            return ::testing::AssertionFailure() << "the marker " << marker << " was not written";
        if (! h->pumpUntil ([&] { return onDevice (markerId) == model (markerId); }, 10s))
            return ::testing::AssertionFailure() << "the marker " << marker << " never reached the device";
        return ::testing::AssertionSuccess();
    }

    AmpEnvelopePanel* amp = nullptr;
};

//==============================================================================
// The device's knob turned while the parameter is written about once a second.
enum class Writer
{
    editorKnob,
    hostParameter
};

void PrintTo (Writer writer, std::ostream* os)
{
    *os << (writer == Writer::editorKnob ? "the editor's knob" : "a host parameter");
}

class AKnobTurnedAtTheDevice : public DeviceKnobMeetingEdits, public ::testing::WithParamInterface<Writer>
{
protected:
    // The processor's host parameter of the volume of T1.
    MachineParameter& hostParameter()
    {
        const auto wanted = MachineParameter::makeParameterId (sound(), Sound_AmpVolume, 0);
        for (auto* p : h->processor().getParameters())
            if (auto* machine = dynamic_cast<MachineParameter*> (p);
                machine != nullptr && machine->getIdentifier() == Sound_AmpVolume && machine->paramID == wanted)
                return *machine;
        throw std::runtime_error ("no host parameter of T1's volume");
    }

    // The writer's write of `value`; the value the model stored.
    int write (int value)
    {
        if (GetParam() == Writer::editorKnob)
        {
            amp->getVolumeKnob().setValue (ValueMapping::toControl (ControlKind::fine, value),
                                           juce::sendNotificationSync);
            return model (Sound_AmpVolume);
        }
        // A host writes on a thread of its own.
        int min = 0, max = 0;
        sound().getRange (Sound_AmpVolume, min, max);
        auto& parameter = hostParameter();
        const float normalised = (float) (value - min) / (float) (max - min);
        std::thread ([&] { parameter.setValue (normalised); }).join();
        return model (Sound_AmpVolume);
    }
};

TEST_P (AKnobTurnedAtTheDevice, EveryRoundEndsOnTheDevicesLastValue)
{
    const auto& id = Sound_AmpVolume;
    auto& knob = amp->getVolumeKnob();
    int min = 0, max = 0;
    ASSERT_TRUE (sound().getRange (id, min, max));
    ASSERT_GE (max - min, 4096);
    constexpr int knobValues = 800, knobEveryMs = 4, writeEvery = 250;   // a write each second, at 0.5 s, 1.5 s...

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto mark = h->markWrites();
        const auto knobValue = [&] (int i) { return min + 1000 + (i * 7 + round) % 2000; };
        int writes = 0;
        for (int i = 0; i < knobValues; ++i)
        {
            ASSERT_TRUE (turnKnob (id, knobValue (i), i));
            h->advanceModelClock (knobEveryMs / 2);
            if (i % writeEvery == writeEvery / 2)
            {
                const int wanted = max - 100 - 10 * writes - round;
                const int stored = write (wanted);
                ++writes;
                EXPECT_NEAR (stored, wanted, 1) << "the write is shown until the knob's next value";
                EXPECT_TRUE (sound().isEchoHeld (id)) << "the knob's values hold the write back";
            }
            h->advanceModelClock (knobEveryMs / 2);
        }
        ASSERT_EQ (writes, 3);
        const int last = knobValue (knobValues - 1);

        ASSERT_TRUE (everythingOut (Sound_AmpPan, ValueMapping::toDevice (ControlKind::bipolar, round - 10)));
        EXPECT_EQ (writesOf (id, mark), std::vector<int> {}) << "a write made while the knob turned went out";
        const auto shown = [&] { return ValueMapping::toDevice (ControlKind::fine, knob.getValue()); };
        EXPECT_TRUE (settlesOn ([&] { return onDevice (id) == last && model (id) == last && shown() == last; }))
            << "device " << onDevice (id) << ", model " << model (id) << ", knob " << shown() << ", the knob's last "
            << last;
    }
}

INSTANTIATE_TEST_SUITE_P (Writers, AKnobTurnedAtTheDevice,
                          ::testing::Values (Writer::editorKnob, Writer::hostParameter), [] (const auto& info) {
                              return std::string (info.param == Writer::editorKnob ? "TheEditorsKnob"
                                                                                   : "AHostParameter");
                          });

//==============================================================================
// A knob of the page dragged through the editor's window, held still while
// the device changes its parameter, and let go.
TEST_F (DeviceKnobMeetingEdits, AKnobLetGoAfterTheDeviceChangedItShowsTheDevicesValueAndWritesNothing)
{
    const auto controls = ampControls();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    for (int run = 0; run < 8; ++run)
    {
        const auto& c = controls[(size_t) run % controls.size()];
        SCOPED_TRACE (std::string (c.name) + ", run " + std::to_string (run));
        auto& slider = *c.slider;
        const auto shown = [&] { return ValueMapping::toDevice (c.kind, slider.getValue()); };
        // No hold from an earlier value of the device: the drag's writes go out at once.
        h->advanceModelClock (2000);
        ASSERT_FALSE (sound().isEchoHeld (c.id));
        h->tick();
        const double start = slider.getValue();

        // Pressed and dragged towards the far end of its range, then held still.
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const float by = start < (slider.getMinimum() + slider.getMaximum()) / 2 ? -30.0f : 30.0f;
        h->mouseMove (slider, centre);
        h->mouseDown (slider, left, centre);
        for (int i = 1; i <= 6; ++i)
        {
            h->mouseDrag (slider, left, centre.translated (0.0f, by * (float) i / 6.0f));
            h->pumpFor (10ms);
        }
        const double dragged = slider.getValue();
        ASSERT_NE (dragged, start) << "the drag moved the knob";
        const int written = model (c.id);
        ASSERT_EQ (written, ValueMapping::toDevice (c.kind, dragged)) << "the drag wrote its value";
        ASSERT_TRUE (h->pumpUntil ([&] { return onDevice (c.id) == written; }, 10s))
            << "the drag's write never reached the device: it holds " << onDevice (c.id);

        // The device changes the value while the user holds the knob still: to a
        // value three eighths up its range, or, where the drag stopped there, next to it.
        const double low = slider.getMinimum(), span = slider.getMaximum() - low;
        const double devicesValue = std::floor (low + span * 3 / 8) + run;
        int devices = ValueMapping::toDevice (c.kind, devicesValue);
        if (devices == written)
            devices = ValueMapping::toDevice (c.kind, devicesValue + 1);
        ASSERT_NE (devices, written);
        ASSERT_TRUE (h->announce (h->project().setSoundParameter (editedTrack, objectOf (c.id), devices)));
        ASSERT_TRUE (h->pumpUntil (
            [&] {
                h->tick();
                return model (c.id) == devices && h->processor().getNumDeviceJobs() == 0;
            },
            10s))
            << "the device's value never reached the model: it shows " << model (c.id);
        h->tick();
        EXPECT_EQ (slider.getValue(), dragged) << "the drag wins while the user holds the knob";

        const auto mark = h->markWrites();
        h->mouseUp (slider, centre.translated (0.0f, by), left);
        h->tick();
        EXPECT_EQ (shown(), devices) << "let go, the knob shows the model's value";

        // A write made on release would be held by the device's value: its hold ends here.
        ASSERT_TRUE (everythingOut (Sound_AmpDecay, (run + 3) << 8));
        EXPECT_EQ (writesOf (c.id, mark), std::vector<int> {}) << "the release wrote the knob's value";
        EXPECT_TRUE (settlesOn ([&] {
            return onDevice (c.id) == devices && model (c.id) == devices && shown() == devices;
        })) << "device "
            << onDevice (c.id) << ", model " << model (c.id) << ", knob " << shown() << ", the device's " << devices;
    }
}
}   // namespace editortest::knobmeetingedits

// A value the device sent of itself crossed a host's write that went out: the
// read that tells which of the two the device took last is refused, round after
// round, through the processor's own failed-read path (the worker gives the read
// up, the processor tells the device model, the data object asks again). The
// host's control keeps the write meanwhile and follows the device once a read is
// answered; the give-up is named once for the crossing, however many rounds the
// device refuses. The processor's own read of the record after a failure waits
// for the reopen back-off, set beyond the test here: only the data object's
// asking again brings the read back to the device. One crossing in each kind
// of data object, each read back through its own record.
#include "EngineStack.h"

#include "engine/AsyncDataType.h"
#include "processor/MachineParameter.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace processortest;
using Behaviour = fhemu::EmulatorReadResponder::Behaviour;
using fhemu::DeviceNotification;
using fhemu::VirtualProject;

// What the host was told of a parameter last.
class HostHears : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostHears (MachineParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostHears() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { last = value; }
    void parameterGestureChanged (int, bool) override {}

    MachineParameter& parameter;
    std::atomic<float> last { -1.0f };
};

struct Crossing
{
    const char* what;
    std::function<MachineDataObject&(Vantu::VantuInterface&)> object;
    juce::Identifier id;
    int index;              // the host parameter's
    std::uint8_t record;    // read back to tell which came last
    const char* readName;   // as the failed read is named
    std::function<std::vector<DeviceNotification> (VirtualProject&, int)> deviceTurns;
    std::function<int (VirtualProject&)> deviceHolds;
};

const Crossing crossings[] {
    { "a sound's parameter", [] (Vantu::VantuInterface& m) -> MachineDataObject& { return *m.getKit().getSound (0); },
      "Sound_AmpVolume", 0, AsyncDataType::sound, "the sound of T1",
      [] (VirtualProject& p, int v) { return p.setSoundParameter (0, 90, v); },
      [] (VirtualProject& p) { return p.getSoundParameter (0, 90).value_or (-1); } },
    { "the effects block's parameter",
      [] (Vantu::VantuInterface& m) -> MachineDataObject& { return m.getKit().getFx(); }, "FX_DelayFeedback", 12,
      AsyncDataType::kit, "the kit", [] (VirtualProject& p, int v) { return p.setFxParameter (103, v); },
      [] (VirtualProject& p) { return p.getFxParameter (103).value_or (-1); } },
    { "the kit's parameter", [] (Vantu::VantuInterface& m) -> MachineDataObject& { return m.getKit(); },
      "Kit_TrackLevel1", 0, AsyncDataType::kit, "the kit",
      [] (VirtualProject& p, int v) { return p.setTrackLevel (0, v); },
      [] (VirtualProject& p) { return p.getTrackLevel (0); } },
    { "the settings' parameter", [] (Vantu::VantuInterface& m) -> MachineDataObject& { return m.getSettings(); },
      "Settings_TrackMute1", 0, AsyncDataType::projectSettings, "the project settings",
      [] (VirtualProject& p, int v) { return p.setMute (0, v != 0); },
      [] (VirtualProject& p) { return p.isMuted (0) ? 256 : 0; } },
};

class CrossingReadRefused : public EngineStackTest
{
protected:
    MachineParameter* hostParameter (const juce::Identifier& id, int index)
    {
        for (auto* p : processor->getParameters())
            if (auto* m = dynamic_cast<MachineParameter*> (p);
                m != nullptr && m->getIdentifier() == id && m->getParameterID().endsWith ("@" + juce::String (index)))
                return m;
        return nullptr;
    }

    static int shown (MachineDataObject& object, const juce::Identifier& id)
    {
        int value = -1;
        object.getValue (id, value);
        return value;
    }

    static float normalised (MachineDataObject& object, const juce::Identifier& id, int value)
    {
        int min = 0, max = 0;
        object.getRange (id, min, max);
        return static_cast<float> (value - min) / static_cast<float> (max - min);
    }

    void cross (const Crossing& c, fhtest::ScopedLogCapture& log)
    {
        constexpr int rounds = 3;
        auto& object = c.object (model());
        auto* parameter = hostParameter (c.id, c.index);
        ASSERT_NE (parameter, nullptr);
        HostHears host (*parameter);
        auto& responder = openDevice()->device->getResponder();
        const auto namedBefore = log.count ("it is asked again");
        const auto givenUpLine = "The device's model was not read: the read of " + std::string (c.readName)
            + " failed after the open";
        const auto givenUpBefore = log.count (givenUpLine);
        const auto refusedBefore = responder.numUnusableAnswers();

        // The host's write (one end of the range) goes out and the device takes it.
        const bool up = normalised (object, c.id, shown (object, c.id)) < 0.5f;
        parameter->setValue (up ? 1.0f : 0.0f);
        const int written = shown (object, c.id);
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return c.deviceHolds (project()) == written; }, 10s));

        // The device turns the value to the other end; every read of the record is
        // refused from now on.
        int min = 0, max = 0;
        ASSERT_TRUE (object.getRange (c.id, min, max));
        const int own = up ? min : max;
        responder.answerUnusably ({ Behaviour::refuse }, 1h, c.record);
        ASSERT_TRUE (openDevice()->device->announce (c.deviceTurns (project(), own)));

        // Each round: four transmissions refused, the read given up, asked again.
        const auto givenUp = [&] { return log.count (givenUpLine) - givenUpBefore; };
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return givenUp() >= rounds; }, 30s))
            << "rounds given up: " << givenUp()
            << ", reads refused: " << responder.numUnusableAnswers() - refusedBefore;
        EXPECT_GE (responder.numUnusableAnswers() - refusedBefore, rounds * 4);
        EXPECT_EQ (shown (object, c.id), written) << "which of the two the device took last is not known yet";
        EXPECT_FLOAT_EQ (parameter->getValue(), normalised (object, c.id, written));
        EXPECT_EQ (log.count ("it is asked again") - namedBefore, 1) << "named once for the crossing, not each round";

        // The device answers again: the next read tells its value, and the host hears it.
        responder.answerUnusably ({}, 0ms);
        ASSERT_TRUE (fhtest::pumpUntil (
            [&] {
                return shown (object, c.id) == own
                    && std::abs (host.last.load() - normalised (object, c.id, own)) < 1.0e-6f;
            },
            10s))
            << "shown " << shown (object, c.id) << ", the host heard " << host.last.load();
        EXPECT_FLOAT_EQ (parameter->getValue(), normalised (object, c.id, own));
        EXPECT_EQ (c.deviceHolds (project()), own);
        EXPECT_EQ (log.count ("it is asked again") - namedBefore, 1);
    }
};
}   // namespace

TEST_F (CrossingReadRefused, TheReadIsAskedAgainUntilAnsweredAndTheGiveUpIsNamedOnce)
{
    fhtest::ScopedLogCapture log;
    startProcessor();
    ASSERT_TRUE (waitForWholeModel()) << compare().summary();
    worker().setResponseTimeout (0.2);
    client().setReopenDelays (3600000, 3600000);
    for (const auto& c : crossings)
    {
        SCOPED_TRACE (c.what);
        cross (c, log);
    }
}

// T1 in the real editor against the emulator's virtual Kolvane, where an edit
// and the device's own values meet: a value the device announces of itself
// while the editor's write of the same parameter is on its way; a field of the
// sound's setup record (a modulation depth, the portamento amount, the name)
// edited right before the device's records are read; a knob edited within a
// second of its parameter's read, the program ending at once while the engine
// still answers. Each ends with the model, the control and the device agreeing.
#include "EditorOnT1.h"

#include "ui/panels/amp/AmpEnvelopePanel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace editortest
{
namespace
{
    constexpr int bendSource = 1, bendSlot = 1;

    using EditsMeetingDeviceValues = EditorOnT1;

    //==============================================================================
    // The knobs of T1's amp page.
    class AmpPageAgainstTheDevice : public EditsMeetingDeviceValues
    {
    protected:
        void SetUp() override
        {
            openT1();
            amp = &ampPage();
            ASSERT_TRUE (fhtest::EditorHarness::isShowing (*amp));
        }

        AmpEnvelopePanel* amp = nullptr;
    };

    // A knob turned by the user, and the device announcing its own different value
    // of the same parameter right after, before the write can have reached it: the
    // two cross on the wire. Whichever the device holds last, the model and the
    // knob show it. Thirty runs over the page's knobs in turn.
    TEST_F (AmpPageAgainstTheDevice, AnEditAndTheDevicesOwnValueThatCrossEndOnOneValue)
    {
        const auto controls = ampControls();

        for (int run = 0; run < 30; ++run)
        {
            const auto& c = controls[(size_t) run % controls.size()];
            SCOPED_TRACE (std::string (c.name) + ", run " + std::to_string (run));
            // A device value holds back the user's write for a second: this edit is to go out at once.
            waitForEchoHold (c.id);
            auto& slider = *c.slider;
            const double low = slider.getMinimum(), span = slider.getMaximum() - low;
            const double quarter = std::floor (low + span / 4), threeQuarters = std::floor (low + span * 3 / 4);
            const int before = model (c.id);
            // The user's value and the device's, both unlike what is there now and unlike each other.
            const double edited = ValueMapping::toDevice (c.kind, quarter) == before ? threeQuarters : quarter;
            const double announced = std::floor (low + span / 2) + (run % 3);
            const int userValue = ValueMapping::toDevice (c.kind, edited);
            const int deviceValue = ValueMapping::toDevice (c.kind, announced);
            ASSERT_NE (userValue, deviceValue);

            const int object = objectOf (c.id);
            slider.setValue (edited, juce::sendNotificationSync);
            const int stored = model (c.id);
            // The device's own change, announced at once: the write is on its way.
            ASSERT_TRUE (h->announce (h->project().setSoundParameter (editedTrack, object, deviceValue)));
            ASSERT_EQ (stored, userValue) << "the user's edit was stored";

            auto onDevice = [&] { return h->project().getSoundParameter (editedTrack, objectOf (c.id)).value_or (-1); };
            auto shown = [&] { return ValueMapping::toDevice (c.kind, slider.getValue()); };
            EXPECT_TRUE (settlesOn ([&] {
                const int m = model (c.id);
                return (m == userValue || m == deviceValue) && m == onDevice() && m == shown();
            })) << "model "
                << model (c.id) << ", knob " << shown() << ", device " << onDevice() << " (user " << userValue
                << ", device's own " << deviceValue << ")";
        }
    }

    //==============================================================================
    // A field of T1's setup record edited in the editor, and at once the sound's
    // records (or the kit's) asked to be read: the record that carries the edit
    // goes out at most once a second, and the read's answer, made before it came,
    // is not stored over it. Ten runs each; afterwards an edit of another field
    // of the record sends one that keeps the edited field on the device.
    enum class Field
    {
        depth,
        portamento,
        name
    };
    enum class Read
    {
        soundRecords,
        kitRecord
    };
    struct SetupCase
    {
        Field field;
        Read read;
    };

    class SetupFieldBeforeARead : public EditsMeetingDeviceValues, public ::testing::WithParamInterface<SetupCase>
    {
    protected:
        void SetUp() override { openT1(); }

        void askForTheRead()
        {
            auto& device = h->processor().getDeviceInterface();
            if (GetParam().read == Read::kitRecord)
                device.updateKit();
            else
            {
                device.updateSound (editedTrack);
                device.updateSoundSetup (editedTrack);
            }
        }

        // The modulation depth, typed into its knob on the "PITCH BEND" page.
        static const juce::Identifier& depthId() { return Vantu::Sound::modulationDepthId (bendSource, bendSlot); }
        HighResKnob& showDepth() { return EditorOnT1::showDepth (bendSource, bendSlot); }
        int typeDepth (const juce::String& typed) { return EditorOnT1::typeDepth (bendSource, bendSlot, typed); }
    };

    TEST_P (SetupFieldBeforeARead, TheEditWinsAndALaterRecordKeepsIt)
    {
        const auto field = GetParam().field;
        int lastValue = 0;
        juce::String lastName;
        for (int run = 0; run < 10; ++run)
        {
            SCOPED_TRACE ("run " + std::to_string (run));
            switch (field)
            {
                case Field::depth:
                {
                    const int written = typeDepth (run % 2 == 0 ? "3" : "-2");
                    askForTheRead();
                    auto& knob = showDepth();
                    ASSERT_NE (written, lastValue) << "each run changes the depth";
                    lastValue = written;
                    // The fine value its label shows.
                    auto shown = [&] { return ValueMapping::toDevice (ControlKind::fine, knob.fineValue); };
                    EXPECT_TRUE (settlesOn ([&] {
                        return model (depthId()) == written && shown() == written
                            && setupOnDevice().modulation[bendSource][bendSlot].depth == written;
                    })) << "model "
                        << model (depthId()) << ", knob " << shown() << ", device "
                        << setupOnDevice().modulation[bendSource][bendSlot].depth << ", written " << written;
                    break;
                }
                case Field::portamento:
                {
                    const int written = typePortamento (run % 2 == 0 ? 37 : 64);
                    askForTheRead();
                    auto& knob = showPortamentoAmount();
                    ASSERT_NE (written, lastValue) << "each run changes the amount";
                    lastValue = written;
                    auto shown = [&] { return ValueMapping::toDevice (ControlKind::fine, knob.getValue()); };
                    EXPECT_TRUE (settlesOn ([&] {
                        return model (Sound_Portamento_Amount) == written && shown() == written
                            && setupOnDevice().portamentoAmount == written;
                    })) << "model "
                        << model (Sound_Portamento_Amount) << ", knob " << shown() << ", device "
                        << (int) setupOnDevice().portamentoAmount << ", written " << written;
                    break;
                }
                case Field::name:
                {
                    lastName = "EDITED " + juce::String (run);
                    typeName (lastName);
                    askForTheRead();
                    auto& editor = showName();
                    EXPECT_TRUE (settlesOn ([&] {
                        return modelName() == lastName && editor.getText() == lastName
                            && juce::String (setupOnDevice().name) == lastName;
                    })) << "model "
                        << modelName() << ", shown " << editor.getText() << ", device " << setupOnDevice().name
                        << ", edited " << lastName;
                    break;
                }
            }
        }

        // A later edit of another field sends a record made of the model's values.
        if (field == Field::name)
        {
            const int amount = typePortamento (lastValue == 51 ? 52 : 51);
            ASSERT_TRUE (h->pumpUntil ([&] { return setupOnDevice().portamentoAmount == amount; }, 10s));
            EXPECT_EQ (juce::String (setupOnDevice().name), lastName);
        }
        else
        {
            typeName ("RENAMED");
            ASSERT_TRUE (h->pumpUntil ([&] { return setupOnDevice().name == "RENAMED"; }, 10s));
            if (field == Field::depth)
                EXPECT_EQ (setupOnDevice().modulation[bendSource][bendSlot].depth, lastValue);
            else
                EXPECT_EQ (setupOnDevice().portamentoAmount, lastValue);
        }
    }

    std::string setupCaseName (const ::testing::TestParamInfo<SetupCase>& info)
    {
        const char* const fields[] = { "Depth", "PortamentoAmount", "Name" };
        const char* const reads[] = { "SoundRecords", "KitRecord" };
        return std::string (fields[(int) info.param.field]) + "BeforeThe" + reads[(int) info.param.read] + "AreRead";
    }

    INSTANTIATE_TEST_SUITE_P (Fields, SetupFieldBeforeARead,
                              ::testing::Values (SetupCase { Field::depth, Read::soundRecords },
                                                 SetupCase { Field::depth, Read::kitRecord },
                                                 SetupCase { Field::portamento, Read::soundRecords },
                                                 SetupCase { Field::portamento, Read::kitRecord },
                                                 SetupCase { Field::name, Read::soundRecords },
                                                 SetupCase { Field::name, Read::kitRecord }),
                              setupCaseName);

    //==============================================================================
    // The amp's volume knob turned within a second of the device's own value of it
    // (the echo hold keeps the write back), and the program ending at once while
    // the engine still answers: the end sends it with the other queued writes, and
    // the device receives it.
    TEST_F (AmpPageAgainstTheDevice, AKnobEditRightAfterTheDevicesOwnValueReachesTheDeviceWhenTheProgramEndsAtOnce)
    {
        auto& knob = amp->getVolumeKnob();
        waitForEchoHold (Sound_AmpVolume);
        const int object = objectOf (Sound_AmpVolume);
        const int before = model (Sound_AmpVolume);

        const int announced = before == 12000 ? 13000 : 12000;
        ASSERT_TRUE (h->announce (h->project().setSoundParameter (editedTrack, object, announced)));
        ASSERT_TRUE (h->pumpUntil ([&] { return model (Sound_AmpVolume) == announced; }))
            << "the device's own value is stored";
        ASSERT_TRUE (sound().isEchoHeld (Sound_AmpVolume));
        const double edited = before == 8000 ? 24000.0 : 8000.0;
        const auto mark = h->markWrites();
        knob.setValue (edited, juce::sendNotificationSync);
        ASSERT_EQ (model (Sound_AmpVolume), (int) edited);
        ASSERT_TRUE (sound().isEchoHeld (Sound_AmpVolume)) << "the edit came within the hold";
        ASSERT_TRUE (h->writesSince (mark).empty()) << "the hold keeps the write back";

        h->endProcessor();
        EXPECT_EQ (h->project().getSoundParameter (editedTrack, object), (int) edited);
    }

    // The same end with a modulation depth typed twice in a row: the second record
    // waits for its turn (one a second) as the program ends, and goes out with the
    // other queued writes.
    TEST_F (EditsMeetingDeviceValues, ASetupRecordWaitingForItsTurnReachesTheDeviceWhenTheProgramEndsAtOnce)
    {
        openT1();
        auto& knob = showPage<ModulationTabContent> (tab().getModulationSection(), "PITCH BEND").getDepthKnob (bendSlot);
        const auto& id = Vantu::Sound::modulationDepthId (bendSource, bendSlot);
        waitForEchoHold (id);
        auto onDevice = [&] (fhemu::VirtualProject& project) {
            return project.getSound (editedTrack).setup.modulation[bendSource][bendSlot].depth;
        };

        knob.getOwnLabel().setText ("3", juce::sendNotificationSync);
        const int first = model (id);
        ASSERT_TRUE (h->pumpUntil ([&] { return onDevice (h->project()) == first; })) << "the first record went out";
        knob.getOwnLabel().setText ("-2", juce::sendNotificationSync);
        const int second = model (id);
        ASSERT_NE (second, first);
        h->pumpFor (100ms);
        ASSERT_EQ (onDevice (h->project()), first) << "the second record waits for its turn";

        h->endProcessor();
        EXPECT_EQ (onDevice (h->project()), second);
    }
}   // namespace
}   // namespace editortest

// The "ANALOG FX BLOCK" tab's two LFO pages in the real editor against the
// emulator's virtual Kolvane: the block's LFO values the device reports show
// on their own page without a write back, a user edit reaches the device
// once, the captions of both pages follow the device's global-mode bit 5 (also
// after the tab's "Global Mode" switch), and a right click through the window
// opens the menu for the parameter under the mouse.
#include "../EditorTestSupport.h"

#include "EmuWire.h"
#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/ProcessingTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/panels/modulation/LfoPanel.h"

#include <utility>

namespace editortest
{
namespace
{
    // A captured transfer counts as an effects parameter write only if its header carries both of
    // these numbers, as command and as subType. fxWritesSince filters on them.
    constexpr std::uint8_t parameterWrite = 0x10, fxParameterType = 8;

    // Per LFO: speed, multiplier, fade, trigger, start phase, waveform, destination, depth.
    const juce::Identifier* const lfoIds[2][8] = {
        { &FX_Lfo1Speed, &FX_Lfo1Mult, &FX_Lfo1Fade, &FX_Lfo1Trig, &FX_Lfo1Start, &FX_Lfo1Waveform, &FX_Lfo1Dest,
          &FX_Lfo1Depth },
        { &FX_Lfo2Speed, &FX_Lfo2Mult, &FX_Lfo2Fade, &FX_Lfo2Trig, &FX_Lfo2Start, &FX_Lfo2Waveform, &FX_Lfo2Dest,
          &FX_Lfo2Depth },
    };
    // Each value is a column of lfoIds, so the two must keep the same order. For example id (1,
    // waveform) reads lfoIds[1][5], which is FX_Lfo2Waveform. An entry inserted in one but not in
    // the other would make the tests announce to the wrong parameter.
    enum Slot
    {
        speed = 0,
        multiplier,
        fade,
        trigger,
        start,
        waveform,
        destination,
        depth
    };

    // Holds the steps shared by the tests: open the editor on the effects block tab, report values
    // as the device, read the device's state back and list what the program wrote. LFO indices
    // count from 0 here, so index 1 is LFO2.
    class ProcessingTabInEditor : public EditorTest
    {
    protected:
        // Reaches the tab as a user does, by a click on its tab button, and then reads it back as
        // the current content component. A failed ASSERT here ends SetUp, and GoogleTest then
        // skips the test body, so the tests can use tab and pages without checking them.
        void SetUp() override
        {
            h = &make (standalone);
            auto& kit = dynamic_cast<VantuKitSoundEditor&> (
                h->content().getSection (MainContentComponent::kitEditorSection));
            h->tick();
            h->click (*kit.getTabs().getTabbedButtonBar().getTabButton (VantuKitSoundEditor::effectsBlockTab));
            h->pumpFor (50ms);
            tab = dynamic_cast<ProcessingTab*> (kit.getTabs().getCurrentContentComponent());
            ASSERT_NE (tab, nullptr);
            pages = dynamic_cast<Corvanel::StaticTabSet*> (&tab->getSection (ProcessingTab::modulation));
            ASSERT_NE (pages, nullptr);
            ASSERT_EQ (pages->getPages().size(), 2u);
        }

        // A test that stops at a failed ASSERT can leave a popup menu open. It is closed here
        // because this destructor runs before the base class's. The check covers a test whose
        // harness was not created.
        ~ProcessingTabInEditor() override
        {
            if (harness != nullptr)
                harness->closeModalPopups();
        }

        // Reads the page without showing it, so a test can also look at the LFO whose page is
        // hidden. The cast to a reference throws std::bad_cast if the page is of another type.
        LfoPanel& lfo (int index) { return dynamic_cast<LfoPanel&> (*pages->getPages()[(size_t) index]); }
        const juce::Identifier& id (int index, Slot slot) { return *lfoIds[index][slot]; }

        // Brings the LFO's page up through its page button.
        LfoPanel& showPage (int index)
        {
            h->click (*pages->getButtons().buttons[index]);
            // An ASSERT macro can't be used in a function that returns a value, so a page that
            // doesn't show throws instead. GoogleTest reports the exception as a failure of the
            // running test.
            if (! h->pumpUntil ([&] { return fhtest::EditorHarness::isShowing (lfo (index)); }))
                throw std::runtime_error ("the LFO page did not show");
            return lfo (index);
        }

        Vantu::Fx& fx() { return h->processor().getKit().getFx(); }
        int objectOf (const juce::Identifier& parameter) { return fx().getParameterInfos().find (parameter)->objectId; }
        // An empty result compares unequal to any number, so a parameter without a value on the
        // device fails an EXPECT_EQ with an int instead of passing by accident.
        std::optional<int> onDevice (const juce::Identifier& parameter)
        {
            return h->project().getFxParameter (objectOf (parameter));
        }
        bool announceFx (const juce::Identifier& parameter, int value)
        {
            return h->announce (h->project().setFxParameter (objectOf (parameter), value));
        }
        // Ticks the editor before each check, so the condition sees the controls as they are after
        // the tick. Returns false if the condition did not hold before the pump gave up.
        bool tickUntil (const std::function<bool()>& condition)
        {
            return h->pumpUntil ([&] {
                h->tick();
                return condition();
            });
        }
        // The device's values read at the start hold back writes of the same parameter for a moment.
        void waitForEchoHolds (std::initializer_list<juce::Identifier> ids)
        {
            // The ids must all be free in the same check, as one that is still held restarts the
            // wait. A failure ends only this helper: the calling test is marked as failed but runs
            // on.
            ASSERT_TRUE (h->pumpUntil ([&] {
                for (const auto& i : ids)
                    if (fx().isEchoHeld (i))
                        return false;
                return true;
            }));
        }

        // The effects parameters written since the mark, as (object id, value).
        std::vector<std::pair<int, int>> fxWritesSince (std::size_t mark)
        {
            // Transfers of another kind or length are left out without a failure, so this list can
            // be empty although the program wrote something else. Tests that expect no traffic at
            // all use writesSince directly.
            std::vector<std::pair<int, int>> out;
            // The object id is read at payload byte 2 and the value at byte 4. The cast makes the
            // value signed: 0x0400 gives 1024, while 0xFFFF gives -1 and not 65535.
            for (const auto& t : h->writesSince (mark))
                if (t.header.command == parameterWrite && t.header.subType == fxParameterType && t.payload.size() == 6)
                    out.emplace_back (fhemu::wire::get16 (&t.payload[2]),
                                      (std::int16_t) fhemu::wire::get16 (&t.payload[4]));
            return out;
        }

        bool captionsGlobal (LfoPanel& panel)
        {
            // True only if all six captions have the global background. The negated result
            // therefore says that at least one of them lacks it, not that none has it;
            // ProcessingTabTest compares the captions one by one.
            for (auto c : { LfoPanel::speedCaption, LfoPanel::multiplierCaption, LfoPanel::startCaption,
                            LfoPanel::fadeCaption, LfoPanel::destinationCaption, LfoPanel::depthCaption })
                if (panel.getCaption (c).findColour (CorvanelColourIds::smallLabelBackground).getARGB()
                    != GlobalModeCaptions::onBackground)
                    return false;
            return true;
        }

        // These are plain pointers to objects owned elsewhere. SetUp fills them in this order,
        // each found through the one before.
        fhtest::EditorHarness* h = nullptr;
        ProcessingTab* tab = nullptr;
        Corvanel::StaticTabSet* pages = nullptr;
    };

    TEST_F (ProcessingTabInEditor, EachLfosDeviceValuesShowOnItsPageWithoutAWriteBack)
    {
        // The mark is set before the first report and kept for both LFOs, so the check at the end
        // covers everything the program sent during the test.
        const auto mark = h->markWrites();
        for (int index = 0; index < 2; ++index)
        {
            SCOPED_TRACE (testing::Message() << "LFO" << index + 1);
            auto& panel = showPage (index);
            // The two LFOs get different values, so a value that lands on the wrong page is
            // noticed. Speed 20000 shows as 3616 and 21000 as 4616.
            const int speedValue = 20000 + index * 1000;   // shown as v - 16384
            ASSERT_TRUE (announceFx (id (index, speed), speedValue));
            // Multiplier and waveform travel in the high byte: 13 << 8 is 3328 on the device and
            // 13 on the knob. Depth is sent and shown as the same number.
            ASSERT_TRUE (announceFx (id (index, multiplier), (13 + index) << 8));
            ASSERT_TRUE (announceFx (id (index, waveform), (3 + index) << 8));
            ASSERT_TRUE (announceFx (id (index, depth), 20000 + index));
            EXPECT_TRUE (tickUntil ([&] {
                return panel.getSpeedKnob().getValue() == speedValue - 16384
                    && panel.getMultiplierKnob().getValue() == 13 + index
                    && panel.getWaveformSelector().getSelectedWaveform() == 3 + index
                    && panel.getDepthKnob().getValue() == 20000 + index;
            })) << panel.getSpeedKnob().getValue()
                << " " << panel.getMultiplierKnob().getValue();
            EXPECT_EQ (panel.getDrawing().internalGraph.shape, 3 + index);
        }
        // Read after LFO2 was set to 21000, so LFO1's knob must still show 3616.
        EXPECT_EQ (lfo (0).getSpeedKnob().getValue(), 20000 - 16384) << "LFO2's value stays on its own page";
        // While a device value is held, a write of the same parameter is kept back. A check made
        // earlier could miss a write that was only waiting for the hold to end.
        h->pumpFor (1100ms);   // past the hold of the device's values
        h->tick();
        EXPECT_TRUE (h->writesSince (mark).empty()) << "a device value is never written back";
    }

    TEST_F (ProcessingTabInEditor, AUserEditReachesTheDeviceOnce)
    {
        auto& panel = showPage (1);
        waitForEchoHolds ({ FX_Lfo2Waveform, FX_Lfo2Speed, FX_Lfo2Trig });
        // The waveform must not start at 4 << 8, or the wait after the click would succeed at once
        // without any write.
        ASSERT_NE (onDevice (FX_Lfo2Waveform), 4 << 8) << "the emulator's start value";
        const auto lfo1Waveform = onDevice (FX_Lfo1Waveform), lfo1Trigger = onDevice (FX_Lfo1Trig);

        struct Case
        {
            const char* what;
            std::function<void()> edit;
            juce::Identifier parameter;
            int written;
        };
        // Button n writes n << 8, so waveform 4 becomes 1024 and trigger 3 becomes 768. The speed
        // knob adds 16384, so -8192 is written as 8192. The synchronous notification runs the
        // knob's listeners inside setValue.
        const Case cases[] = {
            { "waveform button", [&] { h->click (*panel.getWaveformSelector().buttons[4]); }, FX_Lfo2Waveform, 4 << 8 },
            { "trigger button", [&] { h->click (*panel.getTriggerSelector().buttons[3]); }, FX_Lfo2Trig, 3 << 8 },
            { "speed knob", [&] { panel.getSpeedKnob().setValue (-8192.0, juce::sendNotificationSync); }, FX_Lfo2Speed,
              8192 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto mark = h->markWrites();
            c.edit();
            EXPECT_TRUE (tickUntil ([&] { return onDevice (c.parameter) == c.written; }))
                << onDevice (c.parameter).value_or (-1);
            h->pumpFor (300ms);   // the device's answer comes back and is not sent again
            h->tick();
            // The whole list is compared, so a repeated write fails, and so does a write to
            // another effects parameter.
            EXPECT_EQ (fxWritesSince (mark),
                       (std::vector<std::pair<int, int>> { { objectOf (c.parameter), c.written } }));
        }
        // The drawing must follow the same clicks: shape 4 from the waveform button and trigger
        // mode 3 from the trigger button.
        EXPECT_EQ (panel.getDrawing().internalGraph.shape, 4);
        EXPECT_EQ (panel.getDrawing().internalGraph.triggerMode, 3);
        EXPECT_EQ (onDevice (FX_Lfo1Waveform), lfo1Waveform) << "LFO1 is left alone";
        EXPECT_EQ (onDevice (FX_Lfo1Trig), lfo1Trigger);
    }

    TEST_F (ProcessingTabInEditor, BothPagesCaptionsFollowTheDevicesBitFive)
    {
        const auto mark = h->markWrites();
        // 0x20 has only bit 5 set and 0xDF has every bit except bit 5. The pair shows that the
        // captions and the switch depend on that bit alone and not on the mask being non-zero.
        ASSERT_TRUE (h->announce (h->project().setGlobalModeMask (0x20)));
        EXPECT_TRUE (tickUntil ([&] { return captionsGlobal (lfo (0)) && captionsGlobal (lfo (1)); }));
        EXPECT_TRUE (tab->getSwitch (ProcessingTab::modulationSwitch).getToggleState());

        ASSERT_TRUE (h->announce (h->project().setGlobalModeMask (0xDF)));
        EXPECT_TRUE (tickUntil ([&] { return ! captionsGlobal (lfo (0)) && ! captionsGlobal (lfo (1)); }));
        EXPECT_FALSE (tab->getSwitch (ProcessingTab::modulationSwitch).getToggleState());
        h->pumpFor (300ms);
        h->tick();
        EXPECT_TRUE (h->writesSince (mark).empty()) << "the device's mask is not sent back";

        // The switch writes the mask; the captions change with the device's answer.
        h->click (tab->getSwitch (ProcessingTab::modulationSwitch));
        // The click sets bit 5 on top of the reported 0xDF, which gives 0xFF. A result of 0x20
        // would mean that the other bits were lost.
        EXPECT_TRUE (tickUntil ([&] { return h->project().getGlobalModeMask() == 0xFF; }))
            << h->project().getGlobalModeMask();
        EXPECT_TRUE (tickUntil ([&] { return captionsGlobal (lfo (0)) && captionsGlobal (lfo (1)); }));
    }

    TEST_F (ProcessingTabInEditor, RightClicksOpenTheMenuOfTheParameterUnderTheMouse)
    {
        auto& panel = showPage (1);
        struct Case
        {
            juce::Component* on;
            juce::Identifier opens;
            const char* what;
        };
        // An empty identifier stands for a control that must not open the menu. The waveform
        // parameter is reached through the drawing, while a right click on the waveform buttons
        // opens nothing.
        const Case cases[] = {
            { &panel.getSpeedKnob(), FX_Lfo2Speed, "speed" },
            { &panel.getMultiplierKnob(), FX_Lfo2Mult, "multiplier" },
            { &panel.getStartPhaseKnob(), FX_Lfo2Start, "start phase" },
            { &panel.getFadeKnob(), FX_Lfo2Fade, "fade" },
            { &panel.getDestinationBox(), FX_Lfo2Dest, "destination" },
            { &panel.getDepthKnob(), FX_Lfo2Depth, "depth" },
            { &panel.getDrawing(), FX_Lfo2Waveform, "drawing" },
            { &panel.getTriggerSelector(), FX_Lfo2Trig, "trigger buttons" },
            { &panel.getWaveformSelector(), {}, "waveform buttons" },
            { &panel.getCaption (LfoPanel::speedCaption), {}, "caption" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Cleared before each click, so that the id read afterwards comes from this click and
            // not from the previous case. Where no menu is expected it has to stay empty.
            panel.getModulationMenu().setParameterId ({});
            h->pickFromNextMenu ({});   // dismissed
            h->click (*c.on, juce::ModifierKeys::rightButtonModifier);
            h->pumpFor (30ms);
            EXPECT_EQ (h->menuPickDone(), c.opens.isValid());
            EXPECT_EQ (panel.getModulationMenu().getParameterId(), c.opens);
            h->closeModalPopups();
        }

        // The menu's reset writes LFO2's default, and LFO1 keeps its value.
        ASSERT_TRUE (announceFx (FX_Lfo2Depth, 30000));
        ASSERT_TRUE (tickUntil ([&] { return panel.getDepthKnob().getValue() == 30000; }));
        // The value just announced starts a new hold for this parameter, which would keep back the
        // write made by the reset.
        waitForEchoHolds ({ FX_Lfo2Depth });
        const int lfo1Depth = onDevice (FX_Lfo1Depth).value_or (-1);
        int defaultDepth = -1;
        ASSERT_TRUE (fx().getDefaultValue (FX_Lfo2Depth, defaultDepth));
        ASSERT_NE (defaultDepth, 30000);
        const auto mark = h->markWrites();
        h->pickFromNextMenu ("Reset to default value");
        h->click (panel.getDepthKnob(), juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE (tickUntil ([&] { return onDevice (FX_Lfo2Depth) == defaultDepth; }))
            << onDevice (FX_Lfo2Depth).value_or (-1);
        EXPECT_TRUE (h->menuPickDone());
        // The reset must send exactly one effects write, addressed to LFO2's depth. LFO1's depth
        // is compared with the value read before the menu was opened.
        EXPECT_EQ (fxWritesSince (mark),
                   (std::vector<std::pair<int, int>> { { objectOf (FX_Lfo2Depth), defaultDepth } }));
        EXPECT_EQ (onDevice (FX_Lfo1Depth), lfo1Depth);
    }
}   // namespace
}   // namespace editortest

// An edit made before any device is open is dropped when one opens: in the real
// editor against the emulator, the mixer's global level of T1, dragged to the
// top while the engine lists no device, shows the device's level once the
// virtual Kolvane is open and read, and the footer says for a few seconds that
// the edits were dropped.
#include "../../EditorTestSupport.h"

#include "EmulatorRecords.h"
#include "model/tables/ParameterIds.h"
#include "processor/ProcessorNotifications.h"
#include "ui/editor/frame/footer/FooterBar.h"
#include "ui/editor/kiteditor/FxTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/effects/MixerPanel.h"

namespace editortest
{
namespace
{
    class FooterEditsDropped : public EditorTest
    {
    protected:
        FooterBar& footer() { return harness->content().getFooter(); }

        // The footer's notice that edits were dropped, selected as the user would;
        // empty while it has none.
        juce::String notice()
        {
            for (auto& button : footer().getButtons())
                if (FooterNotificationComponent::textOf (*button->notification) == editsDroppedNotice)
                {
                    if (! button->getToggleState())
                        harness->click (*button);
                    return footer().getNotificationView().getMessageLabel().getText();
                }
            return {};
        }

        // The effects tab, brought up through its tab button.
        FxTab& showEffectsTab()
        {
            auto& kit = dynamic_cast<VantuKitSoundEditor&> (
                harness->content().getSection (MainContentComponent::kitEditorSection));
            harness->tick();
            harness->click (*kit.getTabs().getTabbedButtonBar().getTabButton (VantuKitSoundEditor::effectsTab));
            harness->pumpFor (50ms);
            auto* tab = dynamic_cast<FxTab*> (kit.getTabs().getCurrentContentComponent());
            if (tab == nullptr)
                throw std::runtime_error ("the effects tab did not show");
            return *tab;
        }

        // Drags the fader's handle to the top, through the editor's window.
        void dragToTheTop (VolumeSlider& fader)
        {
            const auto handle = juce::Point<float> (fader.getWidth() / 2.0f, fader.handleY() + 6.0f);
            harness->mouseDown (fader, juce::ModifierKeys::leftButtonModifier, handle);
            for (float y = handle.y; y > -20.0f; y -= 10.0f)
                harness->mouseDrag (fader, juce::ModifierKeys::leftButtonModifier, { handle.x, y });
            harness->mouseUp (fader, juce::Point<float> (handle.x, -20.0f));
        }
    };

    TEST_F (FooterEditsDropped, AFaderEditedWithNoDeviceOpenShowsItsEarlierValueAndTheFooterSaysSo)
    {
        fhtest::EditorHarness::Options options;
        options.wrapper = plugin;
        options.listDevice = false;
        auto& h = make (options);
        ASSERT_TRUE (h.hasEngine());
        ASSERT_FALSE (h.processor().getEngineClient().isDeviceOpen());

        // The Kolvane to come has the mixer, the delay and the reverb in global mode.
        const int deviceMask = FxTab::maskBit (FxTab::mixer) | FxTab::maskBit (FxTab::delay)
            | FxTab::maskBit (FxTab::reverb);
        h.engine().projectOf (fhtest::EditorHarness::kDeviceUid)->setGlobalModeMask (deviceMask);

        // With no device open, the user puts the mixer in global mode and drags T1's
        // global level from where it stands to the top.
        auto& tab = showEffectsTab();
        auto& strip = dynamic_cast<MixerPanel&> (*tab.getSection (FxTab::mixer).getContent()).getStrip (0);
        h.tick();
        const auto before = strip.getGlobalLevelFader().getValue();
        if (! strip.isGlobal())
            h.click (tab.getSwitch (FxTab::mixer));
        ASSERT_TRUE (h.pumpUntil ([&] {
            h.tick();
            return strip.isGlobal() && fhtest::EditorHarness::isShowing (strip.getGlobalLevelFader());
        }));
        dragToTheTop (strip.getGlobalLevelFader());
        h.tick();
        ASSERT_EQ (strip.getGlobalLevelFader().getValue(), 127.0);
        int edited = 0;
        ASSERT_TRUE (h.processor().getSettings().getValue (Settings_TrackLevel1, edited));
        ASSERT_EQ (edited, 127 << 8) << "the edit is in the model";
        EXPECT_TRUE (notice().isEmpty());

        // The Kolvane is plugged in: auto-select opens it and its model is read.
        h.engine().addDevice (fhemu::EmulatorSession::virtualKolvane (fhtest::EditorHarness::kDeviceUid));
        ASSERT_TRUE (h.pumpUntil (
            [&] { return h.processor().getEngineClient().isDeviceOpen() && h.processor().isDeviceModelRead(); }, 20s));

        // The footer says that the edits were dropped, as a warning.
        ASSERT_TRUE (h.pumpUntil ([&] { return notice().isNotEmpty(); }, 10s));
        EXPECT_EQ (notice(), editsDroppedNotice);
        const auto* shown = footer().getNotificationView().getNotification().get();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->severity, Notification::Warning);
        harness->writeScreenshot ("footer-edits-dropped", &footer());

        // The switch's edit never reached the device, and the tab shows the device's mask.
        EXPECT_EQ (h.project().getGlobalModeMask(), deviceMask);
        EXPECT_TRUE (h.pumpUntil ([&] {
            h.tick();
            return tab.getSwitch (FxTab::delay).getToggleState();
        }));

        // The fader shows the device's level, not the edit, in the global mode the device has.
        const int deviceLevel = fhemu::records::wordAt (h.project().getSettings(),
                                                        fhemu::records::settingsAt::trackLevel)
            >> 8;
        ASSERT_NE (deviceLevel, 127);
        EXPECT_TRUE (h.pumpUntil ([&] {
            h.tick();
            return strip.isGlobal() && strip.getGlobalLevelFader().getValue() == deviceLevel;
        })) << strip.getGlobalLevelFader().getValue()
            << " where the device holds " << deviceLevel << " (it showed " << before << " before the edit)";

        // The notice goes after a few seconds.
        EXPECT_TRUE (h.pumpUntil ([&] { return notice().isEmpty(); }, 15s));
    }
}   // namespace
}   // namespace editortest

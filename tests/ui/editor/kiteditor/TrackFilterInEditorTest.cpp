// T1's multimode filter in the real editor against the emulator's virtual
// Kolvane: a filter type set at the device shows without a write back, and
// mouse drags through the editor's window on an envelope point and on the
// response display reach the device's sound.
#include "../EditorTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/track/DigitalEnvelopePanel.h"

namespace editortest
{
namespace
{
    // The device's object ids of T1's filter parameters.
    constexpr int frequencyObject = 60, resonanceObject = 61, typeObject = 63, decayObject = 66;

    class TrackFilterInEditor : public EditorTest
    {
    protected:
        void SetUp() override
        {
            h = &make (standalone);
            auto& kit = dynamic_cast<VantuKitSoundEditor&> (
                h->content().getSection (MainContentComponent::kitEditorSection));
            h->tick();
            h->click (*kit.getTabs().getTabbedButtonBar().getTabButton (0));
            h->pumpFor (50ms);
            panel = dynamic_cast<DigitalEnvelopePanel*> (kit.getTrackTab (0)->getMultimodeFilterSection().getContent());
            ASSERT_NE (panel, nullptr);
            ASSERT_TRUE (fhtest::EditorHarness::isShowing (*panel));
        }

        std::optional<int> onDevice (int objectId) { return h->project().getSoundParameter (0, objectId); }

        // A left-button drag in steps through the editor's window, in the component's coordinates.
        void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> by)
        {
            const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            h->mouseMove (c, from);
            h->pumpFor (10ms);
            h->mouseDown (c, left, from);
            for (int i = 1; i <= 8; ++i)
            {
                h->mouseDrag (c, left, from + by * ((float) i / 8.0f));
                h->pumpFor (10ms);
            }
            h->mouseUp (c, from + by);
            h->pumpFor (50ms);
        }

        fhtest::EditorHarness* h = nullptr;
        DigitalEnvelopePanel* panel = nullptr;
    };

    TEST_F (TrackFilterInEditor, TheDevicesEqualiserShowsWithoutAWriteBack)
    {
        const auto mark = h->markWrites();
        ASSERT_TRUE (h->announce (h->project().setSoundParameter (0, typeObject, 0x500)));
        ASSERT_TRUE (h->pumpUntil ([&] {
            h->tick();
            return panel->isInGainMode();
        }));
        EXPECT_EQ (panel->getResonanceCaption().getText(), "Gain");
        EXPECT_EQ (panel->getQBox().getValue(), 4.0);
        h->pumpFor (200ms);
        EXPECT_TRUE (h->writesSince (mark).empty()) << "a device value is never written back";
    }

    TEST_F (TrackFilterInEditor, DragsOnAnEnvelopePointAndTheDisplayReachTheDevice)
    {
        // The values read at the start hold back writes of the same parameters for a moment.
        auto& sound = *panel->getDataObject();
        ASSERT_TRUE (h->pumpUntil ([&] {
            return ! sound.isEchoHeld (Sound_FilterDecay) && ! sound.isEchoHeld (Sound_FilterFrequency)
                && ! sound.isEchoHeld (Sound_FilterResonance);
        }));
        auto& graph = panel->getEnvelope().getGraph();
        const auto& point = graph.shape.handles[2];   // decay
        drag (graph, { point.x, point.y }, { 600.0f, 0.0f });
        EXPECT_TRUE (h->pumpUntil ([&] { return onDevice (decayObject) == 126 << 8; }))
            << "the drawing stops decay at its drag limit: " << onDevice (decayObject).value_or (-1);

        ASSERT_TRUE (h->announce (h->project().setSoundParameter (0, typeObject, 0x300)));
        ASSERT_TRUE (h->pumpUntil ([&] {
            h->tick();
            return panel->isInGainMode();
        }));
        auto& display = panel->getDisplay();
        const auto frequencyBefore = onDevice (frequencyObject).value_or (-1);
        const auto resonanceBefore = onDevice (resonanceObject).value_or (-1);
        drag (display, display.getLocalBounds().getCentre().toFloat(), { -30.0f, -10.0f });
        // What the boxes took from the drag (the display itself shows the gain in whole steps once the value returns).
        const int frequency = (int) panel->getFrequencyBox().getValue();
        const int resonance = (int) panel->getResonanceBox().getValue() + 0x4000;
        EXPECT_TRUE (h->pumpUntil ([&] {
            return onDevice (frequencyObject) == frequency && onDevice (resonanceObject) == resonance;
        })) << onDevice (frequencyObject).value_or (-1)
            << " " << onDevice (resonanceObject).value_or (-1) << ", expected " << frequency << " " << resonance;
        EXPECT_NE (resonance, resonanceBefore) << "the drag moved the gain";
        EXPECT_NE (frequency, frequencyBefore) << "the drag moved the cutoff";
    }
}   // namespace
}   // namespace editortest

#pragma once

// The real editor on T1's track tab against the emulator's virtual Kolvane,
// with the helpers that reach its pages and controls, its sound's model and the
// device: the fixture of the tests where edits meet the device's own values.
#include "../EditorTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/engine/ValueMapping.h"
#include "ui/panels/modulation/ModulationTabContent.h"
#include "ui/panels/presets/SoundNamePanel.h"
#include "ui/panels/soundsetup/PortamentoPanel.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace editortest
{
namespace
{
    class EditorOnT1 : public EditorTest
    {
    protected:
        static constexpr int editedTrack = 0;

        void openT1() { openT1 (fhtest::EditorHarness::Options()); }

        // The same, the device model's decisions (echo holds, records' turns) on the
        // harness's driven clock (EditorHarness::advanceModelClock).
        void openT1OnADrivenClock()
        {
            fhtest::EditorHarness::Options options;
            options.drivenModelClock = true;
            openT1 (options);
        }

        void openT1 (fhtest::EditorHarness::Options options)
        {
            options.wrapper = standalone;
            h = &make (std::move (options));
            kit = &dynamic_cast<VantuKitSoundEditor&> (
                h->content().getSection (MainContentComponent::kitEditorSection));
            h->tick();
            h->click (*kit->getTabs().getTabbedButtonBar().getTabButton (editedTrack));
            h->pumpFor (50ms);
            if (kit->getTrackTab (editedTrack) == nullptr)
                throw std::runtime_error ("no track tab for T1");
        }

        TrackTab& tab() { return *kit->getTrackTab (editedTrack); }

        AmpEnvelopePanel& ampPage()
        {
            auto* amp = dynamic_cast<AmpEnvelopePanel*> (tab().getAmpSection().getContent());
            if (amp == nullptr)
                throw std::runtime_error ("no amp page on T1");
            return *amp;
        }

        // The knobs of the amp page, with how each maps the device's values.
        struct AmpControl
        {
            const char* name;
            juce::Slider* slider;
            const juce::Identifier& id;
            ControlKind kind;
        };
        std::vector<AmpControl> ampControls()
        {
            auto& amp = ampPage();
            return {
                { "volume", &amp.getVolumeKnob(), Sound_AmpVolume, ControlKind::fine },
                { "pan", &amp.getPanKnob(), Sound_AmpPan, ControlKind::bipolar },
                { "delay send", &amp.getDelaySend(), Sound_AmpDelaySend, ControlKind::fine },
                { "reverb send", &amp.getReverbSend(), Sound_AmpReverbSend, ControlKind::fine },
            };
        }
        Vantu::Sound& sound() { return *h->processor().getKit().getSound (editedTrack); }
        int objectOf (const juce::Identifier& id) { return sound().getParameterInfos().find (id)->objectId; }

        int model (const juce::Identifier& id)
        {
            int v = -1;
            sound().getValue (id, v);
            return v;
        }

        juce::String modelName()
        {
            juce::String name;
            sound().getStringValue (Sound_Name, name);
            return name;
        }

        // T1's setup record as the device holds it.
        fhemu::records::SoundSetup setupOnDevice() { return h->project().getSound (editedTrack).setup; }

        // Shows a page of a tab set through its button (titles compared without case).
        template <typename Page>
        Page& showPage (Corvanel::StaticTabSet& set, const juce::String& title)
        {
            for (int i = 0; i < set.getButtons().buttons.size(); ++i)
                if (set.getButtons().buttons[i]->getButtonText().equalsIgnoreCase (title))
                {
                    h->click (*set.getButtons().buttons[i]);
                    h->pumpFor (50ms);
                    h->tick();
                    if (auto* page = dynamic_cast<Page*> (set.getPages()[(size_t) i].get()))
                        return *page;
                }
            throw std::runtime_error ("no page " + title.toStdString());
        }

        // Polls the editor until the condition holds; then, after a pause in which
        // nothing may move it, whether it still holds.
        bool settlesOn (const std::function<bool()>& agree)
        {
            if (! h->pumpUntil (
                    [&] {
                        h->tick();
                        return h->processor().getNumDeviceJobs() == 0 && agree();
                    },
                    fhtest::stretchedForSanitizer (10s)))
                return false;
            h->pumpFor (150ms);
            h->tick();
            return agree();
        }

        void waitForEchoHold (const juce::Identifier& id)
        {
            ASSERT_TRUE (h->pumpUntil ([&] { return ! sound().isEchoHeld (id); })) << id.toString();
        }

        //==============================================================================
        // Fields of the setup record, edited as the user edits them.

        // The depth knob of a modulation source's slot (source: velocity, pitch
        // bend, mod wheel, breath, aftertouch), its page shown.
        HighResKnob& showDepth (int source, int slot)
        {
            const char* const titles[] = { "VELOCITY", "PITCH BEND", "MOD WHEEL", "BREATH", "AFTERTOUCH" };
            return showPage<ModulationTabContent> (tab().getModulationSection(), titles[source]).getDepthKnob (slot);
        }

        // The depth typed into its knob; the value it wrote.
        int typeDepth (int source, int slot, const juce::String& typed)
        {
            auto& knob = showDepth (source, slot);
            waitForEchoHold (Vantu::Sound::modulationDepthId (source, slot));
            knob.getOwnLabel().setText (typed, juce::sendNotificationSync);
            return model (Vantu::Sound::modulationDepthId (source, slot));
        }

        BaseKnob& showPortamentoAmount()
        {
            auto& page = showPage<PortamentoPanel> (tab().getSoundSettingsSection(), "Portamento");
            auto* knob = page.getKnob (PortamentoPanel::amount);
            if (knob == nullptr)
                throw std::runtime_error ("no portamento amount knob");
            return *knob;
        }

        int typePortamento (int amount)
        {
            auto& knob = showPortamentoAmount();
            waitForEchoHold (Sound_Portamento_Amount);
            knob.getValueLabel().setText (juce::String (amount), juce::sendNotificationSync);
            return model (Sound_Portamento_Amount);
        }

        juce::Label& showName()
        {
            return showPage<SoundNamePanel> (tab().getSoundSettingsSection(), "Presets").nameEditor;
        }

        void typeName (const juce::String& name) { showName().setText (name, juce::sendNotificationSync); }

        fhtest::EditorHarness* h = nullptr;
        VantuKitSoundEditor* kit = nullptr;
    };
}   // namespace
}   // namespace editortest

#include "TrackPanelViews.h"

#include "model/Kit.h"
#include "model/tables/ParameterIds.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/MainContentComponent.h"
#include "ui/editor/TrackTab.h"
#include "ui/editor/VantuKitSoundEditor.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/widgets/StaticPanel.h"

namespace editorsnap
{
using namespace std::chrono_literals;

std::unique_ptr<juce::Component> ampPanelAlone (fhtest::EditorHarness& h, bool sustainMode, bool throughFxBlock)
{
    auto& sound = *h.processor().getKit().getSound (0);
    const std::pair<const juce::Identifier*, int> values[] = {
        { &Sound_AmpMode, sustainMode ? 0x100 : 0 },
        { &Sound_AmpPrePost, throughFxBlock ? 0 : 256 },
        { &Sound_AmpAttack, 12 << 8 },
        { &Sound_AmpHold, 40 << 8 },
        { &Sound_AmpDecay, 70 << 8 },
        { &Sound_AmpSustain, 90 << 8 },
        { &Sound_AmpRelease, 50 << 8 },
        { &Sound_EnvReset, 256 },
        { &Sound_AmpVolume, 24000 },
        { &Sound_AmpPan, 0x3000 },
        { &Sound_AmpDelaySend, 9000 },
        { &Sound_AmpReverbSend, 20000 },
    };
    for (const auto& [id, value] : values)
        fhtest::EditorHarness::showFromDevice (sound, *id, value);

    auto section = std::make_unique<Corvanel::StaticPanel>();
    auto* panel = new AmpEnvelopePanel (h.processor(), &sound, 0);
    panel->setParameterIds();
    panel->setHue (13);
    section->setHeading ("AMP");
    section->setContent (panel);
    section->setSize (273, 489);
    h.tick();
    return section;
}

void showTrackPage (fhtest::EditorHarness& h, int track, const juce::String& pageText)
{
    auto& kit = dynamic_cast<VantuKitSoundEditor&> (h.content().getSection (MainContentComponent::kitEditorSection));
    if (auto* button = kit.getTabs().getTabbedButtonBar().getTabButton (track))
        h.click (*button);
    h.tick();
    if (auto* tab = kit.getTrackTab (track))
        for (auto* set : { &tab->getSoundSettingsSection(), &tab->getModulationSection() })
            for (auto* button : set->getButtons().buttons)
                if (button->getButtonText() == pageText)
                    button->triggerClick();
    h.pumpFor (100ms);
    h.tick();
    h.pumpFor (100ms);
}
}   // namespace editorsnap

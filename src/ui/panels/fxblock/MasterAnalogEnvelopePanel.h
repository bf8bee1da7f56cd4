#pragma once

#include "ui/panels/engine/GlobalModeCaptions.h"
#include "ui/panels/engine/ParameterPanel.h"
#include "ui/panels/track/FilterEnvelopeRow.h"
#include "ui/panels/track/FilterPanelParts.h"
#include "ui/widgets/graphs/MasterFilterComponent.h"
#include "ui/widgets/selectors/Selectors.h"

#include <array>
#include <optional>

// The "ANALOG MULTI-MODE FILTER" section of the effects block: above, the
// block's filter (seven pole-mixing types and OFF, cutoff, resonance and
// envelope depth, with a response display whose point drags cutoff and
// resonance); below, the filter envelope row with "Reset" first. The captions
// take the global-mode look while bit 3 of the mask is set. Value boxes follow
// device values also while dragged. Message thread only.
class MasterAnalogEnvelopePanel : public ParameterPanel, private juce::Slider::Listener, private SafeChangeListener
{
public:
    // The selector's type ids, in button order; a type value n (0..7) is the id at n.
    static constexpr std::array<int, 8> filterTypes { 16, 13, 15, 14, 11, 12, 17, 7 };
    static constexpr int globalModeBit = 3;
    static int typeIdOfValue (int n);     // outside 0..7: OFF
    static int valueOfTypeId (int typeId);   // OFF and unknown ids: 7

    // fx: the kit's effects object, not owned (may be null); trackIndex 12.
    MasterAnalogEnvelopePanel (PanelContextIfc& context, MachineDataObject* fx, int trackIndex);
    ~MasterAnalogEnvelopePanel() override;

    // In this order: attack, decay, sustain, release, envelope reset,
    // resonance, frequency, envelope depth, filter type, envelope delay.
    void setParameterIds (const std::array<juce::Identifier, 10>& ids);

    FilterEnvelopeRow& getEnvelope() { return envelope; }
    HighResultionTextBoxSlider& getFrequencyBox() { return frequency; }
    HighResultionTextBoxSlider& getResonanceBox() { return resonance; }
    HighResultionTextBoxSlider& getDepthBox() { return depth; }
    ModulationSlider& getFrequencyBar() { return frequencyBar; }
    ModulationSlider& getResonanceBar() { return resonanceBar; }
    ModulationSlider& getDepthBar() { return depthBar; }
    corvanel::SelectFilterType& getTypeSelector() { return typeSelector; }
    corvanel::MasterFilterComponent& getDisplay() { return display; }
    SmallLabel& getFrequencyCaption() { return frequencyCaption; }
    const GlobalModeCaptions& getGlobalMode() const { return *globalMode; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Message thread: a value box of the upper half moved by the user.
    void sliderValueChanged (juce::Slider* slider) override;
    // Message thread: the type selector or a drag on the display.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    std::array<FilterPanelParts::Column, 3> columns();
    int upperHalfHeight() const { return juce::jmin (getHeight(), FilterEnvelopeRow::upperHalfHeight (getHeight())); }

    juce::Identifier frequencyId, resonanceId, depthId, typeId;
    FilterEnvelopeRow envelope;
    SmallLabel title { juce::translate ("Multimode Filter") };
    SmallLabel frequencyCaption { juce::translate ("Frequency") }, resonanceCaption { juce::translate ("Resonance") },
        depthCaption { juce::translate ("Env. Depth") };
    HighResultionTextBoxSlider frequency, resonance, depth;
    ModulationSlider frequencyBar, resonanceBar, depthBar;
    corvanel::SelectFilterType typeSelector { std::vector<int> (filterTypes.begin(), filterTypes.end()) };
    corvanel::MasterFilterComponent display;
    std::optional<GlobalModeCaptions> globalMode;
};

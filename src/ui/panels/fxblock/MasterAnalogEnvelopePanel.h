#pragma once

#include "ui/panels/engine/GlobalModeCaptions.h"
#include "ui/panels/track/AnalogFilterPanel.h"
#include "ui/widgets/graphs/MasterFilterComponent.h"

#include <array>
#include <optional>

// The "ANALOG MULTI-MODE FILTER" section of the effects block: above, the
// block's filter (seven pole-mixing types and OFF, cutoff, resonance and
// envelope depth, with a response display whose point drags cutoff and
// resonance); below, the filter envelope row with "Reset" first. The captions
// take the global-mode look while bit 3 of the mask is set. Value boxes follow
// device values also while dragged. Message thread only.
class MasterAnalogEnvelopePanel : public AnalogFilterPanel
{
public:
    // The selector's type ids, in button order; a type value n (0..7) is the id at n.
    static constexpr TypeTable filterTypes { 16, 13, 15, 14, 11, 12, 17, 7 };
    static constexpr int globalModeBit = 3;
    static int typeIdOfValue (int n)
    {
        return AnalogFilterPanel::typeIdOfValue (filterTypes, n);
    }   // outside 0..7: OFF
    static int valueOfTypeId (int typeId)
    {
        return AnalogFilterPanel::valueOfTypeId (filterTypes, typeId);
    }   // OFF and unknown ids: 7

    // fx: the kit's effects object, not owned (may be null); trackIndex 12.
    MasterAnalogEnvelopePanel (PanelContextIfc& context, MachineDataObject* fx, int trackIndex);
    ~MasterAnalogEnvelopePanel() override;

    // In this order: attack, decay, sustain, release, envelope reset,
    // resonance, frequency, envelope depth, filter type, envelope delay.
    void setParameterIds (const std::array<juce::Identifier, 10>& ids);

    corvanel::MasterFilterComponent& getDisplay()
    {
        return static_cast<corvanel::MasterFilterComponent&> (getResponseDisplay());
    }
    const GlobalModeCaptions& getGlobalMode() const { return *globalMode; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int upperHalfHeight() const { return juce::jmin (getHeight(), FilterEnvelopeRow::upperHalfHeight (getHeight())); }

    std::optional<GlobalModeCaptions> globalMode;
};

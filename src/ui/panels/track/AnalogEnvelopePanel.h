#pragma once

#include "ui/panels/track/AnalogFilterPanel.h"
#include "ui/widgets/graphs/MultimodeFilterComponent.h"

#include <array>

// The "ANALOG MULTI-MODE FILTER" section of T9 to T12: above, the analog
// multi-mode filter (eight types, cutoff, resonance and envelope depth, with
// a response display whose point drags cutoff and resonance); below, the
// filter envelope row. Value boxes follow device values also while dragged;
// no timer runs. Message thread only.
class AnalogEnvelopePanel : public AnalogFilterPanel
{
public:
    // The selector's type ids, in button order; a type value n (0..7) is the id at n.
    static constexpr TypeTable filterTypes { 0, 2, 4, 5, 9, 6, 10, 7 };
    static constexpr int offType = 7;
    // Type value n -> type id; any n outside 0..7 shows OFF.
    static int typeIdOfValue (int n) { return AnalogFilterPanel::typeIdOfValue (filterTypes, n); }
    // Type id -> type value; OFF and unknown ids give 7.
    static int valueOfTypeId (int typeId) { return AnalogFilterPanel::valueOfTypeId (filterTypes, typeId); }

    // sound: the track's sound, not owned (may be null); trackIndex 8..11.
    AnalogEnvelopePanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex);

    // In this order: attack, decay, sustain, release, resonance, frequency,
    // envelope depth, analog filter type, envelope delay, envelope reset.
    // Watches them (all reported on the next poll) and sets the defaults.
    void setParameterIds (const std::array<juce::Identifier, 10>& ids);

    corvanel::MultimodeFilterComponent& getDisplay()
    {
        return static_cast<corvanel::MultimodeFilterComponent&> (getResponseDisplay());
    }

    void paint (juce::Graphics& g) override;
    void resized() override;
};

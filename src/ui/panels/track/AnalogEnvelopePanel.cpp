/*
 * Supplies the fixed texts, type table and flags for the shared analog filter panel, maps the
 * caller's parameter order to roles, and draws and lays out the filter above its envelope row.
 */
#include "ui/panels/track/AnalogEnvelopePanel.h"

namespace
{
const FilterEnvelopeRow::Config analogEnvelope {
    "Filter envelope", "Sets the filter envelope sustain level.", 127, "", 36, 96, 52,
};
// The base keeps a reference to this and this one refers to analogEnvelope, so both need static
// lifetime.
const AnalogFilterPanel::Config analogFilter {
    analogEnvelope,
    AnalogEnvelopePanel::filterTypes,
    "Click and drag to change cutoff frequency and resonance of the multimode filter.",
    true,
    false,
};
}   // namespace

// The display type passed here is what makes the static_cast in getDisplay() valid.
AnalogEnvelopePanel::AnalogEnvelopePanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex)
    : AnalogFilterPanel (context, sound, trackIndex, analogFilter,
                         std::make_unique<corvanel::MultimodeFilterComponent>())
{
}

void AnalogEnvelopePanel::setParameterIds (const std::array<juce::Identifier, 10>& ids)
{
    // Reorders by role: reset is last in the caller's list but fifth in Ids. All are the same
    // type, so a swap would still compile.
    bindParameters ({ ids[0], ids[1], ids[2], ids[3], ids[9], ids[4], ids[5], ids[6], ids[7], ids[8] });
    watch ({ ids.begin(), ids.end() });
    applyDefaults();
    start (false);
}

void AnalogEnvelopePanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = FilterEnvelopeRow::upperHalfHeight (getHeight());
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    g.fillRect (8, 8, w - 16, h - 12);
    // Measured from the bottom edge, so it ends 8 pixels above it.
    g.fillRect (8, getHeight() - h + 4, w - 16, h - 12);
}

void AnalogEnvelopePanel::resized()
{
    const int w = getWidth();
    const int fullHeight = getHeight();
    const int h = FilterEnvelopeRow::upperHalfHeight (fullHeight);
    getTitle().setBounds (8, 8, w - 16, 20);
    getTypeSelector().setBounds (8, 36, w - 16, 12);
    getDisplay().setBounds (16, 56, w - 32, juce::jmax (0, h - 120));

    // Three columns of 68 make 204, centred: a width of 220 starts them at 8, 76 and 144.
    const int x0 = (w - 204) / 2;
    const auto all = columns();
    for (int i = 0; i < 3; ++i)
    {
        const int x = x0 + 68 * i;
        FilterPanelParts::placeColumn (all[(size_t) i], x, 68, h - 56, x + 9, 50, h - 20);
    }
    getEnvelope().setBounds (0, fullHeight - h, w, h);
}

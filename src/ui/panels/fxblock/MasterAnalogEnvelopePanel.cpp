/*
 * Sets up the effects block's filter section from constant tables and lays it out in an upper
 * filter part and a lower envelope part of equal height. The constructor hands the tables and the
 * display to the base panel, then collects the captions for the global-mode look. Parameters are
 * attached separately by setParameterIds, which also starts the panel. paint() and resized() share
 * upperHalfHeight(), so the boxes and the widgets on them move together.
 */
#include "ui/panels/fxblock/MasterAnalogEnvelopePanel.h"

namespace
{
// Reset, delay, attack, decay with "Inf", sustain, release with "Inf"; two dashes.
const FilterEnvelopeRow::BottomRow masterBottomRow {
    { { 40, 36, 40, 36, 46 },
      { 76, 36, 76, 36, 82 },
      { 112, 36, 117, 26, 118 },
      { 168, 36, 168, 36, 174 },
      { 200, 44, 209, 26, 210 } },
    { { 148, 20, 150 }, { 240, 20, 242 }, { 12, 28, 18 } },
    2,
    8,
};
const FilterEnvelopeRow::Config masterEnvelope {
    "Filter envelope", "Sets the filter envelope sustain level.", 127, "", 36, 96, 52, &masterBottomRow,
};
// Each table builds on the one before it, so the definitions have to stay in this order: objects
// in one file are initialised from top to bottom.
const AnalogFilterPanel::Config masterFilter {
    masterEnvelope,
    MasterAnalogEnvelopePanel::filterTypes,
    "Click and drag to change cutoff frequency and resonance of the multi-mode filter.",
    false,
    true,
};
}   // namespace

MasterAnalogEnvelopePanel::MasterAnalogEnvelopePanel (PanelContextIfc& context, MachineDataObject* fx, int trackIndex)
    : AnalogFilterPanel (context, fx, trackIndex, masterFilter, std::make_unique<corvanel::MasterFilterComponent>())
{
    using Row = FilterEnvelopeRow;
    auto& row = getEnvelope();
    // These captions belong to the base panel and its envelope row, so they can be collected only
    // after the base is built.
    globalMode.emplace (context, globalModeBit,
                        std::vector<SmallLabel*> {
                            &row.getCaption (Row::attack), &row.getCaption (Row::decay), &row.getCaption (Row::sustain),
                            &row.getCaption (Row::release), &getFrequencyCaption(), &getResonanceCaption(),
                            &getDepthCaption(), &row.getCaption (Row::delay), &row.getInfiniteCaption (Row::decay),
                            &row.getInfiniteCaption (Row::release), &row.getCaption (Row::reset) });
}

MasterAnalogEnvelopePanel::~MasterAnalogEnvelopePanel() = default;

void MasterAnalogEnvelopePanel::setParameterIds (const std::array<juce::Identifier, 10>& ids)
{
    // Binding comes first because applyDefaults() walks the bindings and start() runs the fade
    // timer only if there are some.
    bindParameters ({ ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7], ids[8], ids[9] });
    watch ({ ids.begin(), ids.end() });
    applyDefaults();
    start();
}

void MasterAnalogEnvelopePanel::paint (juce::Graphics& g)
{
    const int w = juce::jmax (0, getWidth() - 16);
    const int h = upperHalfHeight();
    g.setColour (FilterEnvelopeRow::boxColour (hue));
    g.fillRect (8, 8, w, juce::jmax (0, h - 12));
    // With a height of 400 and h at 200, the upper box covers y 8 to 196 and this one 204 to 392,
    // leaving an 8-pixel gap.
    g.fillRect (8, getHeight() - h + 4, w, juce::jmax (0, h - 16) + 4);
}

void MasterAnalogEnvelopePanel::resized()
{
    const int w = getWidth();
    const int h = upperHalfHeight();
    getTitle().setBounds (8, 8, juce::jmax (0, w - 16), 20);
    getTypeSelector().setBounds (8, 36, juce::jmax (0, w - 16), 12);
    // Ends at h - 64, 8 pixels above the columns that start at y0.
    getDisplay().setBounds (16, 56, juce::jmax (0, w - 32), juce::jmax (0, h - 120));

    // Centres three 68-pixel columns: a width of 300 gives x0 = 48 and leaves 48 pixels on the
    // right.
    const int x0 = 8 + (w - 16 - 204) / 2;
    const int y0 = h - 56;
    const auto all = columns();
    for (int i = 0; i < 3; ++i)
    {
        const int x = x0 + 68 * i;
        // Only the last column narrows, once the width drops below 220; at 190 it is 58 wide.
        const int d = i < 2 ? 68 : juce::jmin (68, (w - 16) / 3);
        FilterPanelParts::placeColumn (all[(size_t) i], x, d, y0, x + (d - 50) / 2, 50, y0 + 36);
    }
    getEnvelope().setBounds (0, getHeight() - h, w, h);
}

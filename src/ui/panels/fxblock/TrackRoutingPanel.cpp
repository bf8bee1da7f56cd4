/*
 * Shows sixteen positions in two rows of eight around a painted arrow bar. One static table drives
 * the construction: each entry's kind picks the model object a button watches, and its position
 * picks the place on screen. After that the buttons look after their own values, and the panel
 * only paints the bar and lays them out.
 */
#include "ui/panels/fxblock/TrackRoutingPanel.h"

#include "model/Kit.h"
#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/panels/fxblock/TrackRoutingButton.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 background = 0xff1e1e1e;
constexpr juce::uint32 bar = 0xff8c4e4f;
constexpr juce::uint32 barText = 0xfff0f0f0;
constexpr int rowWidth = 370;
constexpr int buttonWidth = 34;
constexpr int buttonHeight = 52;
constexpr int buttonGap = 12;
constexpr int perRow = 8;

std::array<TrackRoutingPanel::RoutingEntry, TrackRoutingPanel::numEntries> makeEntries()
{
    std::array<TrackRoutingPanel::RoutingEntry, TrackRoutingPanel::numEntries> table;
    // Fills positions 0 to 11, so the number of tracks must stay 12 for the fixed entries below to
    // follow on. The index equals the position except in the empty cell.
    for (int t = 0; t < Vantu::Kit::numTracks; ++t)
        table[static_cast<std::size_t> (t)] = { "T" + juce::String (t + 1), t, Sound_AmpPrePost, 1 };
    table[12] = { {}, -1, {}, 0 };
    table[13] = { "DEL", 13, FX_DelayPrePost, 2 };
    table[14] = { "REV", 14, FX_ReverbPrePost, 2 };
    table[15] = { "IN", 15, FX_ExtInPrePost, 2 };
    return table;
}
}   // namespace

const std::array<TrackRoutingPanel::RoutingEntry, TrackRoutingPanel::numEntries>& TrackRoutingPanel::entries()
{
    // Built once, on the first call; later calls return the same table, so references to it stay
    // valid.
    static const auto table = makeEntries();
    return table;
}

TrackRoutingPanel::TrackRoutingPanel (PanelContextIfc& context)
{
    auto& kit = context.getKit();
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& entry = entries()[i];
        // The empty cell has to be caught before the kind is looked at, since its kind of 0 would
        // otherwise fall through to the effects branch.
        if (entry.index < 0)
            buttons[i] = std::make_unique<EmptyRoutingButton>();
        else if (entry.kind == 1)
            buttons[i] = std::make_unique<TrackRoutingButton<Vantu::Sound>> (
                entry.index, entry.name, context, kit.getSound (entry.index), entry.routingId, Sound_MachineType);
        else
            buttons[i] = std::make_unique<TrackRoutingButton<Vantu::Fx>> (entry.index, entry.name, context,
                                                                          &kit.getFx(), entry.routingId, FX_None);
        addAndMakeVisible (*buttons[i]);
    }
}

TrackRoutingPanel::~TrackRoutingPanel() = default;

void TrackRoutingPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (juce::Colour (background));
    g.fillRect (8, 8, std::max (w - 16, 0), std::max (h - 16, 0));

    const float bx = (float) ((w - 369) / 2);
    const float by = (float) ((h - 19) / 2);
    g.setColour (juce::Colour (bar));
    g.fillRect (bx, by, 369.0f, 19.0f);

    // The arrow's point at the right and its notch at the left.
    juce::Path cuts;
    // The bar is drawn as a full rectangle and its ends are then covered in the background colour,
    // 8 pixels deep. The label's width of 353 is 369 less both ends.
    cuts.addTriangle (bx + 361.0f, by, bx + 369.0f, by, bx + 369.0f, by + 9.5f);
    cuts.addTriangle (bx + 361.0f, by + 19.0f, bx + 369.0f, by + 19.0f, bx + 369.0f, by + 9.5f);
    cuts.addTriangle (bx, by, bx + 8.0f, by + 9.5f, bx, by + 19.0f);
    g.setColour (juce::Colour (background));
    g.fillPath (cuts);

    g.setColour (juce::Colour (barText));
    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text65, 10.0f));
    g.drawText ("ANALOG FX BLOCK", juce::Rectangle<float> (bx + 8.0f, by, 353.0f, 19.0f), juce::Justification::centred,
                true);
}

void TrackRoutingPanel::resized()
{
    // For a panel 148 high, y0 is 8: the rows cover 4 to 56 and 92 to 144, and the bar lies
    // between them at 64 to 83.
    const int x0 = (getWidth() - rowWidth) / 2 + 4;
    const int y0 = (getHeight() - 132) / 2;
    for (int row = 0; row < 2; ++row)
    {
        int rest = rowWidth;
        int x = x0;
        for (int k = 0; k < perRow; ++k)
        {
            // Widths and gaps are taken from what is left of the row, so it cannot grow past 370.
            // Eight buttons with their gaps need 8 × 46 = 368, so at these sizes nothing is
            // shortened.
            const int w = std::min (rest, buttonWidth);
            rest -= w;
            buttons[static_cast<std::size_t> (row * perRow + k)]->setBounds (x, row == 0 ? y0 - 4 : y0 + 84, w,
                                                                             buttonHeight);
            const int gap = std::min (rest, buttonGap);
            rest -= gap;
            x += w + gap;
        }
    }
}

#pragma once

#include "ui/panels/engine/ParameterPanel.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/sliders/TextBoxSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the track filter panels' upper halves share: the value-box columns
// (caption, box and value bar, the help text as the box's tooltip), the help
// texts of resonance and envelope depth, the title's look, and what a message
// of the response display asks of the panel. Message thread only.
namespace FilterPanelParts
{
extern const char* const resonanceHelp;
extern const char* const depthHelp;

struct Column
{
    TextBoxSlider& box;
    SmallLabel& caption;
    ModulationSlider& bar;
    const char* help;
};

// Adds the column's caption (centred at the top), box and bar to the panel;
// the box reports to the listener.
void addColumn (juce::Component& panel, const Column& column, juce::Slider::Listener& listener);

// Places a column: caption 12 high at y, box 28 high below it, bar 8 high at barY.
void placeColumn (const Column& column, int x, int width, int y, int barX, int barWidth, int barY);

// A title in the filter hue's bright shade, centred at the bottom, added to the panel.
void addTitle (juce::Component& panel, SmallLabel& title);

// A message of the panel's response display (corvanel::FilterResponseDisplay):
// the point let go shows the model's frequency and resonance (nothing is
// written); a move calls what writes the one it moved, the cutoff or the
// level (resonance, or the equaliser's gain).
void takeDisplayMessage (ParameterPanel& panel, const juce::String& message, const juce::Identifier& frequencyId,
                         const juce::Identifier& resonanceId, const std::function<void()>& writeCutoff,
                         const std::function<void()>& writeLevel);
}   // namespace FilterPanelParts

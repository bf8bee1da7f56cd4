/*
 * These free functions build and lay out a panel's value-box columns and turn messages of the
 * response display into a model refresh or a parameter write. The widgets stay with the caller,
 * since Column holds only references; addColumn makes them children of the panel and placeColumn
 * sets nothing but bounds.
 */
#include "ui/panels/track/FilterPanelParts.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/widgets/graphs/FilterResponseDisplay.h"

namespace FilterPanelParts
{
const char* const resonanceHelp = "Sets the filter resonance. Resonance produces a peak in the spectrum at the cutoff "
                                  "frequency. The bandstop filter mode produces a notch.";
const char* const depthHelp = "Sets the amount of cutoff frequency modulation from the filter envelope. The knob is "
                              "bipolar and allows both negative and positive modulation depth.";

void addColumn (juce::Component& panel, const Column& column, juce::Slider::Listener& listener)
{
    column.box.setTooltip (juce::translate (column.help));
    // The box keeps a bare pointer, so the listener must outlive the box or be removed from it
    // first.
    column.box.addListener (&listener);
    panel.addAndMakeVisible (column.box);
    panel.addAndMakeVisible (column.bar);
    column.caption.setJustificationType (juce::Justification::centredTop);
    panel.addAndMakeVisible (column.caption);
}

void placeColumn (const Column& column, int x, int width, int y, int barX, int barWidth, int barY)
{
    column.caption.setBounds (x, y, width, 12);
    // With y = 10 the caption covers 10 to 22 and the box 22 to 50; barY is independent of both.
    column.box.setBounds (x, y + 12, width, 28);
    column.bar.setBounds (barX, barY, barWidth, 8);
}

void addTitle (juce::Component& panel, SmallLabel& title)
{
    title.setJustificationType (juce::Justification::centredBottom);
    title.setColour (CorvanelColourIds::smallLabelText, HuePalette::shades (11).bright);
    panel.addAndMakeVisible (title);
}

void takeDisplayMessage (ParameterPanel& panel, const juce::String& message, const juce::Identifier& frequencyId,
                         const juce::Identifier& resonanceId, const std::function<void()>& writeCutoff,
                         const std::function<void()>& writeLevel)
{
    using Display = corvanel::FilterResponseDisplay;
    // A message other than the three tested here has no effect. Both callbacks must hold a target,
    // because calling an empty std::function throws.
    if (message == Display::letGoMessage)
    {
        panel.showModelValue (frequencyId);
        panel.showModelValue (resonanceId);
    }
    else if (message == Display::cutoffMovedMessage)
    {
        writeCutoff();
    }
    else if (message == Display::levelMovedMessage)
    {
        writeLevel();
    }
}
}   // namespace FilterPanelParts

/*
 * Draws both signal routes dim, strokes the active one again in the bright shade and puts the FX
 * box on top. The toggle state picks the bright route and the label's colour. The geometry is
 * worked out from origin() at each paint, so a resize leaves nothing stale.
 */
#include "ui/panels/amp/FxToggleButton.h"

#include "ui/lookandfeel/CorvanelFonts.h"

namespace
{
juce::Colour over (juce::uint32 colour, juce::uint8 alpha)
{
    // The background is opaque, so the mix is too, and crossing strokes do not add up. Alpha 0x55
    // is one third: the red channel goes from 30 towards 213 and lands near 91.
    return juce::Colour (FxToggleButton::background).overlaidWith (juce::Colour (colour).withAlpha (alpha));
}

// Both routes share their ends at o.y + 15 and differ only in peakY.
juce::Path line (juce::Point<float> o, float peakY)
{
    juce::Path path;
    path.startNewSubPath (o.x, o.y + 15.0f);
    path.lineTo (o.x + 8.0f, o.y + 15.0f);
    path.lineTo (o.x + 8.0f, peakY);
    path.lineTo (o.x + 32.0f, peakY);
    path.lineTo (o.x + 32.0f, o.y + 15.0f);
    path.lineTo (o.x + 40.0f, o.y + 15.0f);
    return path;
}
}   // namespace

FxToggleButton::FxToggleButton() : juce::Button ("Fx Toggle")
{
    setClickingTogglesState (false);
}

juce::Colour FxToggleButton::dimRed()
{
    return over (red, 0x55);
}
juce::Colour FxToggleButton::brightRed()
{
    return over (red, 0x99);
}
juce::Colour FxToggleButton::grey()
{
    return over (text, 0x55);
}

juce::Point<float> FxToggleButton::origin() const
{
    return { (float) (getWidth() - 40) / 2.0f, (float) (getHeight() - 30) / 2.0f };
}

juce::Path FxToggleButton::upperPath() const
{
    const auto o = origin();
    return line (o, o.y);
}

juce::Path FxToggleButton::lowerPath() const
{
    const auto o = origin();
    return line (o, o.y + 30.0f);
}

void FxToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.fillAll (juce::Colour (background));

    const bool on = getToggleState();
    const juce::PathStrokeType stroke (2.0f);
    g.setColour (dimRed());
    g.strokePath (upperPath(), stroke);
    g.strokePath (lowerPath(), stroke);
    g.setColour (brightRed());
    // Has to follow the dim strokes, which would otherwise cover the shared ends.
    g.strokePath (on ? upperPath() : lowerPath(), stroke);

    const auto o = origin();
    // Still in bright red. The box starts 7 above the symbol, so it needs a button at least 44
    // high: (44 - 30) / 2 = 7.
    g.fillRect (juce::Rectangle<float> (o.x + 13.0f, o.y - 7.0f, 14.0f, 12.0f));
    g.setColour (on ? juce::Colour (text) : grey());
    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text75, 8.0f));
    g.drawText ("FX", juce::Rectangle<float> (o.x + 13.0f, o.y - 5.0f, 14.0f, 8.0f), juce::Justification::centred,
                true);
}

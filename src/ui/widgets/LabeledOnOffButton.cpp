/*
 * Draws a two-position switch from geometry worked out from the current bounds: getTrackBounds
 * places the track, getLitBounds picks one half of it by toggle state, and paintButton fills the
 * two in that order. Presses and releases of the right button are dropped before the framework's
 * button sees them. While on, the switch takes its colours from the hue; while off, from colour
 * ids.
 */
#include "ui/widgets/LabeledOnOffButton.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

#include <cmath>

namespace
{
constexpr int trackLength = 24;
constexpr int trackThickness = 9;
constexpr int litLength = 12;

// Start of the track along one side: flush with the far end, or centred (and
// sticking out on both sides) when the side is shorter than the track.
int trackStart (int side)
{
    // Side 60 gives 36, so the track covers 36 to 60; side 20 gives -2, two pixels beyond each
    // end.
    return side >= trackLength ? side - trackLength : (side - trackLength) / 2;
}

juce::Colour withAlphaFactor (juce::Colour colour, float factor)
{
    // The limit keeps a factor above 1 from wrapping round in the 8-bit cast. An opaque colour at
    // factor 0.5 gets alpha 128.
    const auto alpha = juce::jmin (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * factor));
    return colour.withAlpha (static_cast<juce::uint8> (alpha));
}
}   // namespace

LabeledOnOffButton::LabeledOnOffButton() : LabeledOnOffButton ("LabeledOnOffButton")
{
}

LabeledOnOffButton::LabeledOnOffButton (const juce::String& name) : juce::Button (name)
{
    setOpaque (true);
    setClickingTogglesState (true);
    // Set on the button itself, so it takes precedence over the look and feel's colour for this
    // id.
    setColour (CorvanelColourIds::onOffBackground, juce::Colour (0xFF1E1E1E));
}

void LabeledOnOffButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        juce::Button::mouseDown (e);
}

void LabeledOnOffButton::mouseUp (const juce::MouseEvent& e)
{
    // The framework's button completes a click on release by default, so the release needs the
    // same test as the press.
    if (! e.mods.isRightButtonDown())
        juce::Button::mouseUp (e);
}

void LabeledOnOffButton::colourChanged()
{
    repaint();
}

juce::Rectangle<int> LabeledOnOffButton::getTrackBounds() const
{
    if (vertical)
        return { (getWidth() - trackThickness) / 2, trackStart (getHeight()), trackThickness, trackLength };

    // A 100 x 20 button gives a track at (76, 5), 24 x 9, touching the right edge.
    return { trackStart (getWidth()), (getHeight() - trackThickness) / 2, trackLength, trackThickness };
}

juce::Rectangle<int> LabeledOnOffButton::getLitBounds() const
{
    const auto track = getTrackBounds();
    const auto on = getToggleState();

    // The offset is reversed between the two layouts: y grows downwards, so "on" at the top means
    // no offset, while "on" at the right means 12. With the track at x = 76, the lit half starts
    // at 88 when on and at 76 when off.
    if (vertical)
        return { track.getX(), track.getY() + (on ? 0 : litLength), trackThickness, litLength };

    return { track.getX() + (on ? litLength : 0), track.getY(), litLength, trackThickness };
}

void LabeledOnOffButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* lf = findLookAndFeelCorvanel (*this);
    if (lf == nullptr)
        return;

    using namespace CorvanelColourIds;
    const auto& shades = HuePalette::shades (hue);
    const auto on = getToggleState();
    // Fades the track and its lit half while disabled; the caption keeps its full colour.
    const auto k = isEnabled() ? 1.0f : 0.5f;

    g.fillAll (findColour (onOffBackground));

    g.setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));
    g.setColour (findColour (onOffCaption));
    g.drawText (getButtonText(), getLocalBounds(),
                vertical ? juce::Justification::centredTop : juce::Justification::centredLeft, true);

    g.setColour (withAlphaFactor (on ? shades.dark : findColour (onOffTrackWhileOff), k));
    g.fillRect (getTrackBounds());

    juce::Colour lit;
    if (on)
    {
        lit = shades.bright;
    }
    else
    {
        // While off, each channel is cut to about five sevenths with the fraction dropped, so 200
        // becomes 142; the alpha is kept.
        const auto base = findColour (onOffLitWhileOff);
        const auto scaled = [] (juce::uint8 channel) {
            return static_cast<juce::uint8> (static_cast<float> (channel) * 0.714286f);
        };
        lit = juce::Colour (scaled (base.getRed()), scaled (base.getGreen()), scaled (base.getBlue()), base.getAlpha());
    }

    g.setColour (withAlphaFactor (lit, k));
    // Filled after the track, since it covers half of it.
    g.fillRect (getLitBounds());
}

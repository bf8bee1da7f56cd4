/*
 * Draws glyph buttons whose font is made afresh at each paint: the bounds give a size, the font
 * maker turns it into a font, and the look and feel draws the glyph with the colour ids picked
 * here. The colourful variant reuses that path, but fills its hue's darkest shade underneath first
 * and picks its colours by toggle state alone.
 */
#include "ui/widgets/FontButton.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"

FontButton::FontButton (const juce::String& glyphText, FontMaker maker)
    : juce::TextButton ("FontAwesome", glyphText), fontMaker (std::move (maker))
{
    // The base constructor takes a name, which it also shows as the text, and a tooltip; the glyph
    // therefore has to be set as the text here.
    setButtonText (glyphText);
    setOpaque (true);
}

void FontButton::internalClickCallback (const juce::ModifierKeys& mods)
{
    // The right mouse button never changes a control; the owning panel still
    // sees the mouse-down and opens its menu.
    if (mods.isRightButtonDown())
        return;
    juce::TextButton::internalClickCallback (mods);
}

int FontButton::getFontSizeToUse() const
{
    if (fixedFontSize >= 1)
        return fixedFontSize;

    // With margin 3 and bottomInset 2, a 30 x 24 button leaves 24 x 16 and so gets size 16. Bounds
    // smaller than the margins give 0, not a negative size.
    const auto fitWidth = juce::jmax (getWidth() - 2 * margin, 0);
    const auto fitHeight = juce::jmax (getHeight() - 2 * margin - bottomInset, 0);
    return juce::jmin (fitWidth, fitHeight);
}

juce::Font FontButton::makeFont() const
{
    return fontMaker != nullptr ? fontMaker (getFontSizeToUse()) : juce::Font();
}

FontButton::LookAndFeelMethods* FontButton::findDrawing()
{
    return dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel());
}

void FontButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto* lf = findDrawing();
    if (lf == nullptr)
        return;

    using namespace CorvanelColourIds;
    // A button held down already shows its "on" colours, before any toggle.
    const auto on = isDown || getToggleState();
    lf->drawFontButton (g, *this, makeFont(), justification, isHighlighted, isDown,
                        on ? fontButtonBackgroundOn : fontButtonBackgroundOff,
                        on ? fontButtonGlyphOn : fontButtonGlyphOff);
}

//==============================================================================
ColourfulFontButton::ColourfulFontButton (const juce::String& glyphText, FontMaker maker)
    : FontButton (glyphText, std::move (maker))
{
}

void ColourfulFontButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto* lf = findDrawing();
    if (lf == nullptr)
        return;

    using namespace CorvanelColourIds;
    // Used as an offset below, so each "on" id must directly follow its "off" id.
    const auto step = getToggleState() ? 1 : 0;

    g.fillAll (HuePalette::shades (hue).darkest);
    lf->drawFontButton (g, *this, makeFont(), justification, isHighlighted, isDown,
                        colourfulFontButtonBackgroundOff + step, colourfulFontButtonGlyphOff + step);
}

void ColourfulFontButton::setHue (int newHue)
{
    HasHue::setHue (newHue);

    if (findDrawing() == nullptr)
        return;

    using namespace CorvanelColourIds;
    // Transparent in both states, so that the shade filled in by paintButton shows through.
    setColour (colourfulFontButtonBackgroundOn, juce::Colours::transparentBlack);
    setColour (colourfulFontButtonBackgroundOff, juce::Colours::transparentBlack);
    setColour (colourfulFontButtonGlyphOff,
               HuePalette::shades (hue).bright.withAlpha (static_cast<juce::uint8> (0x57)));
}

/*
 * Paints three kinds of text button and derives their colours from a hue. setHue stores the hue
 * and writes colour overrides on the button itself, which the painting here reads back through
 * findColour. Those overrides are written only when findLookAndFeelCorvanel returns a look and
 * feel; a button given its hue before that keeps its earlier colours until setHue runs again.
 */
#include "ui/widgets/ActionButton.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

#include <cstdlib>

namespace
{
// 87 of 255, about a third opaque; used for the frame of an unlit FontActionButton and the unlit
// text of a ColorfulActionButton.
constexpr juce::uint8 dimmedAlpha = 0x57;

// Each of red, green and blue must differ by less than 32, and alpha is ignored: 0xF0 against 0xD1
// (31 apart) is close, 0xF0 against 0xD0 (32 apart) is not.
bool isCloseTo (juce::Colour a, juce::Colour b)
{
    const auto near = [] (juce::uint8 x, juce::uint8 y) { return std::abs (int (x) - int (y)) < 0x20; };
    return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
}
}   // namespace

ActionButton::ActionButton (const juce::String& name, const juce::String& tooltip) : juce::TextButton (name, tooltip)
{
    setConnectedEdges (ConnectedOnLeft | ConnectedOnRight | ConnectedOnTop | ConnectedOnBottom);
    setComponentID ("Button");
    // JUCE does not paint what lies behind an opaque component, so painting has to cover the whole
    // bounds.
    setOpaque (true);
}

void ActionButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // Covers the bounds even when the look and feel does not implement LookAndFeelMethods and
    // nothing more is drawn.
    g.fillAll (juce::Colour (0xFF1E1E1E));

    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawActionButton (g, *this, hue, isHighlighted, isDown);
}

void ActionButton::setHue (int newHue)
{
    HasHue::setHue (newHue);

    auto* lf = findLookAndFeelCorvanel (*this);
    if (lf == nullptr)
        return;

    // A lit button's text takes the hue's bright shade, unless that shade is the
    // lit fill itself (the neutral greys): then the text keeps the table's dark
    // colour, or a lit button would show no label at all.
    const auto bright = HuePalette::shades (hue).bright;
    // Removing the override matters after an earlier hue has set one; findColour then falls back
    // to the look and feel's colour.
    if (isCloseTo (bright, findColour (CorvanelColourIds::actionButtonFillOn)))
        removeColour (CorvanelColourIds::actionButtonTextOn);
    else
        setColour (CorvanelColourIds::actionButtonTextOn, bright);
}

// The base callback both flips the toggle state and sends the click, so returning before it
// suppresses the two together.
void ActionButton::internalClickCallback (const juce::ModifierKeys& mods)
{
    // The right mouse button never changes a control.
    if (mods.isRightButtonDown())
        return;

    juce::TextButton::internalClickCallback (mods);
}

//==============================================================================
FontActionButton::FontActionButton (const juce::String& text) : ActionButton (text, {})
{
}

void FontActionButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    using namespace CorvanelColourIds;
    const auto w = getWidth();
    const auto h = getHeight();
    const juce::Rectangle<int> inner (1, 1, juce::jmax (w - 2, 0), juce::jmax (h - 2, 0));

    g.fillAll (juce::Colour (0xFF1E1E1E));

    auto* lf = findLookAndFeelCorvanel (*this);
    if (lf == nullptr)
        return;   // the palette and the shared drawing live in the program's look and feel

    // The lit state ignores highlight and press. The fill stops one pixel short of each edge,
    // leaving that ring to the frame.
    if (getToggleState())
    {
        g.setColour (findColour (actionButtonFillOn));
        g.fillRect (inner);
        g.setColour (findColour (actionButtonOutlineOn));
        g.drawRect (0, 0, w, h, 1);
    }
    else
    {
        // A press on an unlit button already takes the lit fill, and the text colour below follows
        // the same rule, so the label stays matched to its background.
        lf->fillButtonRect (g, inner, findColour (isDown ? actionButtonFillOn : actionButtonFillOff), isHighlighted,
                            isDown);
        g.setColour (HuePalette::shades (hue).bright.withAlpha (dimmedAlpha));
        g.drawRect (0, 0, w, h, 1);
    }

    auto textColour = findColour (getToggleState() || isDown ? actionButtonTextOn : actionButtonTextOff);
    if (! isEnabled())
        textColour = juce::Colour (0xFF808080);

    // The owner's font keeps its face, but whatever size it was given is replaced at each paint.
    font = font.withPointHeight (14.0f);

    // The insets are capped at 2 across and 4 down. A button 40 by 20 would get 6 down from its
    // height, is held to 4, and leaves the text 36 by 12.
    const auto dx = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2);
    const auto dy = juce::jmin (juce::roundToInt (static_cast<float> (h) * 0.3f), 4);

    g.setColour (textColour);
    g.setFont (font);
    // One line with a minimum horizontal scale of 1 means that a long text is cut short, not
    // squeezed.
    g.drawFittedText (getButtonText(), dx, dy, w - 2 * dx, h - 2 * dy, juce::Justification::centred, 1, 1.0f);
}

//==============================================================================
ColorfulActionButton::ColorfulActionButton (juce::String text, juce::String tooltip) : ActionButton (text, tooltip)
{
    setOpaque (true);
}

void ColorfulActionButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto* lf = findLookAndFeelCorvanel (*this);
    if (lf == nullptr)
        return;

    const auto font = lf->getTextButtonFont (*this, getHeight()).withPointHeight (10.0f);
    const auto colourId = getToggleState() ? CorvanelColourIds::actionButtonTextOn
                                           : CorvanelColourIds::actionButtonTextOff;

    g.fillAll (HuePalette::shades (hue).darkest);
    lf->drawButtonText (g, *this, font, findColour (colourId), isHighlighted, isDown, juce::Justification::centred);
}

void ColorfulActionButton::setHue (int newHue)
{
    // Bypasses ActionButton::setHue and its closeness test: the lit text below is the same
    // near-white for every hue, and only the unlit text follows the hue.
    HasHue::setHue (newHue);

    auto* lf = findLookAndFeelCorvanel (*this);
    if (lf == nullptr)
        return;

    using namespace CorvanelColourIds;
    // With these ids transparent, drawing that fills or frames through them leaves the background
    // from paintButton visible.
    for (auto id : { actionButtonFillOff, actionButtonFillOn, actionButtonFillThird, actionButtonOutlineOff,
                     actionButtonOutlineOn })
        setColour (id, juce::Colours::transparentBlack);

    setColour (actionButtonTextOff, HuePalette::shades (hue).bright.withAlpha (dimmedAlpha));
    setColour (actionButtonTextOn, juce::Colour (0xFFF0F0F0));
}

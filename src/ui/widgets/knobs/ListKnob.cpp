/*
 * Draws a knob whose positions are named by a callback instead of a number. The base value label
 * is hidden, but its bounds and font height still decide where and how large the text is painted.
 */
#include "ui/widgets/knobs/ListKnob.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

ListKnob::ListKnob (juce::String name, int maxIndex, TextFunction textFunctionToUse, IconFunction iconFunctionToUse)
    : UnidirectionalKnob (name),
      textFunction (std::move (textFunctionToUse)),
      iconFunction (std::move (iconFunctionToUse)),
      font (CorvanelFonts::atPoints ("Grotesk Text 55", 10.0f))
{
    jassert (textFunction != nullptr);
    // A negative maxIndex is treated as 0, leaving a single position.
    setRange (0.0, static_cast<double> (juce::jmax (0, maxIndex)), 1.0);
    hideValueLabel();
}

void ListKnob::setCompact (int shouldBeCompact)
{
    // The base runs first, because the font height is read from valueLabel afterwards.
    BaseKnob::setCompact (shouldBeCompact);
    font = font.withPointHeight (valueLabel->getFont().getHeightInPoints());
}

juce::String ListKnob::getShownText() const
{
    return textFunction != nullptr ? textFunction (getValue()) : juce::String();
}

void ListKnob::paint (juce::Graphics& g)
{
    drawKnob (g);
    g.setOrigin (0, 0);
    if (! isEnabled())
        return;

    const auto text = getShownText();
    const auto b = getValueLabelBounds();
    const int w = static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
    // Centres the text by its measured width; a text wider than the label area gets a smaller x
    // and overhangs both sides equally.
    const int x = b.getX() + (juce::jmax (0, b.getWidth()) - w) / 2;

    juce::Graphics::ScopedSaveState state (g);
    if (findLookAndFeelCorvanel (*this) != nullptr)
        g.setColour (findColour (juce::Label::textColourId));

    auto textBox = juce::Rectangle<int> (x, b.getY(), w, b.getHeight());
    if (iconFunction != nullptr)
    {
        // The text moves 5 px right and the icon starts 5 px left of x, so the pair stays centred.
        // The shift applies even when this position's icon is empty.
        textBox = textBox.translated (5, 0);
        auto icon = iconFunction (getValue());
        if (! icon.isEmpty())
        {
            const auto iconBox = juce::Rectangle<float> ((float) x - 5.0f, (float) b.getY(), 6.0f,
                                                         (float) b.getHeight());
            g.fillPath (icon, icon.getTransformToScaleToFit (iconBox, true));
        }
    }
    g.setFont (font);
    g.drawText (text, textBox, juce::Justification::centred, true);
}

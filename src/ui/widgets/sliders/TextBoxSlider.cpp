/*
 * Draws compact value controls: a number between brackets with an optional icon, and a dot on a
 * line. TextBoxSlider picks its text in getDisplayText and paints it, the high resolution variant
 * changes only the range and the number format, and ModulationSlider is a plain display that keeps
 * its own value and range. The setters here that change what is shown ask for a repaint
 * themselves.
 */
#include "ui/widgets/sliders/TextBoxSlider.h"

#include "ui/lookandfeel/HuePalette.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/FormatHighResValue256.h"

TextBoxSlider::TextBoxSlider (IconFunction iconFunctionToUse)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      iconFunction (std::move (iconFunctionToUse))
{
    setRange (0.0, 127.0, 1.0);
    setScrollWheelEnabled (false);
    setOpaque (true);
}

void TextBoxSlider::setDisabledText (juce::String text)
{
    disabledText = std::move (text);
    repaint();
}

bool TextBoxSlider::isShownEnabled() const
{
    auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

juce::String TextBoxSlider::getDisplayText()
{
    if (! isShownEnabled() && disabledText.isNotEmpty())
        return disabledText;
    auto text = getTextFromValue (getValue());
    // A range that goes below zero shows a sign on both sides: 5 becomes +5 and zero becomes +0,
    // while negative numbers get no prefix here.
    if (getMinimum() < 0.0 && getValue() >= 0.0)
        text = "+" + text;
    return text;
}

void TextBoxSlider::paint (juce::Graphics& g)
{
    auto* laf = findLookAndFeelCorvanel (*this);
    if (laf == nullptr)
        return;
    const auto& shades = HuePalette::shades (hue);
    g.fillAll (shades.darkest);

    const int b = getBoxWidth();
    const float x = (float) ((getWidth() - b) / 2);
    const float y = (float) ((getHeight() - 12) / 2);

    g.setColour (shades.dark);
    // Six lines form two square brackets, 12 pixels high with arms of 3 pixels, b pixels apart.
    g.drawLine (x - 0.5f, y, x + 3.0f, y, 1.0f);
    g.drawLine (x, y, x, y + 12.0f, 1.0f);
    g.drawLine (x - 0.5f, y + 12.0f, x + 3.0f, y + 12.0f, 1.0f);
    g.drawLine (x + (float) b + 0.5f, y, x + (float) b - 3.0f, y, 1.0f);
    g.drawLine (x + (float) b, y, x + (float) b, y + 12.0f, 1.0f);
    g.drawLine (x + (float) b + 0.5f, y + 12.0f, x + (float) b - 3.0f, y + 12.0f, 1.0f);

    g.setColour (isShownEnabled() ? shades.bright : shades.dark);

    const auto text = getDisplayText();
    const bool showsDisabledText = ! isShownEnabled() && disabledText.isNotEmpty();
    if (iconFunction == nullptr || showsDisabledText)
    {
        g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    // Icon and text are centred as one block, with 6 pixels added for the icon. With b at 60 and
    // text 20 pixels wide, w is 26; the icon starts at x + 16 and the text area at x + 24.
    const float w = g.getCurrentFont().getStringWidthFloat (text) + 6.0f;
    const float iconW = juce::jmin (w, 6.0f);
    auto icon = iconFunction (getValue());
    // An empty path has no size to scale from. The text keeps its place either way.
    if (! icon.isEmpty())
    {
        const juce::Rectangle<float> iconBox (((float) b - w) / 2.0f + x - 1.0f + (iconW - 6.0f) / 2.0f, y + 3.0f, 6.0f,
                                              6.0f);
        g.fillPath (icon, icon.getTransformToScaleToFit (iconBox, true));
    }
    g.drawText (text, juce::Rectangle<float> (((float) b - w) / 2.0f + x + 1.0f + iconW, y, w - iconW, 12.0f),
                juce::Justification::centred, true);
}

HighResultionTextBoxSlider::HighResultionTextBoxSlider()
{
    // Runs after the base constructor, so this range replaces 0 to 127; the top is 127 * 256.
    setRange (0.0, 32512.0, 1.0);
}

juce::String HighResultionTextBoxSlider::getTextFromValue (double value)
{
    return formatHighResValue256 (static_cast<int> (value));
}

//==============================================================================
ModulationSlider::ModulationSlider()
{
    setOpaque (true);
}

void ModulationSlider::setValue (double newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    repaint();
}

void ModulationSlider::setRange (double newMinimum, double newMaximum)
{
    maximum = newMaximum;
    // Keeps the minimum from passing the maximum: 10 and 5 are stored as 5 and 5. The value is not
    // adjusted to the new range.
    minimum = juce::jmin (newMinimum, newMaximum);
    repaint();
}

void ModulationSlider::paint (juce::Graphics& g)
{
    auto* laf = findLookAndFeelCorvanel (*this);
    if (laf == nullptr)
        return;
    const auto& shades = HuePalette::shades (hue);
    g.fillAll (shades.darkest);

    const float w = (float) getWidth();
    const float cy = (float) getHeight() / 2.0f;
    juce::Path line;
    line.startNewSubPath (2.0f, cy);
    line.lineTo (w - 2.0f, cy);
    g.setColour (shades.dark);
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const double span = maximum - minimum;
    // An empty range puts the dot at the left end instead of dividing by zero.
    const float proportion = span > 0.0 ? (float) ((value - minimum) / span) : 0.0f;
    // Values outside the range stop at the ends of the line. At a width of 104, the middle of the
    // range lands on 52. The inner jmax keeps the limits in order when the component is narrower
    // than 4 pixels.
    const float x = juce::jlimit (2.0f, juce::jmax (2.0f, w - 2.0f), proportion * (w - 4.0f) + 2.0f);
    g.setColour (dotColour);
    g.fillEllipse (x - 4.0f, cy - 4.0f, 8.0f, 8.0f);
    g.setColour (shades.dark);
    g.fillEllipse (x - 2.0f, cy - 2.0f, 4.0f, 4.0f);
}

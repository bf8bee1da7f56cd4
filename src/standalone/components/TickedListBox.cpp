/*
 * Turns clicks, double clicks and the return key into flipRow() calls and gives subclasses a
 * common way to draw a ticked row. The base list box starts without a model, so nothing asks a
 * half-built subclass for its rows.
 */
#include "standalone/components/TickedListBox.h"

TickedListBox::TickedListBox (const juce::String& emptyText) : juce::ListBox ({}, nullptr), emptyListText (emptyText)
{
    setOutlineThickness (1);
}

void TickedListBox::drawTickedRow (juce::Graphics& g, int width, int height, bool on, const juce::String& text,
                                   int textGap, int rightGap)
{
    // The box is placed back from the tick x and centred vertically: at a height of 24 and a tick
    // x of 24 it is 18 wide, from x 6 to 24, with 3 above and below.
    const int tickX = getTickX();
    const auto boxSize = static_cast<float> (height) * 0.75f;
    getLookAndFeel().drawTickBox (g, *this, static_cast<float> (tickX) - boxSize,
                                  (static_cast<float> (height) - boxSize) * 0.5f, boxSize, boxSize, on, true, true,
                                  false);

    g.setFont (static_cast<float> (height) * 0.6f);
    g.setColour (findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (on ? 1.0f : 0.6f));
    g.drawText (text, tickX + textGap, 0, width - tickX - rightGap, height, juce::Justification::centredLeft, true);
}

void TickedListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The list box has selected the row already.
    if (e.x < getTickX())
        flipRow (row);
}

void TickedListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipRow (row);
}

void TickedListBox::returnKeyPressed (int row)
{
    flipRow (row);
}

// Over the rows' viewport, which is opaque under an opaque list background.
void TickedListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    // The model is null until the subclass has called setModel(), and no text is drawn before
    // that.
    if (getModel() != nullptr && getModel()->getNumRows() == 0)
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (13.0f);
        g.drawText (emptyListText, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

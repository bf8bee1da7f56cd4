/*
 * Lays out the pool table above a strip holding the button, colours the table's scroll bar and
 * draws a rule over the finished table. A click on the button is forwarded to the table's
 * delete-key handler, so the panel holds no pool logic of its own.
 */
#include "ui/editor/browser/SoundSlotsPanel.h"

#include "ui/editor/browser/BrowserRule.h"

namespace
{
const juce::Colour poolColour (0xff285765);
}   // namespace

SoundSlotsPanel::SoundSlotsPanel (VantuAudioProcessor& processor) : table (processor)
{
    setHue (9);
    addAndMakeVisible (table);
    addAndMakeVisible (clearButton);
    clearButton.addListener (this);
    clearButton.setHue (6);
    clearButton.setTooltip ("Use to clear selected rows in sound slots list.");

    auto& scrollBar = table.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    scrollBar.setColour (juce::ScrollBar::thumbColourId, poolColour);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff24604e));
}

SoundSlotsPanel::~SoundSlotsPanel()
{
    clearButton.removeListener (this);
}

void SoundSlotsPanel::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
        table.deleteKeyPressed (0);
}

void SoundSlotsPanel::resized()
{
    // The strip takes at most 32 units of height and the button at most 80 of width: a 300 by 200
    // panel gives the table 168 units of height and the button 76 by 28 at (222, 170). In a panel
    // lower than 32 the table's height becomes 0, not negative.
    const int w = juce::jmax (getWidth(), 0);
    const int h = getHeight();
    const int b = juce::jmin (h, 32);
    const int bw = juce::jmin (w, 80);
    clearButton.setBounds (w - bw + 2, h - b + 2, juce::jmax (bw - 4, 0), juce::jmax (b - 4, 0));
    table.setBounds (0, 0, getWidth(), juce::jmax (h - b, 0));
}

void SoundSlotsPanel::paintOverChildren (juce::Graphics& g)
{
    g.setColour (poolColour);
    drawBrowserRule (g, getWidth(), table.getY() + 24);
}

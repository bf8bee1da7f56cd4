/*
 * Builds rows of glyph buttons of which at most one is on, and reports user clicks as change
 * messages. The base class does the shared work: a button's place in the vector is its selection
 * index, and the toggle states themselves are the only record of the selection. The two derived
 * selectors choose the glyphs in their constructors and lay the buttons out.
 */
#include "ui/panels/machines/controls/BassDrumWaveformSelectors.h"

#include "ui/lookandfeel/CorvanelFonts.h"

void BassDrumWaveformButtons::addGlyphButtons (const juce::StringArray& glyphs)
{
    for (const auto& glyph : glyphs)
    {
        auto button = std::make_unique<ColourfulFontButton> (glyph,
                                                             [] (int size) { return getFontCorvanel ((float) size); });
        addAndMakeVisible (*button);
        button->setClickingTogglesState (true);
        // JUCE applies a radio group among the children of one parent, so several selectors can
        // share the number 2. A click on the button that is already on leaves it on.
        button->setRadioGroupId (2);
        button->addListener (this);
        buttons.push_back (std::move (button));
    }
}

int BassDrumWaveformButtons::getSelectedIndex() const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState())
            return (int) i;
    return -1;
}

void BassDrumWaveformButtons::setSelectedIndex (int index)
{
    // Without notification buttonClicked does not run, so showing a device value is not reported
    // back as a user's change.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState ((int) i == index, juce::dontSendNotification);
}

void BassDrumWaveformButtons::buttonClicked (juce::Button* clicked)
{
    // The radio group reports the button it turns off as clicked too: one
    // message per user click, from the button that is now on.
    if (clicked->getToggleState())
        sendChangeMessage ({});
}

void BassDrumWaveformButtons::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    // The buttons cover much of the selector and are tooltip clients themselves, so each needs the
    // text for it to show over them.
    for (auto& button : buttons)
        button->setTooltip (text);
}

void BassDrumWaveformButtons::setHue (int newHue)
{
    HasHue::setHue (newHue);
    for (auto& button : buttons)
        button->setHue (newHue);
}

BassDrumSharpWaveformSelector::BassDrumSharpWaveformSelector()
{
    addGlyphButtons ({ "X", "S", "y", "q", "n" });
}

// At 100 by 60, rows are 30 high and start at 0 and 32. The step is 33 - 2 = 31, so buttons start
// at 0, 31 and 62 and are 29 wide.
void BassDrumSharpWaveformSelector::resized()
{
    const int width = getWidth(), height = getHeight();
    const int h = juce::roundToInt ((float) height * 0.5f);
    const int c = juce::roundToInt ((float) width * 0.333f) - 2;
    const int secondRow = juce::jmin (height, h) + juce::jmin (2, height - juce::jmin (height, h));

    auto layoutRow = [&] (size_t first, size_t end, int y) {
        int x = 0, free = width;
        for (size_t i = first; i < end && i < buttons.size(); ++i)
        {
            // The step is cut to the width still free, so buttons in a narrow selector shrink to
            // nothing instead of passing its right edge.
            const int s = juce::jmin (free, c);
            buttons[i]->setBounds (x, y, juce::jmax (0, s - 2), juce::jmax (0, h));
            x += s;
            free -= s;
        }
    };
    layoutRow (0, 3, 0);
    layoutRow (3, 5, secondRow);
}

BassDrumWaveformSelector::BassDrumWaveformSelector()
{
    addGlyphButtons ({ "X", "S", "y" });
    addAndMakeVisible (caption);
    caption.setJustificationType (juce::Justification::centredTop);
}

// At 100 by 54 the caption takes 20, and the 24-pixel buttons are centred in the other 34, at y
// 25. The step is 31 plus a gap of 2, giving x 0, 33 and 66.
void BassDrumWaveformSelector::resized()
{
    const int width = getWidth(), height = getHeight();
    const int top = juce::jmin (height, 20);
    caption.setBounds (0, 2, width, top);
    const int y = top + (height - top - 24) / 2;
    const int step = juce::roundToInt ((float) width * 0.33f) - 2;
    int x = 0, free = width;
    for (auto& button : buttons)
    {
        const int s = juce::jmin (free, step);
        button->setBounds (x, y, s, 24);
        x += s;
        free -= s;
        const int gapWidth = juce::jmin (2, free);
        x += gapWidth;
        free -= gapWidth;
    }
}

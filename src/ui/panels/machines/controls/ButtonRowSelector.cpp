/*
 * Keeps the lit button of a row in step with selectedIndex. Device values enter through
 * setSelectedIndex and user clicks through buttonClicked; both turn the old button off through
 * setLit before storing the new index, but only a click sends a change message.
 */
#include "ui/panels/machines/controls/ButtonRowSelector.h"

#include <algorithm>
#include <cmath>

ButtonRowSelector::ButtonRowSelector (std::vector<std::unique_ptr<ActionButton>> buttonsToUse, int highestIndexToUse)
    : buttons (std::move (buttonsToUse)), highestIndex (highestIndexToUse)
{
    for (auto& button : buttons)
        addAndMakeVisible (*button);
    for (auto& button : buttons)
    {
        button->addListener (this);
        button->setRadioGroupId (1);
    }
    setLit (0, true);
}

ButtonRowSelector::~ButtonRowSelector()
{
    for (auto& button : buttons)
        button->removeListener (this);
}

void ButtonRowSelector::setLit (int index, bool on)
{
    // Indices outside the row are ignored, which lets selectedIndex be -1 or lie past the last
    // button.
    if (index >= 0 && index < getNumButtons())
        buttons[static_cast<size_t> (index)]->setToggleState (on, juce::dontSendNotification);
}

void ButtonRowSelector::setSelectedIndex (int index)
{
    setLit (selectedIndex, false);
    // std::clamp requires highestIndex to be at least 0. With three buttons and a highest index of
    // 5, index 4 is stored as 4 and no button is lit.
    selectedIndex = std::clamp (index, 0, highestIndex);
    setLit (selectedIndex, true);
    repaint();
}

void ButtonRowSelector::buttonClicked (juce::Button* clicked)
{
    setLit (selectedIndex, false);
    clicked->setToggleState (true, juce::dontSendNotification);
    const auto found = std::find_if (buttons.begin(), buttons.end(),
                                     [clicked] (const auto& b) { return b.get() == clicked; });
    // Stored before the message goes out, so a listener that reads selectedIndex finds the new
    // position.
    selectedIndex = found == buttons.end() ? -1 : static_cast<int> (found - buttons.begin());
    sendChangeMessage ({});
}

void ButtonRowSelector::resized()
{
    if (buttons.empty())
        return;
    // std::lrint rounds a half to the even neighbour.
    const int cell = static_cast<int> (std::lrint (getWidth() / static_cast<double> (buttons.size())));
    const int height = std::max (std::min (getHeight(), 30) - 2, 0);
    int x = 0;
    for (auto& button : buttons)
    {
        // The last button takes what is left: width 101 with three buttons gives cells of 34, 34
        // and 33.
        const int w = std::min (getWidth() - x, cell);
        button->setBounds (x + 1, 1, std::max (w - 2, 0), height);
        x += w;
    }
}

void ButtonRowSelector::setHue (int newHue)
{
    HasHue::setHue (newHue);
    for (auto& button : buttons)
        button->setHue (newHue);
}

void ButtonRowSelector::setTooltip (const juce::String& text)
{
    juce::SettableTooltipClient::setTooltip (text);
    for (auto& button : buttons)
        button->setTooltip (text);
}

/*
 * Checks the two bass drum waveform selectors on their own, without a machine panel: no selection
 * at first, a silent selection from code against a click that sends a change, the tooltip handed
 * to the buttons, and the layout.
 */
#include "../../ChangeCounter.h"
#include "../../UiTestSupport.h"

#include "ui/panels/machines/controls/BassDrumWaveformSelectors.h"

namespace
{
using uitest::ChangeCounter;

// Runs the message loop for 30 ms, because triggerClick and change messages are delivered later
// and not within the call.
void deliver()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

class BassDrumWaveformSelectorsTest : public uitest::LookAndFeelTest
{
};

TEST_F (BassDrumWaveformSelectorsTest, SelectionTooltipAndLayout)
{
    BassDrumSharpWaveformSelector sharp;
    BassDrumWaveformSelector plain;
    ChangeCounter sharpCounter (sharp);
    EXPECT_EQ (sharp.getSelectedIndex(), -1);
    EXPECT_EQ (plain.getSelectedIndex(), -1);
    EXPECT_EQ (plain.caption.getText(), "Waveform");

    sharp.setSelectedIndex (3);
    deliver();
    EXPECT_EQ (sharp.getSelectedIndex(), 3);
    EXPECT_EQ (sharpCounter.count, 0);

    sharp.buttons[1]->triggerClick();
    deliver();
    EXPECT_EQ (sharp.getSelectedIndex(), 1);
    EXPECT_GE (sharpCounter.count, 1);

    plain.setTooltip ("Waveform of the oscillator.");
    EXPECT_EQ (plain.buttons[2]->getTooltip(), "Waveform of the oscillator.");

    plain.setBounds (0, 0, 100, 60);
    EXPECT_EQ (plain.caption.getBounds(), juce::Rectangle<int> (0, 2, 100, 20));
    EXPECT_EQ (plain.buttons[0]->getBounds(), juce::Rectangle<int> (0, 28, 31, 24));
    EXPECT_EQ (plain.buttons[1]->getBounds(), juce::Rectangle<int> (33, 28, 31, 24));

    sharp.setBounds (0, 0, 90, 40);
    EXPECT_EQ (sharp.buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 26, 20));
    // The fourth button starts a second row: 20 pixels of button and a gap of 2 give y 22.
    EXPECT_EQ (sharp.buttons[3]->getBounds(), juce::Rectangle<int> (0, 22, 26, 20));
}
}   // namespace

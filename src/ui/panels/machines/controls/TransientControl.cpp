/*
 * Packs a combo choice and a fader level into one parameter step and unpacks it again. The chosen
 * group is kept in transientGroup, which both the combo handler and showDeviceValue update, while
 * the level lives in the fader itself. valueToWrite combines these two and does not look at the
 * combo, so the group must be current before onUserChange is raised.
 */
#include "ui/panels/machines/controls/TransientControl.h"

#include <algorithm>

namespace
{
// The position in this list is the group number that gets written, so reordering the texts changes
// what stored values mean.
const char* const itemTexts[TransientControl::itemCount] = { "Off", "Tic", "A1", "B1", "C1", "D1",
                                                             "E1",  "A2",  "B2", "C2", "D2", "E2" };
}   // namespace

TransientControl::TransientControl (const juce::String& levelHelp) : level ({}, 0, new VerticalSlider::ExtendedSlider())
{
    // Ids start at 1 because a JUCE combo box reserves id 0 for "nothing selected".
    for (int i = 0; i < itemCount; ++i)
        combo.addItem (itemTexts[i], i + 1);

    auto& inner = level.getSlider();
    inner.setHue (9);
    inner.setRange (0.0, levelCount - 1, 1.0);
    inner.setTooltip (levelHelp);
    inner.addListener (this);
    inner.setOpaque (false);
    inner.setRepaintsOnMouseActivity (false);
    level.setOpaque (false);
    level.backgroundColour = juce::Colour (0x00000000);

    combo.onChange = [this] {
        // An empty selection has id 0 and would give -1; the max turns it into group 0, "Off".
        transientGroup = std::max (0, combo.getSelectedId() - 1);
        if (onUserChange != nullptr)
            onUserChange();
    };
}

TransientControl::~TransientControl()
{
    combo.onChange = nullptr;
    level.getSlider().removeListener (this);
}

std::vector<CustomColumnControl::Part> TransientControl::getParts()
{
    return {
        { &combo,
          [] (const ColumnCell& c) {
              const int l = std::min (c.width, 40);
              // From 40 pixels of width on, l is 40 and the 52-pixel combo is centred 6 pixels
              // further left, at c.x + 2.
              return juce::Rectangle<int> (c.x + 8 + (l - 52) / 2, c.top + 29, 52, 24);
          },
          true },
        { &level,
          [] (const ColumnCell& c) {
              const int l = std::min (c.width, 40);
              // In a 60-pixel column the fader starts at 48 and is 20 wide, ending 8 past the
              // edge; at 40 pixels or less its width is 0.
              return juce::Rectangle<int> (c.x + l + 8, c.top + 5, std::max (0, c.width - l), 82);
          },
          true },
    };
}

void TransientControl::showDeviceValue (int value)
{
    // Only the top is limited here; zero and negative steps both take the "Off" branch below.
    const int step = std::min (value >> 8, lastStep);
    if (step <= 0)
    {
        transientGroup = 0;
        combo.setSelectedId (1, juce::dontSendNotification);
        level.setValue (0, juce::dontSendNotification);
        level.setEnabled (false);
        return;
    }
    // Step 13 gives group 12 / 5 + 1 = 3 and level 12 % 5 = 2, shown as "B1" (id 4). Subtracting 1
    // first accounts for step 0 being taken by "Off".
    transientGroup = (step - 1) / levelCount + 1;
    combo.setSelectedId (transientGroup + 1, juce::dontSendNotification);
    level.setValue ((step - 1) % levelCount, juce::dontSendNotification);
    level.setEnabled (true);
}

std::optional<int> TransientControl::valueToWrite()
{
    // "Off" has no levels, so the fader's position is ignored.
    if (transientGroup == 0)
        return 0;
    const int levelValue = static_cast<int> (level.getSlider().getValue());
    // Group 3 at level 2 gives 5 * 2 + 2 + 1 = 13, written as 13 * 256 = 3328.
    return (levelCount * (transientGroup - 1) + levelValue + 1) * 256;
}

void TransientControl::sliderValueChanged (juce::Slider*)
{
    // The number below the fader follows the user's edit.
    level.getValueLabel().setText (juce::String (static_cast<int> (level.getSlider().getValue())),
                                   juce::dontSendNotification);
    if (onUserChange != nullptr)
        onUserChange();
}

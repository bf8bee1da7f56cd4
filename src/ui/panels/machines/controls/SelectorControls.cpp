/*
 * Connects three kinds of button selector to one parameter each. The constructors subscribe to the
 * selector and the destructors unsubscribe; in between, a selector's change message is passed on
 * as onUserChange, and valueToWrite reads the selection when asked. An empty result from
 * valueToWrite means there is nothing to write, which is how an unselected row is kept apart from
 * index 0. The sharp drum's control also packs a switch into the lowest bit of the index.
 */
#include "ui/panels/machines/controls/SelectorControls.h"

#include "ui/panels/engine/ValueMapping.h"

#include <algorithm>

namespace
{
// Checks the index against the live button count before converting it: with three buttons, -1 and
// 3 both give an empty result, while 0 to 2 are converted.
std::optional<int> selectedToDevice (int index, int buttonCount)
{
    if (index < 0 || index >= buttonCount)
        return std::nullopt;
    return ValueMapping::selectorToDevice (index);
}
}   // namespace

//==============================================================================
ButtonRowControl::ButtonRowControl (std::unique_ptr<ButtonRowSelector> selectorToUse, const juce::String& help,
                                    CellPlace placeToUse)
    : selector (std::move (selectorToUse)), place (std::move (placeToUse))
{
    // The selector is used without a check from here on, so the caller must pass a non-null one;
    // this control then owns it.
    selector->setTooltip (help);
    selector->addChangeListener (this);
}

ButtonRowControl::~ButtonRowControl()
{
    selector->removeChangeListener (this);
}

std::optional<int> ButtonRowControl::valueToWrite()
{
    return selectedToDevice (selector->selectedIndex, selector->getNumButtons());
}

void ButtonRowControl::changeListenerCallback (SafeChangeBroadcaster*)
{
    if (onUserChange != nullptr)
        onUserChange();
}

//==============================================================================
WaveformSelectorControl::WaveformSelectorControl (const juce::String& help)
{
    selector.setTooltip (help);
    selector.addChangeListener (this);
}

WaveformSelectorControl::~WaveformSelectorControl()
{
    selector.removeChangeListener (this);
}

void WaveformSelectorControl::showDeviceValue (int value)
{
    // The selector clears every button for an index it lacks, so clamp first.
    selector.setSelectedIndex (ValueMapping::selectorIndex (value, static_cast<int> (selector.buttons.size())));
}

std::optional<int> WaveformSelectorControl::valueToWrite()
{
    return selectedToDevice (selector.getSelectedIndex(), static_cast<int> (selector.buttons.size()));
}

void WaveformSelectorControl::changeListenerCallback (SafeChangeBroadcaster*)
{
    if (onUserChange != nullptr)
        onUserChange();
}

//==============================================================================
SharpWaveformControl::SharpWaveformControl (const juce::String& help)
{
    selector.setTooltip (help);
    selector.addChangeListener (this);
    // A click flips the state before onClick runs, so valueToWrite already sees the new position
    // of the switch.
    resetSwitch.setClickingTogglesState (true);
    resetSwitch.setTooltip (help);
    resetSwitch.onClick = [this] {
        if (onUserChange != nullptr)
            onUserChange();
    };
}

SharpWaveformControl::~SharpWaveformControl()
{
    resetSwitch.onClick = nullptr;
    selector.removeChangeListener (this);
}

std::vector<CustomColumnControl::Part> SharpWaveformControl::getParts()
{
    return {
        { &resetSwitch,
          [] (const ColumnCell& c) {
              // The switch covers 60 to 84 pixels below the top and the selector 12 to 52, so the
              // two boxes do not overlap.
              return juce::Rectangle<int> (c.x + 2, c.top + 60, std::max (0, c.width - 4), 24);
          },
          true },
        { &selector, [] (const ColumnCell& c) { return juce::Rectangle<int> (c.x, c.top + 12, c.width, 40); }, true },
    };
}

void SharpWaveformControl::showDeviceValue (int value)
{
    const int n = value / 256;
    const int count = static_cast<int> (selector.buttons.size());
    // The inner max keeps the upper bound at 0 or more even without buttons, as std::clamp needs
    // ordered bounds. With five buttons, n = 7 selects index 3, and n = 12 is held at index 4.
    selector.setSelectedIndex (std::clamp (n / 2, 0, std::max (0, count - 1)));
    // Parity is taken from the unclamped n, so an index that is too high still sets the switch by
    // its own lowest bit.
    resetSwitch.setToggleState (n % 2 == 0, juce::dontSendNotification);
}

std::optional<int> SharpWaveformControl::valueToWrite()
{
    const int index = selector.getSelectedIndex();
    // Without a waveform the switch alone makes no complete value, so clicking it then writes
    // nothing.
    if (index < 0)
        return std::nullopt;
    const int freeRunning = resetSwitch.getToggleState() ? 0 : 1;
    // Inverse of showDeviceValue: index 3 with the switch off gives (3 * 2 + 1) * 256 = 1792,
    // which reads back as n = 7.
    return (index * 2 + freeRunning) * 256;
}

void SharpWaveformControl::changeListenerCallback (SafeChangeBroadcaster*)
{
    if (onUserChange != nullptr)
        onUserChange();
}

/*
 * Translates between one stored parameter value and the widgets that show it: a waveform grid with
 * an optional switch, or a row of octave buttons. Device values enter through showDeviceValue; a
 * click only raises onUserChange, and valueToWrite computes the number from the widgets' current
 * state. The widgets hold the only copy of the selection, so showing and writing must keep the
 * same encoding.
 */
#include "ui/panels/machines/controls/OscillatorControls.h"

#include <algorithm>

OscillatorWaveformControl::OscillatorWaveformControl (const juce::StringArray& glyphs, const juce::String& help,
                                                      int gridHeight, bool withReset)
    : height (gridHeight), hasReset (withReset)
{
    for (const auto& glyph : glyphs)
        selector.addButton (glyph);
    selector.setTooltip (help);
    selector.addChangeListener (this);
    // The switch has no tooltip of its own: it is half of the waveform value.
    resetSwitch.onClick = [this] {
        if (onUserChange != nullptr)
            onUserChange();
    };
}

OscillatorWaveformControl::~OscillatorWaveformControl()
{
    // The handler captures this, so it is dropped before the members start to be destroyed.
    resetSwitch.onClick = nullptr;
    selector.removeChangeListener (this);
}

std::vector<CustomColumnControl::Part> OscillatorWaveformControl::getParts()
{
    // The height is captured by value, so placing needs no access to this control, but the parts
    // point at its member widgets and must not outlive it.
    std::vector<Part> parts {
        { &selector,
          [h = height] (const ColumnCell& c) {
              return juce::Rectangle<int> (c.x + 4, c.top + 20, std::max (0, c.width - 8), h);
          },
          true },
    };
    if (hasReset)
        parts.push_back ({ &resetSwitch,
                           [] (const ColumnCell& c) {
                               return juce::Rectangle<int> (c.x + 6, c.top + 80, std::max (0, c.width - 12), 14);
                           },
                           false });
    return parts;
}

void OscillatorWaveformControl::showDeviceValue (int value)
{
    const int n = value >> 8;
    // With a switch, 0x0700 gives n = 7, hence reset on and index 1; without one, 7 stays a plain
    // index. A grid with a switch can hold at most six buttons, or index 6 would read back as
    // index 0 with reset.
    const bool reset = hasReset && n >= resetOffset;
    const int index = reset ? n - resetOffset : n;
    // Returning before either widget is touched keeps the grid and the switch from showing halves
    // of two different values.
    if (index < 0 || index >= selector.getNumButtons())
        return;
    selector.setSelectedIndex (index);
    if (hasReset)
        resetSwitch.setToggleState (reset, juce::dontSendNotification);
}

std::optional<int> OscillatorWaveformControl::valueToWrite()
{
    const bool reset = hasReset && resetSwitch.getToggleState();
    return (selector.selectedIndex + (reset ? resetOffset : 0)) << 8;
}

void OscillatorWaveformControl::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (onUserChange != nullptr)
        onUserChange();
}

//==============================================================================
SubOscillatorControl::SubOscillatorControl (const juce::String& help)
{
    selector.setTooltip (help);
    selector.addChangeListener (this);
}

SubOscillatorControl::~SubOscillatorControl()
{
    selector.removeChangeListener (this);
}

std::vector<CustomColumnControl::Part> SubOscillatorControl::getParts()
{
    return { { &selector,
               [] (const ColumnCell& c) {
                   // The shift and the shrink are both 12 pixels, so the right edge stays on the
                   // column's edge.
                   return juce::Rectangle<int> (c.x + 12, c.top + 20, std::max (0, c.width - 12), 50);
               },
               true } };
}

void SubOscillatorControl::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (onUserChange != nullptr)
        onUserChange();
}

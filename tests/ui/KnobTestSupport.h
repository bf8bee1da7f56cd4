/*
 * Lets a test play the user on a knob: it builds mouse events, feeds them to the component's
 * handlers in press, drag, release order, and records what the knob reports to its listeners.
 * pressAndDrag leaves the button down, so a test can look at the knob in mid-drag and has to call
 * release itself.
 */
#pragma once

#include "UiTestSupport.h"

#include "ui/widgets/knobs/BaseKnob.h"

#include <vector>

namespace uitest
{
// Records every knobValueChanged call.
struct KnobRecorder : BaseKnob::Listener
{
    void knobValueChanged (BaseKnob* knob, double value) override { calls.push_back ({ knob, value }); }

    // Holds the calls in order of arrival, so the size shows duplicates. The knob pointers are not
    // owned.
    std::vector<std::pair<BaseKnob*, double>> calls;
};

const auto leftMouse = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto rightMouse = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto altLeftMouse = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

// A mouse event whose press started at downAt.
inline juce::MouseEvent dragEvent (juce::Component& component, juce::ModifierKeys mods, juce::Point<float> position,
                                   juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, 1, false);
}

// Presses at (20, 50) and drags upwards by the given pixels, without release.
inline void pressAndDrag (juce::Component& c, float upwards, juce::ModifierKeys mods = leftMouse)
{
    const juce::Point<float> start (20.0f, 50.0f);
    c.mouseDown (dragEvent (c, mods, start, start));
    // y grows downwards, so an upward drag is subtracted: 30 pixels end at (20, 20). A negative
    // amount drags down.
    c.mouseDrag (dragEvent (c, mods, start.translated (0.0f, -upwards), start));
}

inline void release (juce::Component& c, juce::ModifierKeys mods = leftMouse)
{
    // The position is a set 10 pixels above the press, whatever the drag covered.
    c.mouseUp (dragEvent (c, mods, { 20.0f, 40.0f }, { 20.0f, 50.0f }));
}
}   // namespace uitest

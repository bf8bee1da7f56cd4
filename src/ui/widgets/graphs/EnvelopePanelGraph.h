#pragma once

#include "ui/lookandfeel/HasHue.h"
#include "ui/widgets/graphs/EnvelopePath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A delay-attack-decay-sustain-release envelope in one of eight drawing
// types, with five handles (delay, attack, decay and release dragged
// sideways, sustain up and down). Decay and release of 127 are infinite.
// The owner pushes device values through the setters or writes the data and
// calls updatePath; a drag stores the value and calls that handle's
// callback, and letting go of a handle calls letGoCallback. Message thread
// only.
template <typename EnvData>
class EnvelopePanelGraph : public juce::Component, public HasHue, public juce::SettableTooltipClient
{
public:
    EnvelopePanelGraph();

    // Dropped while the user holds that handle with the mouse button down
    // (the mouse merely resting near it drops nothing).
    void setAttack (int value);
    void setDecay (int value);
    void setSustain (int value);
    void setRelease (int value);
    void setDelay (int value);
    void setReset (bool on);

    // Rebuilds the shape and the handles from the data.
    void updatePath();
    juce::AffineTransform getGraphTransform() const;

    bool isHandleHighlighted (int index) const { return shape.handles[static_cast<size_t> (index)].highlighted; }
    // True from the press on a handle until the button comes up.
    bool isHandleDragged (int index) const { return dragging && heldHandle == index; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Called on the message thread after a drag stored the value.
    std::function<void()> delayCallback, attackCallback, decayCallback, sustainCallback, releaseCallback;
    // Called on the message thread when the button comes up after a press on
    // a handle (EnvelopePath::HandleIndex), moved or not: the device values
    // its setter dropped meanwhile are the owner's to show again.
    std::function<void (int handle)> letGoCallback;
    EnvData data;
    bool reset = false;
    juce::Path displayPath;   // as painted, in pixels
    EnvelopePath shape;       // path in envelope units, handles in pixels
    int dragStart = 0;
    bool armed = false;
    bool dragging = false;
    int margin = 10;
    bool showDelayPoint = false;
    bool flipped = false;

private:
    int heldHandle = -1;        // the handle pressed, or -1
    int activeHandle() const;   // first highlighted and visible handle, or -1
    void clearHighlights();
    bool contains (juce::Point<float> p) const;
};

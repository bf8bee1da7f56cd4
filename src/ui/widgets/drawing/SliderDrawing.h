#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing interfaces of the program's own sliders (BaseKnob, FadeSlider)
// and what the look and feel reads of the linear sliders. They name no widget
// class, so that the look and feel implements them without including the
// widgets. Message thread only.

// What a knob's drawing needs besides its slider's value, range and size.
struct KnobLook
{
    int hue = 0;
    float highlightLevel = 0.0f;   // 0 .. 1: how far the rings are drawn towards white
    bool compact = false;          // the small knob: thinner ring, smaller radius
    float modulationAmount = 0.0f;
    float modulationRangeLow = 0.0f;
    float modulationRangeHigh = 0.0f;
};

struct KnobLookAndFeelMethods
{
    virtual ~KnobLookAndFeelMethods() = default;
    virtual void drawKnobBody (juce::Graphics&, juce::Slider& knob, const KnobLook&, bool isMouseOver,
                               bool isMouseButtonDown)
        = 0;
    virtual void drawUnipolarValueArc (juce::Graphics&, juce::Slider& knob, const KnobLook&, bool isMouseOver,
                                       bool isMouseButtonDown)
        = 0;
    virtual void drawBipolarValueArc (juce::Graphics&, juce::Slider& knob, const KnobLook&, bool isMouseOver,
                                      bool isMouseButtonDown)
        = 0;
    virtual void drawModulationAmountArc (juce::Graphics&, juce::Slider& knob, const KnobLook&, bool isMouseOver) = 0;
    virtual void drawModulationRangeArc (juce::Graphics&, juce::Slider& knob, const KnobLook&, bool isMouseOver) = 0;
};

// FadeSlider: the ground and the comb of the fade display, in the hue's shades.
struct FadeSliderLookAndFeelMethods
{
    virtual ~FadeSliderLookAndFeelMethods() = default;
    virtual void drawFadeSlider (juce::Graphics&, juce::Slider& slider, int hue, float highlightLevel, bool isMouseOver,
                                 bool isMouseButtonDown)
        = 0;
};

// Mix-in of a linear slider whose fader lights up when the device changes its
// value; the look and feel's linear slider drawing reads the level.
class HasHighlightLevel
{
public:
    virtual ~HasHighlightLevel() = default;

    float highlightLevel = 0.0f;   // 0 .. 1
};

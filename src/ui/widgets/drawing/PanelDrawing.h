#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing interfaces of the program's framed containers: the static panel
// and the call-out box. They name no widget class, so that the look and feel
// implements them without including the widgets. Message thread only.

// Corvanel::StaticPanel: body, heading band of the given height, border.
struct StaticPanelLookAndFeelMethods
{
    virtual ~StaticPanelLookAndFeelMethods() = default;
    virtual void drawStaticPanel (juce::Graphics& g, juce::Component& panel, int headingHeight, bool isMouseOver) = 0;
};

// CustomCallOutBox: the background (its shadow cached in the given image) and
// the room kept around the content.
struct CustomCallOutBoxLookAndFeelMethods
{
    virtual ~CustomCallOutBoxLookAndFeelMethods() = default;
    virtual void drawCustomCallOutBoxBackground (juce::Component& box, juce::Graphics&, const juce::Path& outline,
                                                 juce::Image& cachedBackground)
        = 0;
    virtual int getCustomCallOutBoxBorderSize (const juce::Component& box) = 0;
};

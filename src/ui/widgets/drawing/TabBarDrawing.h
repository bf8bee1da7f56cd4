#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing interface of the program's own tab bar (MyTabbedButtonBar and
// its MyTabBarButtons). It names no widget class, so that the look and feel
// implements it without including the widgets; the operations take the bar or
// the button as framework components, which keeps them apart from the
// framework tab bar's operations of the same names. Message thread only.

// What the drawing of one tab needs besides its button.
struct TabButtonLook
{
    juce::TabbedButtonBar::Orientation orientation = juce::TabbedButtonBar::TabsAtTop;
    bool front = false;                     // the current tab
    juce::Colour tabColour;                 // the tab's background colour
    juce::Rectangle<int> activeArea;        // the button less the space around images (also the text area)
    const juce::Component* bar = nullptr;   // colours set on the bar win over the look and feel's
};

struct TabBarLookAndFeelMethods
{
    virtual ~TabBarLookAndFeelMethods() = default;
    virtual int getTabButtonSpaceAroundImage (juce::Component& bar) = 0;
    virtual int getTabButtonOverlap (juce::Component& bar, int depth) = 0;
    virtual int getTabButtonBestWidth (juce::Button& button, int depth) = 0;
    virtual void drawTabButton (juce::Button& button, const TabButtonLook& look, juce::Graphics&, bool isMouseOver,
                                bool isMouseDown)
        = 0;
    virtual void drawTabbedButtonBarBackground (juce::Component& bar, juce::Graphics&) = 0;
    virtual void drawTabAreaBehindFrontButton (juce::Component& bar, juce::TabbedButtonBar::Orientation orientation,
                                               juce::Graphics&, int w, int h)
        = 0;
    virtual void createTabButtonShape (juce::Button& button, const TabButtonLook& look, juce::Path&, bool isMouseOver,
                                       bool isMouseDown)
        = 0;
    virtual juce::Button* createTabBarExtrasButton (juce::Component& bar) = 0;
};

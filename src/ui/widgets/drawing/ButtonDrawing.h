#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing interfaces of the program's own buttons. Each button finds the
// one it needs on its look and feel (a button under any other look and feel
// draws nothing) and hands over, besides the framework button, what the
// drawing needs of it. They name no widget class, so that the look and feel
// implements them without including the widgets. Message thread only.

// ActionButton: the framed text button of the panels, outlined in its hue.
struct ActionButtonLookAndFeelMethods
{
    virtual ~ActionButtonLookAndFeelMethods() = default;
    virtual void drawActionButton (juce::Graphics& g, juce::TextButton& button, int hue, bool isHighlighted,
                                   bool isDown)
        = 0;
};

// FontButton: the button's background from its colour id, the glyph in the
// given font in its text colour id (dimmed when disabled, darkened while down,
// lightened while highlighted).
struct FontButtonLookAndFeelMethods
{
    virtual ~FontButtonLookAndFeelMethods() = default;
    virtual void drawFontButton (juce::Graphics& g, juce::Button& button, const juce::Font& font,
                                 juce::Justification justification, bool isHighlighted, bool isDown,
                                 int backgroundColourId, int textColourId)
        = 0;
};

// CustomTabButton: the tab-like text button of the panels' tab rows.
struct CustomTabButtonLookAndFeelMethods
{
    virtual ~CustomTabButtonLookAndFeelMethods() = default;
    virtual void drawCustomTabButton (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown) = 0;
};

// CustomSectionTabButton: the tab-like text button of the editor's section switch.
struct CustomSectionTabButtonLookAndFeelMethods
{
    virtual ~CustomSectionTabButtonLookAndFeelMethods() = default;
    virtual void drawCustomSectionTabButton (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown)
        = 0;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing interface of the program's drop-down box (CustomComboBox). It
// names no widget class, so that the look and feel implements it without
// including the widgets. Message thread only.
struct CustomComboBoxLookAndFeelMethods
{
    virtual ~CustomComboBoxLookAndFeelMethods() = default;
    virtual void drawCustomComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                                     int buttonY, int buttonW, int buttonH, juce::Component& box, bool isPopupOpen)
        = 0;
    virtual juce::Font getCustomComboBoxFont (juce::Component& box) = 0;
    // The label that shows the chosen item; the caller owns it.
    virtual juce::Label* createCustomComboBoxTextBox (juce::Component& box) = 0;
    virtual void positionCustomComboBoxText (juce::Component& box, juce::Label& label) = 0;
};

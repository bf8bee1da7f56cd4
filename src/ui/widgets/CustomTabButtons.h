#pragma once

#include "ui/widgets/drawing/ButtonDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Tab-like text button of the static tab sets: drawn by the look and feel
// through CustomTabButton::LookAndFeelMethods, nothing without it.
class CustomTabButton : public juce::TextButton
{
public:
    using LookAndFeelMethods = CustomTabButtonLookAndFeelMethods;

    using juce::TextButton::TextButton;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};

// Tab-like text button of the editor's section switch; its top four pixel rows
// stay unpainted.
class CustomSectionTabButton : public juce::TextButton
{
public:
    using LookAndFeelMethods = CustomSectionTabButtonLookAndFeelMethods;

    using juce::TextButton::TextButton;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};

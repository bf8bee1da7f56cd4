/*
 * Gives a text editor its colours and font once, at construction, from the program's look and
 * feel. The values are copied into the editor, so a later change of scheme does not reach an
 * existing box.
 */
#include "ui/widgets/TextBox.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

// The 0 is the password character: typed text shows as it is.
TextBox::TextBox() : juce::TextEditor ({}, 0)
{
    auto* lf = findLookAndFeelCorvanel (*this);
    // Under another look and feel the editor keeps its default colours and font.
    if (lf == nullptr)
        return;

    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    const auto& scheme = lf->getCorvanelColourScheme();

    setColour (juce::TextEditor::backgroundColourId, scheme.getUIColour (UI::widgetBackground));
    setColour (juce::TextEditor::focusedOutlineColourId, scheme.getUIColour (UI::outline));
    setColour (juce::TextEditor::highlightColourId, scheme.getUIColour (UI::highlightedFill));
    setColour (juce::TextEditor::highlightedTextColourId, scheme.getUIColour (UI::highlightedText));
    setColour (juce::TextEditor::outlineColourId, scheme.getUIColour (UI::outline));
    setColour (juce::TextEditor::shadowColourId, scheme.getUIColour (UI::windowBackground));
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setFont (CorvanelFonts::atHeight (CorvanelFonts::text55, 18.0f));
}

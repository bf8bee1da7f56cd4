/*
 * Sets up a label that opens a text editor in place, paints it through LookAndFeelCorvanel and
 * prepares each editor as it is shown. Label and editor share one border, so the text keeps its
 * inset when editing starts.
 */
#include "ui/widgets/LabelNameEditor.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

namespace
{
const juce::BorderSize<int> nameBorder (7, 4, 0, 0);
}   // namespace

LabelNameEditor::LabelNameEditor() : juce::Label ("Edit", {})
{
    using namespace CorvanelColourIds;
    // The framework uses its own two ids for the editor, so the program's colours are copied into
    // them once, at construction.
    setColour (juce::Label::backgroundWhenEditingColourId, findColour (nameEditorBackgroundWhenEditing));
    setColour (juce::Label::textWhenEditingColourId, findColour (nameEditorTextWhenEditing));
    setEditable (true, false, false);
    setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));
    setJustificationType (juce::Justification::topLeft);
    setBorderSize (nameBorder);
    setOpaque (true);
}

void LabelNameEditor::paint (juce::Graphics& g)
{
    // The label is opaque, so this fill comes before the look and feel check.
    g.fillAll (juce::Colour (0xFF1E1E1E));

    auto* lf = findLookAndFeelCorvanel (*this);
    if (lf == nullptr)
        return;

    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // Setting an unchanged colour triggers no repaint, so doing this in every paint does not loop.
    setColour (juce::Label::outlineColourId, lf->getCorvanelColourScheme().getUIColour (UI::outline));

    using namespace CorvanelColourIds;
    lf->drawPlainLabel (g, *this, findColour (nameEditorBackground), findColour (nameEditorText));
}

void LabelNameEditor::editorShown (juce::TextEditor* editor)
{
    if (editor == nullptr)
        return;

    editor->setBorder (nameBorder);
    editor->resized();
    // The filter is a member of the label, hence false: the editor must not delete it.
    editor->setInputFilter (&inputFilter, false);
}

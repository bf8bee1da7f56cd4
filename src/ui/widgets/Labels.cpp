/*
 * Gives each label its fixed settings at construction and its own colours at paint time. The
 * small, large and sneaky labels leave the drawing to LookAndFeelCorvanel's drawPlainLabel, while
 * the heading draws its background, text and outline itself and so works under any look and feel.
 * The sneaky label also passes its mouse events to its parent.
 */
#include "ui/widgets/Labels.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

namespace
{
// Labels start with the main display's area; every owner lays them out.
void setInitialBounds (juce::Component& component)
{
    // The display pointer can be null, for instance on a machine without a screen; the label then
    // keeps its empty bounds.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        component.setBounds (display->userArea);
}
}   // namespace

SmallLabel::SmallLabel (juce::String text)
{
    setText (text, juce::dontSendNotification);
    setFont (CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f));
    setMinimumHorizontalScale (1.0f);
    // Replaces the framework label's default border, which would inset the text from the bounds
    // the owner sets.
    setBorderSize (juce::BorderSize<int> (0));
    setInitialBounds (*this);
}

void SmallLabel::paint (juce::Graphics& g)
{
    if (auto* lf = findLookAndFeelCorvanel (*this))
        lf->drawPlainLabel (g, *this, findColour (CorvanelColourIds::smallLabelBackground),
                            findColour (CorvanelColourIds::smallLabelText));
}

//==============================================================================
PanelHeadingLabel::PanelHeadingLabel (juce::String text) : juce::Label ("Heading", text)
{
    setFont (CorvanelFonts::atPoints (CorvanelFonts::text65, 10.0f));
}

juce::Rectangle<int> PanelHeadingLabel::getTextArea() const
{
    // The heading keeps the framework's default border, 1 at top and bottom and 5 at each side, so
    // dx is 10 and dy is 2. A 100 x 20 heading then fits its text into 80 x 16 at (10, 2).
    const auto border = getBorderSize();
    const auto dx = border.getLeft() + border.getRight();
    const auto dy = border.getTop() + border.getBottom();
    return { dx, dy, getWidth() - 2 * dx, getHeight() - 2 * dy };
}

void PanelHeadingLabel::paint (juce::Graphics& g)
{
    using namespace CorvanelColourIds;
    g.fillAll (findColour (panelHeadingBackground));

    // While the heading is being edited the editor shows the text, so only the background and the
    // outline are drawn here.
    if (! isBeingEdited())
    {
        const auto alpha = isEnabled() ? 1.0f : 0.5f;
        const auto font = getFont();
        // Counted from the full height, not the text area: height 25 with a font height of 10
        // gives 2 lines. A heading lower than one line still gets 1.
        const auto maxLines = juce::jmax (1, static_cast<int> (static_cast<float> (getHeight()) / font.getHeight()));

        g.setColour (findColour (panelHeadingText).withMultipliedAlpha (alpha));
        g.setFont (font);
        g.drawFittedText (getText(), getTextArea(), getJustificationType(), maxLines, getMinimumHorizontalScale());

        g.setColour (findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (isEnabled())
    {
        g.setColour (findColour (juce::Label::outlineColourId));
    }

    g.drawRect (getLocalBounds(), 1);
}

//==============================================================================
LargeLabel::LargeLabel (juce::String text)
{
    setText (text, juce::dontSendNotification);
    setMinimumHorizontalScale (1.0f);
    setBorderSize (juce::BorderSize<int> (0));
    setInitialBounds (*this);
    setJustificationType (juce::Justification::topLeft);
    setFont (CorvanelFonts::atPoints (CorvanelFonts::text65, 40.0f));
}

void LargeLabel::paint (juce::Graphics& g)
{
    if (auto* lf = findLookAndFeelCorvanel (*this))
        lf->drawPlainLabel (g, *this, juce::Colours::transparentBlack, findColour (CorvanelColourIds::largeLabelText));
}

//==============================================================================
SneakyLabel::SneakyLabel()
{
    setMinimumHorizontalScale (1.0f);
}

void SneakyLabel::mouseDown (const juce::MouseEvent& e)
{
    // The event goes up unconverted, so its position stays relative to this label; the distance
    // dragged is the same for both.
    if (auto* parent = getParentComponent())
        parent->mouseDown (e);
}

void SneakyLabel::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDrag (e);
}

void SneakyLabel::mouseUp (const juce::MouseEvent& e)
{
    // The framework label's own mouseUp, which opens the editor for labels edited by a single
    // click, does not run. Double clicks are not overridden and still reach the label.
    if (auto* parent = getParentComponent())
        parent->mouseUp (e);
}

void SneakyLabel::lookAndFeelChanged()
{
    // Keeps the font its owner gave it (the framework label would take the
    // look and feel's label font here).
}

void SneakyLabel::paint (juce::Graphics& g)
{
    if (auto* lf = findLookAndFeelCorvanel (*this))
        lf->drawPlainLabel (g, *this, juce::Colours::transparentBlack, findColour (CorvanelColourIds::sneakyLabelText));
}

void SneakyLabel::editorShown (juce::TextEditor* editor)
{
    // Turns off the text editor's own right-click menu.
    if (editor != nullptr)
        editor->setPopupMenuEnabled (false);
}

/*
 * Stacks a heading above one owned content panel and leaves the drawing to the look and feel.
 * Swapping the content does not lay it out.
 */
#include "ui/widgets/StaticPanel.h"

namespace Corvanel
{
StaticPanel::StaticPanel() : heading (std::make_unique<PanelHeadingLabel> (juce::String()))
{
    setOpaque (true);
    setComponentID ("StaticPanel");
    addAndMakeVisible (*heading);
}

StaticPanel::~StaticPanel() = default;

void StaticPanel::setHeading (juce::String text)
{
    heading->setText (text, juce::dontSendNotification);
    setName (text);
}

void StaticPanel::setContent (corvanel::Panel* newContent)
{
    if (content != nullptr)
        removeChildComponent (content.get());

    content.reset (newContent);

    if (content != nullptr)
        addAndMakeVisible (*content);
}

void StaticPanel::paint (juce::Graphics& g)
{
    // Passing true makes the mouse count as over the panel while it is over a child.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawStaticPanel (g, *this, headingHeight, isMouseOver (true));
}

void StaticPanel::resized()
{
    // At height 100 the heading gets 1 to 24 and the content the remaining 76; at height 10 the
    // content gets 0.
    const auto h = juce::jmin (getHeight(), headingHeight);
    heading->setBounds (0, 1, getWidth(), juce::jmax (h - 1, 0));

    if (content != nullptr)
        content->setBounds (0, h, getWidth(), getHeight() - h);
}
}   // namespace Corvanel

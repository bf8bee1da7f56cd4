/*
 * Shows one page out of several, chosen by a row of buttons on the heading's line. A click runs
 * through buttonClicked and a change message to changeListenerCallback, which stores the clamped
 * index, switches pages through resized and sends the set's own change message. Buttons and pages
 * are matched by index alone, so they have to be added in pairs, as addTab does.
 */
#include "ui/widgets/StaticTabSet.h"

#include "ui/lookandfeel/CorvanelFonts.h"

#include <cmath>

StaticPanelButtons::~StaticPanelButtons()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

void StaticPanelButtons::addButton (juce::String text)
{
    auto* button = buttons.add (new CustomTabButton (text));
    button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                               | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    addAndMakeVisible (*button);
    button->setButtonText (text);
    button->setClickingTogglesState (true);
    // With the shared group, switching one button on switches its siblings off.
    button->setRadioGroupId (1);
    button->setComponentID ("tabbtn");
    button->addListener (this);
}

void StaticPanelButtons::resized()
{
    if (buttons.isEmpty())
        return;

    const auto font = CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f);
    auto right = juce::jmax (getWidth() - 2, 0);

    // The last button is placed first. In a row 200 wide, a last text of 20 pixels gives a button
    // of 32 at x 166, and the next one ends there. When room runs out, the leftmost buttons
    // shrink, down to width 0.
    for (int i = buttons.size(); --i >= 0;)
    {
        auto w = static_cast<int> (std::ceil (font.getStringWidthFloat (buttons[i]->getButtonText()))) + 12;
        w = juce::jmin (w, right);
        buttons[i]->setBounds (right - w, 0, w, getHeight());
        right -= w;
    }
}

void StaticPanelButtons::buttonClicked (juce::Button* button)
{
    const auto index = buttons.indexOf (dynamic_cast<CustomTabButton*> (button));
    // This also ends the round trip of the click that changeListenerCallback triggers: its index
    // is already selected.
    if (index < 0 || index == selectedIndex)
        return;

    selectedIndex = index;
    sendChangeMessage ({});
}

namespace Corvanel
{
StaticTabSet::StaticTabSet() : buttons (std::make_unique<StaticPanelButtons>())
{
    setName ("StaticTabSet");

    // Takes out the heading made by the base constructor before the assignment deletes it.
    removeChildComponent (heading.get());
    heading = std::make_unique<PanelHeadingLabel> (juce::String());
    addAndMakeVisible (*heading);

    buttons->setSize (200, 300);
    addAndMakeVisible (*buttons);
    buttons->addChangeListener (this);

    // The heading spans the whole strip, so it must lie behind the buttons to leave them visible
    // and clickable.
    heading->toBack();
}

StaticTabSet::~StaticTabSet()
{
    buttons->removeChangeListener (this);
    buttons.reset();
    pages.clear();
}

void StaticTabSet::addTab (juce::String name, corvanel::Panel* page)
{
    buttons->addButton (name);

    // The page must not be null. It starts visible; the next resized hides it unless it is the
    // current one.
    addAndMakeVisible (*page);
    page->setSize (getWidth(), getHeight());
    pages.emplace_back (page);
}

void StaticTabSet::selectFirstTab()
{
    if (pages.empty())
        return;

    currentIndex = 0;
    if (! buttons->buttons.isEmpty())
        buttons->buttons[0]->triggerClick();
    pages.front()->resized();
    // Sent here because a click on button 0 posts nothing while selectedIndex is still 0.
    sendChangeMessage ({});
}

void StaticTabSet::paint (juce::Graphics& g)
{
    StaticPanel::paint (g);
}

void StaticTabSet::resized()
{
    const auto h = juce::jmin (getHeight(), headingHeight);
    buttons->setBounds (0, 4, getWidth(), juce::jmax (h - 4, 0));
    heading->setBounds (0, 0, getWidth(), h);

    if (pages.empty())
        return;

    for (auto& page : pages)
    {
        page->setBounds (0, h, getWidth(), getHeight() - h);
        page->setVisible (false);
    }

    pages[static_cast<size_t> (juce::jlimit (0, static_cast<int> (pages.size()) - 1, currentIndex))]->setVisible (true);
}

void StaticTabSet::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source != buttons.get() || pages.empty())
        return;

    currentIndex = juce::jlimit (0, static_cast<int> (pages.size()) - 1, buttons->selectedIndex);

    if (auto* button = buttons->buttons[currentIndex])
        button->triggerClick();

    resized();
    sendChangeMessage ({});
}
}   // namespace Corvanel

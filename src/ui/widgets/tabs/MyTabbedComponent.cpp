/*
 * Pairs a tab bar with one content per tab and shows the current tab's content below or beside it.
 * A selection in the bar comes back through ButtonBar into changeCallback, which builds the
 * content if needed, swaps it in as a child, lays out and then calls the public hook. The content
 * and factory lists are matched to the bar's tabs by index. Contents are held by weak references,
 * and a property on each one marks it for deletion in clearTabs.
 */
#include "ui/widgets/tabs/MyTabbedComponent.h"

#include <utility>

// The bar of the component: forwards its hooks to the component.
class MyTabbedComponent::ButtonBar : public MyTabbedButtonBar
{
public:
    explicit ButtonBar (MyTabbedComponent& c) : MyTabbedButtonBar (TabsAtTop), owner (c) {}

    void currentTabChanged (int newIndex, const juce::String& newName) override
    {
        owner.changeCallback (newIndex, newName);
    }
    void popupMenuClickOnTab (int index, const juce::String& name) override { owner.popupMenuClickOnTab (index, name); }
    MyTabBarButton* createTabButton (const juce::String& name, int index) override
    {
        // Goes through the component so that an override there decides which kind of button the
        // bar gets.
        return owner.createTabButton (name, index);
    }

private:
    MyTabbedComponent& owner;
};

MyTabbedComponent::MyTabbedComponent() : tabs (std::make_unique<ButtonBar> (*this))
{
    addAndMakeVisible (tabs.get());
}

MyTabbedComponent::~MyTabbedComponent()
{
    // Clearing calls back into this component through the bar, so it has to happen while the lists
    // and the bar still exist.
    clearTabs();
    tabs.reset();
}

void MyTabbedComponent::currentTabChanged (int, const juce::String&)
{
}
void MyTabbedComponent::popupMenuClickOnTab (int, const juce::String&)
{
}

MyTabBarButton* MyTabbedComponent::createTabButton (const juce::String& name, int)
{
    return new MyTabBarButton (name, *tabs);
}

void MyTabbedComponent::addTab (const juce::String& name, juce::Colour colour, juce::Component* content)
{
    contentComponents.add (content);
    // An empty factory keeps both lists the same length, so that one index fits both.
    contentFactories.emplace_back();
    if (content != nullptr)
    {
        content->getProperties().set (deleteByTabCompProperty, true);
        content->getProperties().set (pageProperty, true);
    }
    tabs->addTab (name, colour);
    resized();
}

void MyTabbedComponent::addTab (const juce::String& name, juce::Colour colour, ContentFactory createContent)
{
    // Stored before the bar learns of the tab: the first tab added is shown at once.
    contentComponents.add (nullptr);
    contentFactories.push_back (std::move (createContent));
    tabs->addTab (name, colour);
    resized();
}

juce::Component* MyTabbedComponent::buildTabContent (int index)
{
    // An index of -1, meaning no current tab, ends here and gives null, which changeCallback takes
    // as nothing to show.
    if (! juce::isPositiveAndBelow (index, contentComponents.size()))
        return nullptr;
    if (auto* built = contentComponents.getReference (index).get())
        return built;

    auto& factory = contentFactories[static_cast<size_t> (index)];
    if (factory == nullptr)
        return nullptr;
    // The factory is taken out of its slot before it runs, so it runs at most once, even if it
    // asks for the same tab again or returns null. The slot is not touched after the call, since
    // the factory might add tabs and move the vector's storage.
    const auto create = std::exchange (factory, nullptr);
    auto* content = create().release();
    if (content == nullptr)
        return nullptr;

    content->getProperties().set (deleteByTabCompProperty, true);
    content->getProperties().set (pageProperty, true);
    content->setBounds (getContentArea());
    contentComponents.set (index, content);
    return content;
}

void MyTabbedComponent::clearTabs()
{
    // The shown content is detached first, so the callback from the bar finds nothing to swap. The
    // contents are deleted only after that callback, because it still lays them out.
    if (panelComponent != nullptr)
    {
        panelComponent->setVisible (false);
        removeChildComponent (panelComponent.get());
        panelComponent = nullptr;
    }

    tabs->clearTabs();

    for (int i = contentComponents.size(); --i >= 0;)
        if (auto* c = contentComponents.getReference (i).get())
            if (static_cast<bool> (c->getProperties()[deleteByTabCompProperty]))
                delete c;
    contentComponents.clear();
    contentFactories.clear();
}

juce::Component* MyTabbedComponent::getTabContentComponent (int index) const
{
    return juce::isPositiveAndBelow (index, contentComponents.size()) ? contentComponents.getReference (index).get()
                                                                      : nullptr;
}

void MyTabbedComponent::changeCallback (int newIndex, const juce::String& newName)
{
    auto* c = buildTabContent (newIndex);
    // When the content is the same, or both are null, there is no swap, but layout and the hook
    // still follow.
    if (c != panelComponent.get())
    {
        if (panelComponent != nullptr)
        {
            panelComponent->setVisible (false);
            removeChildComponent (panelComponent.get());
        }
        panelComponent = c;
        if (c != nullptr)
        {
            addChildComponent (c);
            c->setVisible (true);
        }
        repaint();
    }
    // Laid out before the hook runs, so an override finds the new content in place and at its
    // final size.
    resized();
    currentTabChanged (newIndex, newName);
}

void MyTabbedComponent::setTabBarDepth (int newDepth)
{
    tabDepth = newDepth;
    resized();
}

void MyTabbedComponent::setOutline (int thickness)
{
    outlineThickness = thickness;
    resized();
    repaint();
}

void MyTabbedComponent::setIndent (int indent)
{
    edgeIndent = indent;
    resized();
    repaint();
}

juce::Rectangle<int> MyTabbedComponent::takeTabStrip (juce::Rectangle<int>& area, juce::BorderSize<int>& outline) const
{
    switch (tabs->getOrientation())
    {
        case MyTabbedButtonBar::TabsAtTop:
            outline.setTop (0);
            // The strip is never deeper than the area itself. A 300 x 200 component with a depth
            // of 30 gives a 300 x 30 strip and leaves 300 x 170 below it.
            return area.removeFromTop (juce::jmin (tabDepth, area.getHeight()));
        case MyTabbedButtonBar::TabsAtBottom:
            outline.setBottom (0);
            return area.removeFromBottom (juce::jmin (tabDepth, area.getHeight()));
        case MyTabbedButtonBar::TabsAtLeft:
            outline.setLeft (0);
            return area.removeFromLeft (juce::jmin (tabDepth, area.getWidth()));
        case MyTabbedButtonBar::TabsAtRight:
            outline.setRight (0);
            return area.removeFromRight (juce::jmin (tabDepth, area.getWidth()));
    }
    return {};
}

juce::Rectangle<int> MyTabbedComponent::getContentArea() const
{
    auto content = getLocalBounds();
    juce::BorderSize<int> outline (outlineThickness);
    takeTabStrip (content, outline);
    // For that size with an outline of 1 and no indent, the contents get 298 x 169 at (1, 30); the
    // side towards the tabs has no outline.
    return outline.subtractedFrom (content).reduced (edgeIndent);
}

void MyTabbedComponent::resized()
{
    auto bounds = getLocalBounds();
    juce::BorderSize<int> outline;
    // Only the strip matters here; the outline is passed because takeTabStrip needs one to change.
    tabs->setBounds (takeTabStrip (bounds, outline));

    const auto content = getContentArea();
    // Hidden contents are resized too, so a tab switch shows them at the right size.
    for (auto& c : contentComponents)
        if (auto* comp = c.get())
            comp->setBounds (content);
}

void MyTabbedComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TabbedComponent::backgroundColourId));

    auto content = getLocalBounds();
    juce::BorderSize<int> outline (outlineThickness);
    takeTabStrip (content, outline);
    // With no current tab this colour is transparent and the background stays visible.
    g.setColour (tabs->getTabBackgroundColour (tabs->getCurrentTabIndex()));
    g.fillRect (content);

    if (outlineThickness > 0)
    {
        // The outline is what remains of the content area once its inner part is removed. The clip
        // stays reduced to that ring, so this has to be the last drawing step.
        juce::RectangleList<int> ring (content);
        ring.subtract (outline.subtractedFrom (content));
        g.reduceClipRegion (ring);
        g.fillAll (findColour (juce::TabbedComponent::outlineColourId));
    }
}

void MyTabbedComponent::lookAndFeelChanged()
{
    // Contents of tabs not shown have no parent, so a look and feel change passed down the
    // component tree does not reach them.
    for (auto& c : contentComponents)
        if (auto* comp = c.get())
            comp->lookAndFeelChanged();
}

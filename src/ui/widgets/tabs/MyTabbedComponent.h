#pragma once

#include "ui/widgets/tabs/MyTabbedButtonBar.h"

#include <functional>
#include <memory>
#include <vector>

// A row of tabs above one content component at a time. The component owns
// its contents from addTab on; a tab added with a factory gets its content
// when it is first shown (or built through buildTabContent). Message thread
// only.
class MyTabbedComponent : public juce::Component
{
public:
    MyTabbedComponent();
    ~MyTabbedComponent() override;

    virtual void currentTabChanged (int newIndex, const juce::String& newName);
    virtual void popupMenuClickOnTab (int index, const juce::String& name);
    virtual MyTabBarButton* createTabButton (const juce::String& name, int index);

    using ContentFactory = std::function<std::unique_ptr<juce::Component>()>;

    void addTab (const juce::String& name, juce::Colour colour, juce::Component* content);
    // A tab whose content createContent makes when the tab is first shown.
    void addTab (const juce::String& name, juce::Colour colour, ContentFactory createContent);
    void clearTabs();

    MyTabbedButtonBar& getTabbedButtonBar() { return *tabs; }
    int getNumTabs() const { return tabs->getNumTabs(); }
    int getCurrentTabIndex() const { return tabs->getCurrentTabIndex(); }
    void setCurrentTabIndex (int index) { tabs->setCurrentTabIndex (index); }
    // Null for a tab whose content is not built yet.
    juce::Component* getTabContentComponent (int index) const;
    // The tab's content, built now when it was still waiting to be shown.
    juce::Component* buildTabContent (int index);
    juce::Component* getCurrentContentComponent() const { return panelComponent.get(); }

    void setTabBackgroundColour (int index, juce::Colour colour) { tabs->setTabBackgroundColour (index, colour); }
    void setTabBarDepth (int newDepth);
    int getTabBarDepth() const { return tabDepth; }
    void setOutline (int thickness);
    void setIndent (int indent);

    // The area the content components get.
    juce::Rectangle<int> getContentArea() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    static inline const juce::Identifier deleteByTabCompProperty { "deleteByTabComp_" };
    // Set on every content: while its tab is not current, a content is
    // invisible and has no parent, yet is hidden rather than free-standing.
    static inline const juce::Identifier pageProperty { "tabPage_" };

private:
    // Takes the tab bar's strip off the given side of area and returns it; the
    // outline loses its edge on that side.
    juce::Rectangle<int> takeTabStrip (juce::Rectangle<int>& area, juce::BorderSize<int>& outline) const;

    class ButtonBar;
    void changeCallback (int newIndex, const juce::String& newName);

    std::unique_ptr<MyTabbedButtonBar> tabs;
    juce::Array<juce::WeakReference<juce::Component>> contentComponents;
    std::vector<ContentFactory> contentFactories;   // per tab; empty once built or for a plain tab
    juce::WeakReference<juce::Component> panelComponent;
    int tabDepth = 30;
    int outlineThickness = 1;
    int edgeIndent = 0;
};

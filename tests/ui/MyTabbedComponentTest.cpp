/*
 * Covers the tab bar and its component: where tabs are placed, which ones are hidden behind the
 * extras button, how a tab becomes current, and who deletes the contents. Most tests use tabs of
 * fixed length, so positions can be worked out by hand; addTab asks createTabButton for the
 * button, and the bar then lays the buttons out. Selecting a tab is reported in two ways:
 * currentTabChanged runs directly and is recorded as a list of indices, while change listeners on
 * the bar are told later through the message loop. Tests therefore read the list at once but pump
 * before they count change messages.
 */
#include "UiTestSupport.h"

#include "support/TestEnvironment.h"
#include "ui/widgets/tabs/MyTabbedComponent.h"

namespace
{
using namespace std::chrono_literals;
using uitest::LookAndFeelTest;

// A tab whose best length is given by the test.
struct FixedTab : MyTabBarButton
{
    FixedTab (const juce::String& name, MyTabbedButtonBar& bar, int best)
        : MyTabBarButton (name, bar), bestLength (best)
    {
    }
    // Ignores the bar's depth, so changing the depth does not change the length of these tabs.
    int getBestTabLength (int) override { return bestLength; }
    int bestLength;
};

struct FixedTabsComponent : MyTabbedComponent
{
    // Must be filled before the first addTab, with one entry per tab; at() throws if an index has
    // none.
    std::vector<int> lengths;
    MyTabBarButton* createTabButton (const juce::String& name, int index) override
    {
        return new FixedTab (name, getTabbedButtonBar(), lengths.at (static_cast<size_t> (index)));
    }
    // Keeps the order and the repeats, so a test can compare the whole history of selections, with
    // -1 for none.
    void currentTabChanged (int index, const juce::String&) override { changes.push_back (index); }
    std::vector<int> changes;
};

struct ChangeCount : juce::ChangeListener
{
    // Change messages are delivered asynchronously and may be merged, so the count can be lower
    // than the number of changes. Tests only ask for at least one.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST_F (LookAndFeelTest, TabsArePackedAgainstTheRightEdge)
{
    FixedTabsComponent tabs;
    tabs.lengths = { 60, 70, 80 };
    tabs.setBounds (0, 0, 400, 200);
    for (auto name : { "A", "B", "C" })
        tabs.addTab (name, juce::Colours::red, new juce::Component());

    auto& bar = tabs.getTabbedButtonBar();
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 400, 30));
    // Counting back from the right: the last tab ends at 304 + 80 = 384, 16 short of the edge, and
    // tabs are 4 apart. The three need 60 + 70 + 80 + 2 * 4 = 218, so the first starts at 384 -
    // 218 = 166.
    EXPECT_EQ (bar.getTabButton (0)->getBounds(), juce::Rectangle<int> (166, 0, 60, 30));
    EXPECT_EQ (bar.getTabButton (1)->getBounds(), juce::Rectangle<int> (230, 0, 70, 30));
    EXPECT_EQ (bar.getTabButton (2)->getBounds(), juce::Rectangle<int> (304, 0, 80, 30));
    EXPECT_EQ (bar.getExtrasButton(), nullptr);

    // Content area: below the bar, less the 1-pixel outline on the other three sides.
    EXPECT_EQ (tabs.getTabContentComponent (1)->getBounds(), juce::Rectangle<int> (1, 30, 398, 169));
    tabs.setTabBarDepth (22);
    EXPECT_EQ (tabs.getTabContentComponent (0)->getBounds(), juce::Rectangle<int> (1, 22, 398, 177));

    // The content area shows the current tab's colour inside the outline.
    tabs.setTabBackgroundColour (0, juce::Colour (0xff203040));
    tabs.setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0xff808080));
    // With the content hidden, the sampled pixels come from the tabbed component's own painting.
    tabs.getTabContentComponent (0)->setVisible (false);
    auto image = uitest::render (tabs);
    EXPECT_EQ (uitest::pixel (image, 200, 100), 0xff203040u);
    EXPECT_EQ (uitest::pixel (image, 0, 100), 0xff808080u);
    EXPECT_EQ (uitest::pixel (image, 200, 199), 0xff808080u);
}

TEST_F (LookAndFeelTest, TabsThatDoNotFitAreHiddenBehindTheExtrasButton)
{
    FixedTabsComponent tabs;
    // Six tabs of 100 need at least 600 pixels in a bar of 300, so some must be hidden.
    tabs.lengths = std::vector<int> (6, 100);
    tabs.setBounds (0, 0, 300, 100);
    for (auto name : { "1", "2", "3", "4", "5", "6" })
        tabs.addTab (name, juce::Colours::red, nullptr);

    auto& bar = tabs.getTabbedButtonBar();
    auto* extras = bar.getExtrasButton();
    ASSERT_NE (extras, nullptr);
    EXPECT_EQ (extras->getName(), "tabs");
    EXPECT_EQ (extras->getWidth(), 21);
    // Flush with the right edge, a button 21 wide covers 279 to 300 and its centre is 279 + 10 =
    // 289.
    EXPECT_NEAR (extras->getBounds().getCentreX(), 300 - 10 - 1, 1);

    int visible = 0;
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (bar.getTabButton (i)->isVisible())
        {
            ++visible;
            EXPECT_LE (bar.getTabButton (i)->getX(), extras->getBounds().getCentreX());
        }
    // How many tabs stay visible is left open; what is fixed is that some do, not all do, and the
    // last one does not.
    EXPECT_GT (visible, 0);
    EXPECT_LT (visible, 6);
    EXPECT_FALSE (bar.getTabButton (5)->isVisible());
}

// The items of a menu, each with its ticked flag.
std::vector<std::pair<juce::String, bool>> menuItems (const juce::PopupMenu& menu)
{
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.emplace_back (it.getItem().text, it.getItem().isTicked);
    return items;
}

TEST_F (LookAndFeelTest, ExtrasButtonOffersTheHiddenTabsAndChoosesOne)
{
    FixedTabsComponent tabs;
    tabs.lengths = std::vector<int> (6, 100);
    tabs.setBounds (0, 0, 300, 100);
    std::vector<juce::Component*> contents;
    for (auto name : { "1", "2", "3", "4", "5", "6" })
    {
        // The tabbed component takes these over. The extra pointers serve only for comparison and
        // must not be deleted here.
        contents.push_back (new juce::Component());
        tabs.addTab (name, juce::Colours::red, contents.back());
    }
    auto& bar = tabs.getTabbedButtonBar();
    ChangeCount changes;
    bar.addChangeListener (&changes);
    ASSERT_NE (bar.getExtrasButton(), nullptr);

    // Only the hidden tabs are offered, in tab order; none is current yet.
    std::vector<std::pair<juce::String, bool>> expected;
    // The expected list comes from the buttons' visibility, so the menu is checked against what
    // the bar really hides, not against a fixed number of tabs.
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (! bar.getTabButton (i)->isVisible())
            expected.emplace_back (bar.getTabNames()[i], false);
    ASSERT_FALSE (expected.empty());
    EXPECT_EQ (expected.back().first, "6");
    EXPECT_EQ (menuItems (bar.createExtraItemsMenu()), expected);

    // Choosing the last one makes it current: its content shows and the bar announces it.
    auto menu = bar.createExtraItemsMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    // Stops at the wanted item or at the end of the menu; the assertion after it tells the two
    // apart.
    while (it.next() && it.getItem().text != "6")
    {
    }
    ASSERT_EQ (it.getItem().text, "6");
    ASSERT_TRUE (it.getItem().action != nullptr);
    // The action works directly: index, content and recorded change are checked without pumping.
    // Only the bar's change message needs the wait further down.
    it.getItem().action();
    EXPECT_EQ (bar.getCurrentTabIndex(), 5);
    EXPECT_EQ (tabs.changes.back(), 5);
    EXPECT_TRUE (contents[5]->isVisible());
    EXPECT_EQ (contents[5]->getParentComponent(), &tabs);
    // The former content is taken out of the component, not just hidden behind the new one.
    EXPECT_EQ (contents[0]->getParentComponent(), nullptr);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return changes.count > 0; }, 10s));

    // The chosen tab is ticked the next time the menu opens.
    expected.back().second = true;
    // Choosing a tab does not move it into the visible row: "6" is still offered, and only its
    // tick differs from the first list.
    EXPECT_EQ (menuItems (bar.createExtraItemsMenu()), expected);

    // A click on the extras button opens the menu.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    bar.getExtrasButton()->triggerClick();
    EXPECT_TRUE (fhtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() > 0; }, 10s));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Lets the dismissed menu finish closing before the bar it belongs to is destroyed.
    fhtest::pumpFor (50ms);
    // The counter was declared after the tabs and is destroyed before them, so the bar must not
    // keep a pointer to it.
    bar.removeChangeListener (&changes);
}

TEST_F (LookAndFeelTest, ExtrasMenuIsEmptyWhenEveryTabFits)
{
    FixedTabsComponent tabs;
    tabs.lengths = { 60, 70, 80 };
    tabs.setBounds (0, 0, 400, 200);
    for (auto name : { "A", "B", "C" })
        tabs.addTab (name, juce::Colours::red, nullptr);
    // The three tabs need 218 of the 400 pixels, so none is hidden and the menu has nothing to
    // offer.
    EXPECT_EQ (tabs.getTabbedButtonBar().createExtraItemsMenu().getNumItems(), 0);
}

TEST_F (LookAndFeelTest, TabSelectionTogglesButtonsSwapsContentAndNotifies)
{
    FixedTabsComponent tabs;
    tabs.lengths = { 60, 70, 80 };
    tabs.setBounds (0, 0, 400, 200);
    ChangeCount changes;
    tabs.getTabbedButtonBar().addChangeListener (&changes);

    auto* first = new juce::Component();
    tabs.addTab ("A", juce::Colours::red, first);
    auto& bar = tabs.getTabbedButtonBar();
    EXPECT_EQ (bar.getCurrentTabIndex(), 0);
    EXPECT_TRUE (bar.getTabButton (0)->getToggleState());
    EXPECT_EQ (tabs.getCurrentContentComponent(), first);
    EXPECT_TRUE (first->isVisible());

    tabs.addTab ("B", juce::Colours::green, new juce::Component());
    tabs.addTab ("", juce::Colours::green, nullptr);   // an empty name adds no tab
    // Gets index 2 and so the length 80. Had the empty name taken a place, this would be index 3
    // and lengths.at would throw.
    tabs.addTab ("C", juce::Colours::blue, new juce::Component());
    EXPECT_EQ (bar.getNumTabs(), 3);
    EXPECT_EQ (bar.getCurrentTabIndex(), 0);   // a second tab keeps the first current

    // A click on the third tab.
    bar.getTabButton (2)->triggerClick();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return bar.getCurrentTabIndex() == 2; }, 10s));
    EXPECT_FALSE (bar.getTabButton (0)->getToggleState());
    EXPECT_TRUE (bar.getTabButton (2)->getToggleState());
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (first->getParentComponent(), nullptr);
    EXPECT_EQ (bar.getCurrentTabName(), "C");

    // Out of range: none selected, every button off, and a repeat runs again.
    bar.setCurrentTabIndex (5);
    EXPECT_EQ (bar.getCurrentTabIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (bar.getTabButton (i)->getToggleState());
    EXPECT_EQ (tabs.getCurrentContentComponent(), nullptr);
    bar.setCurrentTabIndex (5);
    // 0 from adding the first tab, 2 from the click, and -1 for each of the two calls with 5.
    // Adding "B" and "C" left the current tab alone and so recorded nothing.
    EXPECT_EQ (tabs.changes, (std::vector<int> { 0, 2, -1, -1 }));

    // A right click changes nothing.
    auto* second = bar.getTabButton (1);
    // Called directly with the button flags of a right click. Treated as a left click it would
    // have made index 1 current.
    second->clicked (juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (bar.getCurrentTabIndex(), -1);

    // Pending change messages are delivered here, while the listener is still registered.
    fhtest::pumpFor (50ms);
    EXPECT_GE (changes.count, 1);
    bar.removeChangeListener (&changes);
}

TEST_F (LookAndFeelTest, ClearingTabsDeletesOwnedContentsOnly)
{
    FixedTabsComponent tabs;
    tabs.lengths = { 60, 70, 80 };
    tabs.setBounds (0, 0, 400, 200);

    // Counts destructions through a reference, so a content that is left behind shows up as a
    // wrong total.
    struct Counted : juce::Component
    {
        explicit Counted (int& c) : counter (c) {}
        ~Counted() override { ++counter; }
        int& counter;
    };
    int deleted = 0;
    auto* gone = new Counted (deleted);
    tabs.addTab ("A", juce::Colours::red, new Counted (deleted));
    tabs.addTab ("B", juce::Colours::red, gone);
    delete gone;   // deleted from outside: the weak reference reads null
    EXPECT_EQ (deleted, 1);
    tabs.addTab ("C", juce::Colours::red, new Counted (deleted));

    tabs.clearTabs();
    // One was deleted by the test and two by clearTabs. The tab whose content was already gone
    // adds nothing.
    EXPECT_EQ (deleted, 3);
    EXPECT_EQ (tabs.getNumTabs(), 0);
    EXPECT_EQ (tabs.getTabbedButtonBar().getCurrentTabIndex(), -1);
}

TEST_F (LookAndFeelTest, OwnTabMetricsAndFrontTabDrawing)
{
    MyTabbedComponent tabs;
    tabs.setBounds (0, 0, 400, 100);
    tabs.addTab ("Track 1", juce::Colours::red, new juce::Component());
    tabs.addTab ("T", juce::Colours::red, new juce::Component());
    auto& bar = tabs.getTabbedButtonBar();
    // "Track 1" has 7 characters, giving 56 + 14 = 70. For "T" the same sum is only 22, so the
    // minimum of 2 * 30 applies.
    EXPECT_EQ (bar.getTabButton (0)->getWidth(), 8 * 7 + 14);
    EXPECT_EQ (bar.getTabButton (1)->getWidth(), 60);   // at least twice the depth

    auto image = uitest::render (*bar.getTabButton (0));
    EXPECT_EQ (uitest::pixel (image, 10, 10), 0xff1e1e1eu);   // the front tab is filled
    image = uitest::render (*bar.getTabButton (1));
    // The top byte is the alpha value; 0 means that nothing was painted there.
    EXPECT_EQ (uitest::pixel (image, 10, 10) >> 24, 0u);   // the others are not
}
}   // namespace

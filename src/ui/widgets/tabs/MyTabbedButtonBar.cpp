/*
 * Lays out a row of tab buttons, keeps track of the current one and moves tabs that do not fit
 * into a menu. Selection goes through setCurrentTabIndex, whether it comes from a click, the menu
 * or the program; it updates the toggle states, lays the row out again and then notifies.
 * Measuring, shapes and drawing come from the look and feel through tabMethods. The buttons hold a
 * reference to their bar and find their own index by searching it, so they must not outlive it.
 */
#include "ui/widgets/tabs/MyTabbedButtonBar.h"

#include <cmath>

namespace
{
MyTabbedButtonBar::LookAndFeelMethods* tabMethods (const juce::Component& c)
{
    // Null when the current look and feel does not implement the tab interface. The callers then
    // skip drawing and layout or use a plain fallback.
    return dynamic_cast<MyTabbedButtonBar::LookAndFeelMethods*> (&c.getLookAndFeel());
}

// The drawing interface speaks the framework tab bar's orientations, which
// are numbered as the bar's own.
static_assert (static_cast<int> (MyTabbedButtonBar::TabsAtTop) == juce::TabbedButtonBar::TabsAtTop
               && static_cast<int> (MyTabbedButtonBar::TabsAtBottom) == juce::TabbedButtonBar::TabsAtBottom
               && static_cast<int> (MyTabbedButtonBar::TabsAtLeft) == juce::TabbedButtonBar::TabsAtLeft
               && static_cast<int> (MyTabbedButtonBar::TabsAtRight) == juce::TabbedButtonBar::TabsAtRight);

juce::TabbedButtonBar::Orientation drawnOrientation (const MyTabbedButtonBar& bar)
{
    return static_cast<juce::TabbedButtonBar::Orientation> (bar.getOrientation());
}
}   // namespace

//==============================================================================
MyTabBarButton::MyTabBarButton (const juce::String& name, MyTabbedButtonBar& ownerBar)
    : juce::Button (name), owner (ownerBar)
{
    setWantsKeyboardFocus (false);
}

int MyTabBarButton::getIndex() const
{
    // Gives -1 while the button is still being added, since addTab stores it in the list only
    // after making it a child.
    return owner.indexOfTabButton (this);
}

juce::Colour MyTabBarButton::getTabBackgroundColour() const
{
    return owner.getTabBackgroundColour (getIndex());
}

juce::Rectangle<int> MyTabBarButton::getActiveArea() const
{
    // Three sides are trimmed and the edge towards the content stays. With tabs at the top, an 80
    // x 30 button and a space of 4, the result is 72 x 26 at (4, 4), reaching down to the bottom
    // edge.
    auto r = getLocalBounds();
    auto* lf = tabMethods (*this);
    const int space = lf != nullptr ? lf->getTabButtonSpaceAroundImage (owner) : 0;
    const auto o = owner.getOrientation();
    if (o != MyTabbedButtonBar::TabsAtLeft)
        r.removeFromRight (space);
    if (o != MyTabbedButtonBar::TabsAtRight)
        r.removeFromLeft (space);
    if (o != MyTabbedButtonBar::TabsAtBottom)
        r.removeFromTop (space);
    if (o != MyTabbedButtonBar::TabsAtTop)
        r.removeFromBottom (space);
    return r;
}

TabButtonLook MyTabBarButton::makeLook() const
{
    TabButtonLook look;
    look.orientation = drawnOrientation (owner);
    look.front = isFrontTab();
    look.tabColour = getTabBackgroundColour();
    look.activeArea = getActiveArea();
    look.bar = &owner;
    return look;
}

int MyTabBarButton::getBestTabLength (int depth)
{
    auto* lf = tabMethods (*this);
    return lf != nullptr ? lf->getTabButtonBestWidth (*this, depth) : depth;
}

void MyTabBarButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (auto* lf = tabMethods (*this))
        lf->drawTabButton (*this, makeLook(), g, isMouseOver, isButtonDown);
}

void MyTabBarButton::clicked (const juce::ModifierKeys& mods)
{
    // A popup click only reports the tab; it does not make it current.
    if (mods.isPopupMenu())
        owner.popupMenuClickOnTab (getIndex(), getButtonText());
    else
        owner.setCurrentTabIndex (getIndex());
}

bool MyTabBarButton::hitTest (int x, int y)
{
    // The middle of the tab counts as hit over the button's full depth. Only the ends, where
    // neighbours overlap, need the exact shape. With an active area from x = 4 to 76 and
    // overlapPixels of 10, x from 14 to 65 hits at once.
    const auto area = getActiveArea();
    if (owner.isVertical())
    {
        if (juce::isPositiveAndBelow (x, getWidth()) && y >= area.getY() + overlapPixels
            && y < area.getBottom() - overlapPixels)
            return true;
    }
    else if (juce::isPositiveAndBelow (y, getHeight()) && x >= area.getX() + overlapPixels
             && x < area.getRight() - overlapPixels)
    {
        return true;
    }

    juce::Path p;
    if (auto* lf = tabMethods (*this))
        lf->createTabButtonShape (*this, makeLook(), p, false, false);
    // The path is tested in coordinates relative to the active area. It stays empty without the
    // tab interface, so nothing more is hit then.
    return p.contains (static_cast<float> (x - area.getX()), static_cast<float> (y - area.getY()));
}

//==============================================================================
MyTabbedButtonBar::MyTabbedButtonBar (Orientation o) : orientation (o)
{
    // The bar itself takes no clicks, only its buttons do, so the empty part of the row lets the
    // mouse through.
    setInterceptsMouseClicks (false, true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

MyTabbedButtonBar::~MyTabbedButtonBar()
{
    // The buttons detach themselves from the bar as they are destroyed, so they go while it is
    // still intact.
    tabs.clear();
    extrasButton.reset();
}

void MyTabbedButtonBar::currentTabChanged (int, const juce::String&)
{
}
void MyTabbedButtonBar::popupMenuClickOnTab (int, const juce::String&)
{
}

MyTabBarButton* MyTabbedButtonBar::createTabButton (const juce::String& name, int)
{
    // The caller takes ownership; addTab puts the result straight into a unique_ptr.
    return new MyTabBarButton (name, *this);
}

void MyTabbedButtonBar::setOrientation (Orientation newOrientation)
{
    orientation = newOrientation;
    // The shape depends on the orientation, so each button is redrawn even if its bounds stay the
    // same, as when going from top to bottom.
    for (auto& t : tabs)
        t->button->repaint();
    resized();
}

void MyTabbedButtonBar::addTab (const juce::String& name, juce::Colour colour)
{
    if (name.isEmpty())
        return;

    auto info = std::make_unique<TabInfo>();
    const int n = getNumTabs();
    info->name = name;
    info->colour = colour;
    info->button.reset (createTabButton (name, n));
    info->button->setButtonText (name);
    addAndMakeVisible (info->button.get(), n);
    tabs.push_back (std::move (info));

    // With no current tab, tab 0 is selected, which need not be the one just added. The selection
    // calls currentTabChanged before addTab returns.
    if (currentTabIndex < 0)
    {
        resized();
        setCurrentTabIndex (0);
    }
    else
    {
        resized();
    }
}

void MyTabbedButtonBar::clearTabs()
{
    // The list is emptied before the selection is dropped, so currentTabChanged receives -1 and an
    // empty name and finds no tabs left. If no tab was current, it is not called.
    tabs.clear();
    extrasButton.reset();
    setCurrentTabIndex (-1);
}

juce::StringArray MyTabbedButtonBar::getTabNames() const
{
    juce::StringArray names;
    for (auto& t : tabs)
        names.add (t->name);
    return names;
}

void MyTabbedButtonBar::setCurrentTabIndex (int index)
{
    if (index == currentTabIndex)
        return;
    // An index outside the list means no current tab: 5 with three tabs becomes -1.
    if (! juce::isPositiveAndBelow (index, getNumTabs()))
        index = -1;

    currentTabIndex = index;
    for (int i = 0; i < getNumTabs(); ++i)
        tabs[static_cast<size_t> (i)]->button->setToggleState (i == index, juce::dontSendNotification);

    // Layout also restores the stacking order, which brings the new current tab to the front. The
    // hook runs last and directly, so it sees the finished state, while change listeners hear of
    // it later.
    resized();
    sendChangeMessage();
    currentTabChanged (index, getCurrentTabName());
}

juce::String MyTabbedButtonBar::getCurrentTabName() const
{
    return juce::isPositiveAndBelow (currentTabIndex, getNumTabs()) ? tabs[static_cast<size_t> (currentTabIndex)]->name
                                                                    : juce::String();
}

MyTabBarButton* MyTabbedButtonBar::getTabButton (int index) const
{
    return juce::isPositiveAndBelow (index, getNumTabs()) ? tabs[static_cast<size_t> (index)]->button.get() : nullptr;
}

int MyTabbedButtonBar::indexOfTabButton (const MyTabBarButton* button) const
{
    for (int i = getNumTabs(); --i >= 0;)
        if (tabs[static_cast<size_t> (i)]->button.get() == button)
            return i;
    return -1;
}

juce::Colour MyTabbedButtonBar::getTabBackgroundColour (int index) const
{
    return juce::isPositiveAndBelow (index, getNumTabs()) ? tabs[static_cast<size_t> (index)]->colour
                                                          : juce::Colours::transparentBlack;
}

void MyTabbedButtonBar::setTabBackgroundColour (int index, juce::Colour colour)
{
    if (! juce::isPositiveAndBelow (index, getNumTabs()))
        return;
    auto& tab = *tabs[static_cast<size_t> (index)];
    if (tab.colour != colour)
    {
        tab.colour = colour;
        tab.button->repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();   // the content area shows the current tab's colour
    }
}

juce::PopupMenu MyTabbedButtonBar::createExtraItemsMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < getNumTabs(); ++i)
    {
        auto& tab = *tabs[static_cast<size_t> (i)];
        if (! tab.button->isVisible())
            menu.addItem (juce::PopupMenu::Item (tab.name)
                              .setTicked (i == currentTabIndex)
                              .setAction ([safe = juce::Component::SafePointer<MyTabbedButtonBar> (this), i] {
                                  if (safe != nullptr)
                                      safe->setCurrentTabIndex (i);
                              }));
    }
    return menu;
}

void MyTabbedButtonBar::showExtraItemsMenu()
{
    createExtraItemsMenu().showMenuAsync (
        juce::PopupMenu::Options().withDeletionCheck (*this).withTargetComponent (extrasButton.get()));
}

void MyTabbedButtonBar::lookAndFeelChanged()
{
    // The extras button was made by the previous look and feel; dropping it lets resized ask the
    // new one for its own.
    extrasButton.reset();
    resized();
}

void MyTabbedButtonBar::paint (juce::Graphics& g)
{
    if (auto* lf = tabMethods (*this))
    {
        lf->drawTabbedButtonBarBackground (*this, g);
        lf->drawTabAreaBehindFrontButton (*this, drawnOrientation (*this), g, getWidth(), getHeight());
    }
}

void MyTabbedButtonBar::resized()
{
    auto* lf = tabMethods (*this);
    if (lf == nullptr || getWidth() == 0 || getHeight() == 0)
        return;
    auto& methods = *lf;

    int depth = getHeight(), length = getWidth();
    if (isVertical())
        std::swap (depth, length);

    // Neighbours share this many pixels, so a row is the sum of its tab lengths less one overlap
    // per joint. Three tabs of 100 with an overlap of 10 give 10 + 3 * 90 = 280.
    const int overlap = methods.getTabButtonOverlap (*this, depth) + methods.getTabButtonSpaceAroundImage (*this) * 2;
    int total = juce::jmax (0, overlap);
    int visibleCount = getNumTabs();
    for (auto& t : tabs)
    {
        total += t->button->getBestTabLength (depth) - overlap;
        t->button->overlapPixels = juce::jmax (0, overlap / 2);
    }

    double scale = 1.0;
    // Tabs shrink before any is hidden, but not below minimumScale. For a total of 280, a length
    // of 252 gives 0.9; a length of 150 would give 0.54, is held at 0.7, and the remaining 196
    // still exceed it.
    if (total > length)
        scale = juce::jmax (minimumScale, length / static_cast<double> (total));

    if (static_cast<int> (total * scale) > length)
    {
        if (extrasButton == nullptr)
        {
            extrasButton.reset (methods.createTabBarExtrasButton (*this));
            addAndMakeVisible (extrasButton.get());
            // Keeps the button above the current tab, which is raised at the end of the layout.
            extrasButton->setAlwaysOnTop (true);
            extrasButton->setTriggeredOnMouseDown (true);
            extrasButton->onClick = [this] { showExtraItemsMenu(); };   // message thread
        }
        const int s = juce::jmin (juce::roundToInt (0.7 * getWidth()), juce::roundToInt (0.7 * getHeight()));
        extrasButton->setSize (s, s);
        int p;
        if (isVertical())
        {
            extrasButton->setCentrePosition (getWidth() / 2, getHeight() - s / 2 - 1);
            p = extrasButton->getBounds().getCentreY();
        }
        else
        {
            extrasButton->setCentrePosition (getWidth() - s / 2 - 1, getHeight() / 2);
            p = extrasButton->getBounds().getCentreX();
        }

        // Counts the tabs that fit up to the extras button's centre p at minimum scale; the first
        // one is kept regardless. With tabs of 100, an overlap of 10 and p = 139, the second needs
        // 190 * 0.7 = 133 and stays, the third needs 196 and goes. The scale then grows to 139 /
        // 190, about 0.73, to use the space.
        total = 0;
        for (int i = 0; i < getNumTabs(); ++i)
        {
            const int next = total + tabs[static_cast<size_t> (i)]->button->getBestTabLength (depth);
            if (i > 0 && next * minimumScale > p)
            {
                total += overlap;
                break;
            }
            visibleCount = i + 1;
            total = next - overlap;
        }
        scale = juce::jmax (minimumScale, p / static_cast<double> (juce::jmax (1, total)));
    }
    else
    {
        extrasButton.reset();
    }

    // At full scale the row ends 12 pixels before the far end: a length of 400 and a total of 280
    // start it at 108.
    int pos = length - total - 12;
    for (int i = 0; i < getNumTabs(); ++i)
    {
        auto* button = tabs[static_cast<size_t> (i)]->button.get();
        const int tabLength = juce::roundToInt (scale * button->getBestTabLength (depth));
        if (i < visibleCount)
        {
            if (isVertical())
                button->setBounds (0, pos, getWidth(), tabLength);
            else
                button->setBounds (pos, 0, tabLength, getHeight());
            // A running animation would otherwise move the button away from the bounds just set.
            juce::Desktop::getInstance().getAnimator().cancelAnimation (button, false);
            // Each tab goes behind the ones before it, so an earlier tab covers the edge of the
            // next; only the current tab is raised afterwards.
            button->toBack();
            button->setVisible (true);
        }
        else
        {
            button->setVisible (false);
        }
        pos += tabLength - overlap;
    }

    if (auto* front = getTabButton (currentTabIndex))
        front->toFront (false);
}

// Listeners polled only while their component shows, on a panel context of
// their own: which components count as showing, a hidden listener passed by
// every tick, and the catch-up that reports at once what changed meanwhile.
#include "../../UiTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "ui/panels/engine/DetachedPanelContext.h"
#include "ui/panels/engine/ShownListener.h"
#include "ui/widgets/tabs/MyTabbedComponent.h"

#include <vector>

namespace
{
// Records every report of the kick decay of track 1's sound.
class DecayWatcher : public juce::Component, public ShownListener<int, MachineDataObject>
{
public:
    explicit DecayWatcher (DetachedPanelContext& context)
        : ShownListener<int, MachineDataObject> (*this, &context, context.getKit().getSound (0), { Sound_MCKickDecay })
    {
    }

    // Message thread, from the poll.
    void valueChanged (MachineDataObject*, const juce::Identifier&, int value) override { reports.push_back (value); }

    std::vector<int> reports;
};

class ShownListenerTest : public uitest::LookAndFeelTest
{
protected:
    ShownListenerTest()
    {
        window.addAndMakeVisible (page);
        page.addAndMakeVisible (watcher);
        setDecay (0x2000);
        context.poll();
    }

    void setDecay (int value) { context.getKit().getSound (0)->setValueFromMachine (Sound_MCKickDecay, value, false); }

    DetachedPanelContext context;
    juce::Component window;   // free-standing and never made visible, as in the tests and benchmarks
    juce::Component page;
    DecayWatcher watcher { context };
};

TEST_F (ShownListenerTest, ShowingMeansVisibleUpToTheTopExceptForAFreeStandingTop)
{
    struct Case
    {
        const char* what;
        bool pageVisible;
        bool watcherVisible;
        bool pageInWindow;
        bool pageIsTabPage;
        bool shows;
    };
    const Case cases[] = {
        { "all visible below an invisible top", true, true, true, false, true },
        { "its page hidden", false, true, true, false, false },
        { "itself hidden", true, false, true, false, false },
        { "a free-standing hidden page", false, true, false, false, true },
        { "a tab page put away", false, true, false, true, false },
        { "a tab page showing on its own", true, true, false, true, true },
    };
    for (const auto& c : cases)
    {
        if (! c.pageInWindow)
            window.removeChildComponent (&page);
        if (c.pageIsTabPage)
            page.getProperties().set (MyTabbedComponent::pageProperty, true);
        page.setVisible (c.pageVisible);
        watcher.setVisible (c.watcherVisible);

        EXPECT_EQ (ShownGate::shows (watcher), c.shows) << c.what;
        const auto reportsBefore = watcher.reports.size();
        setDecay (watcher.reports.back() + 0x100);
        context.poll();
        EXPECT_EQ (watcher.reports.size(), reportsBefore + (c.shows ? 1 : 0)) << c.what;
        EXPECT_EQ (watcher.hasHeldBackPoll(), ! c.shows) << c.what;

        // Back to the start, caught up.
        page.getProperties().remove (MyTabbedComponent::pageProperty);
        window.addAndMakeVisible (page);
        watcher.setVisible (true);
        context.poll();
    }
}

TEST_F (ShownListenerTest, AHiddenListenerCatchesUpOnceWhenItsPageIsShown)
{
    ASSERT_EQ (watcher.reports, std::vector<int> { 0x2000 });
    page.setVisible (false);
    setDecay (0x3000);
    setDecay (0x3100);
    for (int tick = 0; tick < 3; ++tick)
        context.poll();
    EXPECT_EQ (watcher.reports, std::vector<int> { 0x2000 }) << "no tick polls it while hidden";

    catchUpShownPolls (page);
    EXPECT_EQ (watcher.reports, std::vector<int> { 0x2000 }) << "a hidden page does not catch up";

    page.setVisible (true);
    catchUpShownPolls (page);
    EXPECT_EQ (watcher.reports, (std::vector<int> { 0x2000, 0x3100 })) << "the latest value, at once";
    catchUpShownPolls (page);
    context.poll();
    EXPECT_EQ (watcher.reports.size(), 2u) << "nothing twice";
}

TEST_F (ShownListenerTest, WithoutACatchUpTheNextTickReportsWhatChangedWhileHidden)
{
    page.setVisible (false);
    setDecay (0x4000);
    context.poll();
    page.setVisible (true);
    context.poll();
    EXPECT_EQ (watcher.reports, (std::vector<int> { 0x2000, 0x4000 }));
    EXPECT_FALSE (watcher.hasHeldBackPoll());
}

TEST_F (ShownListenerTest, AListenerThatMissedNothingDoesNotPollOnACatchUp)
{
    // Built hidden and never passed by a tick: a catch-up leaves its first
    // report (every identifier) to the tick that finds it showing.
    juce::Component other;
    window.addChildComponent (other);
    DecayWatcher fresh { context };
    other.addAndMakeVisible (fresh);
    other.setVisible (true);
    catchUpShownPolls (other);
    EXPECT_TRUE (fresh.reports.empty());
    context.poll();
    EXPECT_EQ (fresh.reports, std::vector<int> { 0x2000 });
}
}   // namespace

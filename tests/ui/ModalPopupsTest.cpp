/*
 * Opens call-out boxes and quick modals, dismisses them in different ways, and checks that their
 * content is really deleted. A popup built through its callback object is modal from the start and
 * takes its content over; the tests keep only a flag that the content sets in its destructor.
 * Deletion comes through the message loop, so each dismissal is followed by pumping until that
 * flag is set. A fake probe stands in for the question of which program is in front, and its
 * counter shows that the popup keeps asking.
 */
#include "UiTestSupport.h"

#include "support/TestEnvironment.h"
#include "ui/widgets/modal/CustomCallOutBox.h"
#include "ui/widgets/modal/QuickModal.h"

namespace
{
using namespace std::chrono_literals;
using uitest::LookAndFeelTest;

// Answers with whatever owner the test has set and counts the questions, so a test can wait until
// a new answer has been read.
struct FakeProbe : ForegroundProbe
{
    Owner foregroundOwner() override
    {
        ++asked;
        return owner;
    }
    Owner owner = Owner::unknown;
    int asked = 0;
};

// Content that reports its deletion (the callback deletes it with the box).
struct Content : juce::Component
{
    // The flag is held by reference and written on destruction, so it must outlive the popup. The
    // size is set here because the box derives its own size from it.
    Content (bool& flag, int w, int h) : deleted (flag) { setSize (w, h); }
    ~Content() override { deleted = true; }
    bool& deleted;
};

// A parent window on the desktop for call-out boxes placed inside it.
struct ParentWindow
{
    // The window is put on the desktop at a known 1000 by 800, which gives the placement tests
    // fixed edges to work against.
    ParentWindow()
    {
        window.setBounds (0, 0, 1000, 800);
        window.addToDesktop (0);
        window.setVisible (true);
    }
    ~ParentWindow() { window.removeFromDesktop(); }
    juce::Component window;
};

TEST_F (LookAndFeelTest, CallOutBoxSizeAndPlacement)
{
    ParentWindow parent;
    bool deleted = false;
    // Declared before the box, so it is destroyed after the box that was given a reference to it.
    Content content (deleted, 200, 100);

    // Room below the target: the box hangs below it, arrow on its top edge.
    CustomCallOutBox box (content, { 400, 300, 50, 20 }, &parent.window);
    EXPECT_EQ (box.getBorderSize(), 20);
    // The content sits 24 pixels in from each side: 200 + 2 * 24 = 248, and 100 + 2 * 24 = 148 for
    // the height.
    EXPECT_EQ (box.getWidth(), 248);
    EXPECT_EQ (box.getHeight(), 148);
    EXPECT_EQ (content.getPosition(), juce::Point<int> (24, 24));
    // The arrow points at the middle of the target's bottom edge: 400 + 50 / 2 = 425 and 300 + 20
    // = 320. The box is centred on that, 425 - 248 / 2 = 301, and its top lies 4 pixels above the
    // point.
    EXPECT_EQ (box.getTargetPoint(), juce::Point<float> (425.0f, 320.0f));
    EXPECT_EQ (box.getPosition(), juce::Point<int> (301, 316));
    EXPECT_TRUE (box.hitTest (124, 74));
    EXPECT_FALSE (box.hitTest (1, 74));   // outside the bubble's body

    // Near the bottom: the candidate below does not fit, the box goes above.
    box.updatePosition ({ 400, 760, 50, 20 }, parent.window.getLocalBounds());
    // Below this target the box would start at 780 - 4 = 776 and end at 924, past the window's
    // 800. The arrow therefore moves to the target's top edge at 760.
    EXPECT_EQ (box.getTargetPoint(), juce::Point<float> (425.0f, 760.0f));
    EXPECT_LT (box.getBottom(), 760 + 5);

    // Near the right edge with room below: still below, slid left into the area.
    box.updatePosition ({ 960, 300, 30, 20 }, parent.window.getLocalBounds());
    // Centred on the target's middle, 975, the box would reach 975 + 124 = 1099, so it has to give
    // up the centring to stay inside 1000.
    EXPECT_LE (box.getRight(), 1000);
    parent.window.removeChildComponent (&box);
}

TEST_F (LookAndFeelTest, CallOutBoxDismissalPaths)
{
    ParentWindow parent;
    enum class Path
    {
        escape,
        outsideClick,
        dismissCommand,
        otherProgramInFront
    };
    for (auto path : { Path::escape, Path::outsideClick, Path::dismissCommand, Path::otherProgramInFront })
    {
        bool deleted = false;
        auto probe = std::make_shared<FakeProbe>();
        // The callback is not deleted here: it goes away with the box once the box is dismissed.
        // Neither pointer nor reference may be used after the pump below has seen the deletion.
        auto* callback = new CustomCallOutBoxCallback (std::make_unique<Content> (deleted, 200, 100),
                                                       { 400, 300, 50, 20 }, &parent.window, probe);
        auto& box = callback->getBox();
        EXPECT_TRUE (box.isCurrentlyModal());

        switch (path)
        {
            case Path::escape: EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); break;
            case Path::outsideClick: box.inputAttemptWhenModal(); break;
            case Path::dismissCommand: box.dismiss(); break;
            // Nothing is called on the box for this path. Only the probe's answer changes, so the
            // popup must notice it by asking again on its own.
            case Path::otherProgramInFront: probe->owner = ForegroundProbe::Owner::otherProcess; break;
        }
        // On failure the number names the path, from 0 for escape to 3 for otherProgramInFront.
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return deleted; }, 10s)) << static_cast<int> (path);
        // A modal component left behind would also disturb the next round of the loop.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST_F (LookAndFeelTest, PopupsStayWhileThisProgramOrNothingKnownIsInFront)
{
    bool deleted = false;
    auto probe = std::make_shared<FakeProbe>();
    auto* callback = new QuickModalCallback (std::make_unique<Content> (deleted, 100, 50), { 100, 100, 108, 58 },
                                             probe);
    auto& box = callback->getBox();
    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('a')));   // other keys pass

    probe->owner = ForegroundProbe::Owner::thisProcess;
    // Staying open can only be judged after the popup has read the answer, so the test waits for
    // questions rather than for a fixed time.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return probe->asked >= 2; }, 10s));
    probe->owner = ForegroundProbe::Owner::unknown;
    const auto asked = probe->asked;
    // Two further questions are required: when the second one arrives, the first unknown answer
    // has already been dealt with. If asked was 2, the wait ends at 4.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return probe->asked >= asked + 2; }, 10s));
    EXPECT_FALSE (deleted);
    EXPECT_TRUE (box.isCurrentlyModal());

    probe->owner = ForegroundProbe::Owner::otherProcess;
    // Closing now proves that the popup was still polling, so its staying open earlier was a
    // decision and not a stopped check.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return deleted; }, 10s));
}

TEST_F (LookAndFeelTest, QuickModalSitsWhereAskedAndClosesOnEveryPath)
{
    enum class Path
    {
        escape,
        outsideClick,
        dismissCommand
    };
    for (auto path : { Path::escape, Path::outsideClick, Path::dismissCommand })
    {
        bool deleted = false;
        auto* callback = new QuickModalCallback (std::make_unique<Content> (deleted, 100, 50), { 100, 120, 108, 58 },
                                                 std::make_shared<FakeProbe>());
        auto& box = callback->getBox();
        // The box takes the requested rectangle unchanged in screen coordinates; 108 by 58 is 8
        // pixels more than the content each way. The outline below uses local coordinates and so
        // starts at 0, 0.
        EXPECT_EQ (box.getScreenBounds(), juce::Rectangle<int> (100, 120, 108, 58));
        EXPECT_TRUE (box.isOnDesktop());
        EXPECT_TRUE (box.isAlwaysOnTop());
        EXPECT_EQ (box.getOutline().getBounds(), juce::Rectangle<float> (0, 0, 108, 58));
        EXPECT_TRUE (box.hitTest (50, 30));
        EXPECT_FALSE (box.hitTest (120, 30));

        switch (path)
        {
            case Path::escape: EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); break;
            case Path::outsideClick:
                box.inputAttemptWhenModal();
                EXPECT_FALSE (box.isVisible());   // an outside click closes at once
                break;
            case Path::dismissCommand: box.dismiss(); break;
        }
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return deleted; }, 10s)) << static_cast<int> (path);
    }
}

TEST_F (LookAndFeelTest, ClickOnTheTargetAreaClosesTheCallOutLater)
{
    ParentWindow parent;
    bool deleted = false;
    auto* callback = new CustomCallOutBoxCallback (std::make_unique<Content> (deleted, 200, 100), { 400, 300, 50, 20 },
                                                   &parent.window, std::make_shared<FakeProbe>());
    auto& box = callback->getBox();
    // The flag selects that branch directly, so the result does not depend on where the real mouse
    // pointer happens to be.
    box.dismissalMouseClicksAreAlwaysConsumed = true;   // the path of a click on the target area
    box.inputAttemptWhenModal();
    EXPECT_TRUE (box.isVisible());   // not at once: the command comes through the message loop
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return deleted; }, 10s));
}
}   // namespace

// The "EFFECTS" tab: its four sections and "Global Mode" switches, the mask
// copy that a switch writes with only its own bit changed, the switches
// following the device's mask without a write, the layout, and the mixer's
// meter subscriptions ending with the tab.
#include "GlobalModeTestSupport.h"

#include "model/tables/ParameterIds.h"
#include "processor/SamplePublisher.h"
#include "ui/editor/kiteditor/FxTab.h"
#include "ui/panels/effects/MixerPanel.h"

using namespace paneltest;
using namespace std::chrono_literals;

namespace
{
const FxTab::Section allSections[] = { FxTab::mixer, FxTab::delay, FxTab::reverb, FxTab::externalInput };

// The fixture runs the tab on a detached panel context with no processor or device. Tests play the
// device by pushing a mask through the recorder, then read back the switches, the tab's mask copy
// and the recorded writes.
class FxTabTest : public uitest::LookAndFeelTest
{
protected:
    // The member initialisers have already run here, so the tab exists. The size is the one the
    // expected rectangles and the picture width below are based on.
    FxTabTest() { tab->setSize (1199, 497); }

    // The qualified call is needed: inside the class the plain name finds this one-argument member
    // and hides the namespace function.
    void showMask (int mask) { paneltest::showMask (context, recorder, mask); }

    // Declaration order matters: the recorder and the tab are both built from the context, and
    // reverse destruction lets the tab go first.
    DetachedPanelContext context;
    WriteRecorder recorder { context.getSettings(), { Settings_GlobalModeMask } };
    std::unique_ptr<FxTab> tab = std::make_unique<FxTab> (context, nullptr);
};

TEST_F (FxTabTest, TheDevicesMaskSetsTheSwitchesWithoutAWrite)
{
    struct Case
    {
        int mask;
        bool mixer, delay, reverb, input;
    };
    // The cases run on one tab without a reset, so each must also clear what the one before it
    // set. 0xC1 is 1100 0001: bits 0, 6 and 7 light mixer, delay and reverb, while bit 1, the
    // external input, is clear.
    const Case cases[] = {
        { 0xC1, true, true, true, false },    { 0x02, false, false, false, true },
        { 0x3C, false, false, false, false },   // the other tab's bits only
        { 0xFF, true, true, true, true },     { 0, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        showMask (c.mask);
        // The copy holds the whole mask, including bits that have no switch here: 0x3C lights
        // nothing yet must be kept.
        EXPECT_EQ (tab->getMaskCopy(), c.mask);
        EXPECT_EQ (tab->getSwitch (FxTab::mixer).getToggleState(), c.mixer) << c.mask;
        EXPECT_EQ (tab->getSwitch (FxTab::delay).getToggleState(), c.delay) << c.mask;
        EXPECT_EQ (tab->getSwitch (FxTab::reverb).getToggleState(), c.reverb) << c.mask;
        EXPECT_EQ (tab->getSwitch (FxTab::externalInput).getToggleState(), c.input) << c.mask;
    }
    // Runs the message loop briefly, so that a write posted asynchronously would be recorded
    // before the check.
    fhtest::pumpFor (20ms);
    EXPECT_TRUE (recorder.writes().empty());
}

TEST_F (FxTabTest, AClickedSwitchWritesTheMaskWithOnlyItsBitChanged)
{
    ShownWindow window;
    window.setSize (1199, 497);
    window.addAndMakeVisible (*tab);

    struct Case
    {
        int deviceMask;
        FxTab::Section clicked;
        int written;
    };
    // Each written value is the device mask with the clicked bit flipped, in either direction:
    // 0x7F without 0x40 gives 0x3F, and 0x3C with 0x80 gives 0xBC.
    const Case cases[] = {
        { 0xC1, FxTab::externalInput, 0xC3 },
        { 0x7F, FxTab::delay, 0x3F },   // bits 2 to 5 stay as the device reported
                                        // them
        { 0x3C, FxTab::reverb, 0xBC },
        { 0x3D, FxTab::mixer, 0x3C },
        { 0x00, FxTab::delay, 0x40 },
    };
    for (const auto& c : cases)
    {
        // Names the section when a check inside the helper fails, as the helper's own message
        // gives only the mask.
        SCOPED_TRACE (testing::Message() << "section " << c.clicked);
        auto& button = tab->getSwitch (c.clicked);
        // The helper shows the device mask first, so a case does not depend on the mask the
        // previous one left.
        expectSwitchClickWrites (context, recorder, window, button, c.deviceMask, c.written);
        EXPECT_EQ (button.getToggleState(), (c.written & FxTab::maskBit (c.clicked)) != 0);
        EXPECT_EQ (tab->getMaskCopy(), c.written);
    }

    recorder.clear();
    // The switch's bounds are relative to the tab; they serve as window coordinates because the
    // tab sits at the window's origin.
    edit::clickThroughPeer (window, tab->getSwitch (FxTab::mixer).getBoundsInParent().getCentre(), edit::right);
    EXPECT_TRUE (recorder.writes().empty()) << "a right click switches nothing";
    // The fixture owns the tab and the window only shows it, so it is detached before the local
    // window is destroyed.
    window.removeChildComponent (tab.get());
}

TEST_F (FxTabTest, SectionsCarryTheirHeadingsHuesAndSwitches)
{
    struct Case
    {
        FxTab::Section section;
        const char* heading;
        int hue;
        int bit;
        const char* tooltip;
    };
    const Case cases[] = {
        { FxTab::mixer, "MIXER", 9, 0x01, "Switch between Pattern Mix Levels or Global Mix Levels" },
        { FxTab::delay, "DELAY", 11, 0x40, "Switch between Pattern Delay Settings or Global Delay Settings" },
        { FxTab::reverb, "REVERB", 14, 0x80, "Switch between Pattern Reverb Settings or Global Reverb Settings" },
        { FxTab::externalInput, "EXT-IN MIXER", 14, 0x02,
          "Switch between Pattern External Input Settings or Global External Input Settings" },
    };
    for (const auto& c : cases)
    {
        auto& section = tab->getSection (c.section);
        EXPECT_EQ (section.getHeading()->getText(), c.heading);
        // An assertion, because the next line dereferences the content.
        ASSERT_NE (section.getContent(), nullptr);
        EXPECT_EQ (section.getContent()->hue, c.hue) << c.heading;
        EXPECT_EQ (FxTab::maskBit (c.section), c.bit);
        auto& button = tab->getSwitch (c.section);
        EXPECT_EQ (button.getButtonText(), "Global Mode");
        EXPECT_EQ (button.getTooltip(), c.tooltip);
        EXPECT_EQ (button.hue, 16);
        EXPECT_FALSE (button.isOpaque());
    }
    EXPECT_NE (dynamic_cast<MixerPanel*> (tab->getSection (FxTab::mixer).getContent()), nullptr);
    EXPECT_TRUE (tab->isOpaque());
}

TEST_F (FxTabTest, LaysOutTwoRowsWithTheSwitchesAtTheRightOfTheHeadings)
{
    struct Case
    {
        FxTab::Section section;
        juce::Rectangle<int> bounds, button;
    };
    // Switch bounds are in the tab's coordinates, like the sections'. Each switch ends 8 pixels
    // inside its section's right edge: for delay, 4 + 518 - 8 - 89 = 425. Neighbouring sections
    // are 4 pixels apart, both across (522 to 526) and down (248 to 252).
    const Case cases[] = {
        { FxTab::delay, { 4, 6, 518, 242 }, { 425, 6, 89, 24 } },
        { FxTab::reverb, { 526, 6, 671, 242 }, { 1100, 6, 89, 24 } },
        { FxTab::externalInput, { 4, 252, 212, 239 }, { 119, 252, 89, 24 } },
        { FxTab::mixer, { 220, 252, 975, 239 }, { 1098, 252, 89, 24 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (tab->getSection (c.section).getBounds(), c.bounds) << c.section;
        EXPECT_EQ (tab->getSwitch (c.section).getBounds(), c.button) << c.section;
    }

    tab->setSize (100, 30);   // far too small: nothing negative
    for (auto s : allSections)
    {
        EXPECT_GE (tab->getSection (s).getWidth(), 0);
        EXPECT_GE (tab->getSection (s).getHeight(), 0);
        EXPECT_GE (tab->getSwitch (s).getWidth(), 0);
    }
}

// Pictures to look at: with FH_SCREENSHOT_DIR set, the tab in both global modes.
TEST_F (FxTabTest, PicturesInBothGlobalModes)
{
    const char* folder = std::getenv ("FH_SCREENSHOT_DIR");
    // 0 turns all four switches off; 0xC3 is 0x01, 0x02, 0x40 and 0x80 together, so all four are
    // on.
    for (int mask : { 0, 0xC3 })
    {
        showMask (mask);
        const auto image = tab->createComponentSnapshot (tab->getLocalBounds());
        EXPECT_EQ (image.getWidth(), 1199);
        // Without the folder the tab is still rendered and its width checked; just the file is
        // left out.
        if (folder == nullptr)
            continue;
        juce::FileOutputStream out (juce::File (folder).getChildFile (mask == 0 ? "fx-tab.png" : "fx-tab-global.png"));
        // A JUCE file stream opens an existing file at its end, and truncating cuts at the current
        // position. Rewinding first therefore replaces an old picture instead of appending to it.
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

TEST_F (FxTabTest, TheMetersListenWhileTheTabLives)
{
    // Declared before the tab that uses it, so it outlives that tab even if a check fails. The
    // fixture's own tab was given no publisher and adds nothing to the counts.
    SamplePublisher publisher;
    auto withMeters = std::make_unique<FxTab> (context, &publisher);
    // The count is awaited with the message loop running, not read once, both when the sources
    // appear and when they go.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return publisher.getNumSources (SamplePublisher::kOutputRow) == 14; }, 10s));
    withMeters.reset();
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return publisher.getNumSources (SamplePublisher::kOutputRow) == 0; }, 10s));
}
}   // namespace

// The settings dialog's device selector and settings panel on the virtual
// device: the rows and boxes it offers, and what clicks and keys reach the
// device manager.
#include "DeviceSelectorTestSupport.h"

#include "foundation/ThreadStop.h"
#include "standalone/components/ChannelPairRules.h"
#include "ui/lookandfeel/ColourIds.h"

using namespace selectortest;
using namespace std::chrono_literals;

namespace
{
// One device shape and clicks on the ticks of its output rows, with the pairs
// that are on after each click (the processor needs 2 outputs: one pair at least,
// at most half the rows unless there is one row only).
struct PairCase
{
    const char* name;
    int outputs;
    std::vector<juce::String> rows;
    // The row to click, then the pairs expected on afterwards, in ascending order as activePairs()
    // returns them. The clicks build on each other, so their order matters.
    std::vector<std::pair<int, std::vector<int>>> clicks;
};

// Each case starts with pair 0 on. With four rows at most two pairs stay on: from { 0, 1 } a click
// on row 3 drops pair 0, and from { 1, 3 } a click on row 0 drops pair 3. With two or three rows
// the maximum is one, so a click on another row moves the tick. A click on the last active pair
// changes nothing.
const std::vector<PairCase> pairCases {
    { "Stereo", 2, { "Output 1 + 2" }, { { 0, { 0 } }, { 0, { 0 } } } },
    { "TwoPairs", 4, { "Output 1 + 2", "Output 3 + 4" }, { { 1, { 1 } }, { 1, { 1 } }, { 0, { 0 } } } },
    { "OddChannel", 5, { "Output 1 + 2", "Output 3 + 4", "Output 5" }, { { 2, { 2 } }, { 1, { 1 } } } },
    { "FourPairs",
      8,
      { "Output 1 + 2", "Output 3 + 4", "Output 5 + 6", "Output 7 + 8" },
      { { 1, { 0, 1 } }, { 3, { 1, 3 } }, { 0, { 0, 1 } }, { 0, { 1 } }, { 1, { 1 } }, { 2, { 1, 2 } } } },
};

// SelectorTest already brings the gtest fixture base, so only WithParamInterface is added, which
// supplies GetParam() without a second fixture base.
class ChannelPairs : public SelectorTest, public ::testing::WithParamInterface<PairCase>
{
};
}   // namespace

TEST_P (ChannelPairs, TicksKeepTheActivePairsBetweenTheMinimumAndTheMaximum)
{
    const auto& shape = GetParam();
    corvanel::VirtualAudioDeviceOptions options;
    options.numOutputChannels = shape.outputs;
    open (options);

    // Fatal on failure, because outputs() dereferences this pointer.
    ASSERT_NE (panel().getOutputChannelsList(), nullptr);
    EXPECT_EQ (outputs().getItems(), juce::StringArray (shape.rows.data(), static_cast<int> (shape.rows.size())));
    EXPECT_EQ (activePairs(), std::vector<int> { 0 });

    for (const auto& [row, expected] : shape.clicks)
    {
        clickAt (outputs(), tickOf (outputs(), row));
        EXPECT_EQ (activePairs(), expected) << "after a click on row " << row;
        // The device manager's channels were compared above; the ticks that the list shows must
        // agree with them row by row, including the rows that a click switched off indirectly.
        for (int r = 0; r < outputs().getItems().size(); ++r)
        {
            const bool on = std::find (expected.begin(), expected.end(), r) != expected.end();
            EXPECT_EQ (outputs().isRowOn (r), on) << "row " << r;
        }
    }
}

// The case name becomes the last part of the test's name, so it must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P (DeviceShapes, ChannelPairs, ::testing::ValuesIn (pairCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SelectorTest, ClickingTheNameOfAPairOnlySelectsItAndADoubleClickOrReturnSwitchesIt)
{
    corvanel::VirtualAudioDeviceOptions options;
    options.numOutputChannels = 8;
    open (options);

    // The centre of the row lies on the name, to the right of the tick that tickOf() hits at x 12.
    clickAt (outputs(), outputs().getRowPosition (2, true).getCentre());
    EXPECT_EQ (outputs().getSelectedRow(), 2);
    EXPECT_EQ (activePairs(), std::vector<int> { 0 });

    // The two clicks of a double click must switch the pair once in total; switching on each click
    // would leave only pair 0 on.
    clickAt (outputs(), outputs().getRowPosition (2, true).getCentre(), 2);
    EXPECT_EQ (activePairs(), (std::vector<int> { 0, 2 }));

    // Two of the four pairs are on already, which is the maximum, so switching on pair 3 pushes
    // out pair 0.
    outputs().selectRow (3);
    EXPECT_TRUE (outputs().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (activePairs(), (std::vector<int> { 2, 3 }));
}

TEST_F (SelectorTest, BufferSizesAboveTheCapAreNotOfferedAndEachReadsItsDuration)
{
    corvanel::VirtualAudioDeviceOptions options;
    options.sampleRate = 44100.0;
    options.blockSize = 256;
    // The second argument is the cap on the buffer size, in place of the fixture's default of 512.
    open (options, 480);

    auto* sizes = panel().getBufferSizeBox();
    ASSERT_NE (sizes, nullptr);
    // The item ids are the buffer sizes themselves, which is why choose() below can take 128
    // directly.
    std::vector<int> offered;
    for (int i = 0; i < sizes->getNumItems(); ++i)
        offered.push_back (sizes->getItemId (i));
    EXPECT_EQ (offered, (std::vector<int> { 32, 64, 128, 256, 480 }));
    EXPECT_EQ (sizes->getSelectedId(), 256);
    // Item 3 is the size 256, and 256 / 44100 s is 5.80 ms, shown with one decimal.
    EXPECT_EQ (sizes->getItemText (3), "256 samples (5.8 ms)");

    ASSERT_NE (panel().getSampleRateBox(), nullptr);
    EXPECT_EQ (panel().getSampleRateBox()->getText(), "44100 Hz");

    choose (*sizes, 128);
    // The notification is synchronous, so the setup, the open device and the box can be compared
    // at once, without running the message loop.
    EXPECT_EQ (manager->getAudioDeviceSetup().bufferSize, 128);
    EXPECT_EQ (manager->getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
    EXPECT_EQ (panel().getBufferSizeBox()->getSelectedId(), 128);
}

TEST_F (SelectorTest, ARefusedChangeShowsItsErrorInRedAndTheNextGoodOneClearsIt)
{
    open ({});
    auto& error = panel().getErrorLabel();
    EXPECT_TRUE (error.getText().isEmpty());

    // With the device unplugged, the change of buffer size that follows cannot succeed and must
    // report the type's own message.
    virtualType->unplug();
    choose (*panel().getBufferSizeBox(), 128);
    EXPECT_EQ (error.getText(), corvanel::VirtualAudioDeviceType::unpluggedMessage);
    EXPECT_EQ (error.findColour (CorvanelColourIds::smallLabelText), juce::Colour (0xffff0000));
    // The device closed: no channels, rate or size to choose; the box offers "none".
    fhtest::pumpFor (50ms);
    EXPECT_EQ (panel().getBufferSizeBox(), nullptr);
    EXPECT_EQ (panel().getOutputChannelsList(), nullptr);
    // The device box outlasts the closed device, so that the user can choose a device again; -1 is
    // the id of its "none" item.
    EXPECT_EQ (panel().getOutputDeviceBox()->getSelectedId(), -1);
    EXPECT_EQ (panel().getOutputDeviceBox()->getText(), "<< none >>");

    virtualType->plugBackIn();
    choose (*panel().getOutputDeviceBox(), 1);
    EXPECT_TRUE (error.getText().isEmpty());
    EXPECT_NE (manager->getCurrentAudioDevice(), nullptr);
    // The error and the device are checked straight after the choice, the boxes only after the
    // message loop has run.
    fhtest::pumpFor (50ms);
    EXPECT_NE (panel().getBufferSizeBox(), nullptr);
    EXPECT_TRUE (panel().getTestButton()->isEnabled());
}

TEST_F (SelectorTest, ControlPanelAndResetButtonsShowOnlyForADeviceWithAPanel)
{
    open ({});
    EXPECT_EQ (panel().getControlPanelButton(), nullptr);
    EXPECT_EQ (panel().getResetDeviceButton(), nullptr);
    // Kept as a number to compare with later, when the row of buttons must have made the panel
    // taller.
    const int plainHeight = panel().getHeight();

    // The next device the type opens has a panel.
    auto options = virtualType->getOptions();
    options.hasControlPanel = true;
    virtualType->setOptions (options);
    // A combo box sends no notification when its current item is chosen again, so going through
    // "none" is what closes the device and makes item 1 open a new one with the changed options.
    choose (*panel().getOutputDeviceBox(), -1);
    choose (*panel().getOutputDeviceBox(), 1);
    fhtest::pumpFor (50ms);

    ASSERT_NE (panel().getControlPanelButton(), nullptr);
    ASSERT_NE (panel().getResetDeviceButton(), nullptr);
    EXPECT_EQ (panel().getControlPanelButton()->getButtonText(), "Control Panel");
    EXPECT_EQ (panel().getResetDeviceButton()->getButtonText(), "Reset Device");
    EXPECT_GT (panel().getHeight(), plainHeight);
    EXPECT_TRUE (panel().getControlPanelButton()->isShowing());
    EXPECT_LT (panel().getControlPanelButton()->getRight(), panel().getResetDeviceButton()->getX());

    auto& button = *panel().getControlPanelButton();
    clickAt (button, button.getLocalBounds().getCentre());
    EXPECT_EQ (virtualType->getControlPanelRequests(), 1);

    // Changed before the reset, so the buttons vanish only if the reset really opens a new device:
    // the one open now still has its panel.
    options.hasControlPanel = false;
    virtualType->setOptions (options);
    auto& reset = *panel().getResetDeviceButton();
    clickAt (reset, reset.getLocalBounds().getCentre());
    fhtest::pumpFor (50ms);
    EXPECT_NE (manager->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (panel().getControlPanelButton(), nullptr);
    EXPECT_EQ (panel().getResetDeviceButton(), nullptr);
}

TEST_F (SelectorTest, MidiInputsToggleByTickDoubleClickAndReturnButNotByTheirName)
{
    midi.devices.add ({ "Pad Controller", "pad-id" });
    midi.devices.add ({ "Keys", "keys-id" });
    open ({});
    auto& list = selector->getMidiInputsList();
    ASSERT_EQ (list.getItems().size(), 2);

    // x 15 falls on the tick and x 80, used below, on the name.
    clickAt (list, list.getRowPosition (0, true).getCentre().withX (15));
    EXPECT_EQ (midi.enabled, std::set<juce::String> { "pad-id" });

    clickAt (list, list.getRowPosition (1, true).getCentre().withX (80));
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (midi.enabled, std::set<juce::String> { "pad-id" });

    clickAt (list, list.getRowPosition (1, true).getCentre().withX (80), 2);
    // The double click adds the second input and leaves the first one on: unlike the output pairs,
    // MIDI inputs have no maximum here. The set sorts its ids, so "keys-id" comes first.
    EXPECT_EQ (midi.enabled, (std::set<juce::String> { "keys-id", "pad-id" }));

    list.selectRow (0);
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (midi.enabled, std::set<juce::String> { "keys-id" });
}

TEST_F (SelectorTest, APluggedMidiInputIsListedOnTheNextTickAndNoneShowsTheMessage)
{
    open ({});
    auto& list = selector->getMidiInputsList();
    EXPECT_EQ (list.getItems().size(), 0);
    // An empty list still takes the height of two 22 pixel rows plus 2, 46 in all.
    EXPECT_EQ (list.getHeight(), 2 * 22 + 2);

    // Nothing tells the selector about the new input; it has to find it by itself while the
    // message loop runs, within 10 seconds.
    midi.devices.add ({ "Late Keys", "late-id" });
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return list.getItems().size() == 1; }, 10s));
}

TEST_F (SelectorTest, TheColumnHoldsTheDriverTypeThePanelAndTheMidiInputs)
{
    open ({});
    EXPECT_EQ (selector->getDeviceTypeBox().getText(), corvanel::VirtualAudioDeviceType::typeName);
    EXPECT_EQ (selector->getDeviceTypeBox().getBounds(), juce::Rectangle<int> (22, 39, 405, 24));
    // The type box starts at 39 and is 24 high, so it ends at 63 and the panel begins 18 below
    // that, at 81.
    EXPECT_EQ (panel().getY(), 39 + 24 + 18);
    EXPECT_EQ (panel().getWidth(), 450);
    EXPECT_EQ (panel().getOutputDeviceLabel()->getText(), "Device");
    EXPECT_EQ (panel().getInputDeviceBox(), nullptr);
    EXPECT_EQ (panel().getInputChannelsList(), nullptr);
    auto& list = selector->getMidiInputsList();
    EXPECT_EQ (list.getY(), panel().getBottom() + 6 + 24);
    EXPECT_EQ (selector->getHeight(), list.getBottom() + 6 + 24);

    // Choosing the current type again keeps its panel.
    auto* before = selector->getSettingsPanel();
    choose (selector->getDeviceTypeBox(), 1);
    EXPECT_EQ (selector->getSettingsPanel(), before);
}

TEST (ChannelPairRules, PairNamesDropTheWordsTheChannelsShare)
{
    EXPECT_EQ (ChannelPairRules::pairName ("Output 1", "Output 2"), "Output 1 + 2");
    // The shared word is matched without regard to case, and the first name keeps its own
    // spelling.
    EXPECT_EQ (ChannelPairRules::pairName ("out 1", "OUT 2"), "out 1 + 2");
    EXPECT_EQ (ChannelPairRules::pairName ("Left", "Right"), "Left + Right");
    EXPECT_EQ (ChannelPairRules::pairName ("Main Out L", "Main Out R"), "Main Out L + R");
    // Only whole words are dropped: "Mainx" and "Mainy" share four letters but no word, so both
    // stay complete.
    EXPECT_EQ (ChannelPairRules::pairName ("Mainx", "Mainy"), "Mainx + Mainy");
}

TEST_F (SelectorTest, MidiInputsAreFetchedFromAWorkerThroughTheMessageThread)
{
    midi.devices.add ({ "Worker Keys", "worker-id" });
    juce::Array<juce::MidiDeviceInfo> fetched;
    std::atomic<bool> done { false };
    std::thread worker ([&] {
        fetched = fetchMidiInputDevices();
        done = true;
    });
    // The worker waits for an answer from the message thread, which is this one, so the loop has
    // to run before the join; joining first would leave each waiting for the other.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return done.load(); }, 10s));
    worker.join();
    ASSERT_EQ (fetched.size(), 1);
    EXPECT_EQ (fetched[0].identifier, "worker-id");

    // A thread told to exit stops waiting for a message thread that does not answer.
    struct Asking final : juce::Thread
    {
        Asking() : juce::Thread ("asking") {}
        void run() override { result = fetchMidiInputDevices(); }
        // Starts with a placeholder entry, so an empty result proves that the fetch returned and
        // gave an empty list, not that it never ran.
        juce::Array<juce::MidiDeviceInfo> result { juce::MidiDeviceInfo { "x", "x" } };
    } asking;
    asking.startThread();
    // Sleeps instead of pumping, so the request stays unanswered while the thread has time to
    // begin its wait.
    std::this_thread::sleep_for (150ms);
    ThreadStop::stop (asking, 2000);
    EXPECT_TRUE (asking.result.isEmpty());
}

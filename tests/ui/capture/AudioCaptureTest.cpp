// The audio capture window in the standalone shell: the editor header's capture
// button opens it over the real processor, whose device audio comes from the
// engine emulator. Clicks and keys go through the windows' peers. Checked: what
// reaches the recorders and the processor, the files written, what the controls
// show, the failure alert, a capture onto a disk that fills up, the settings kept
// in the shell's settings file and the window's size, scale and glyph.
#include "../../standalone/ShellFixture.h"
#include "../../standalone/WavHeader.h"
#include "../../standalone/components/DeviceSelectorTestSupport.h"

#include "foundation/StandaloneSettingsFile.h"
#include "processor/PluginState.h"
#include "support/FakeDesktopOpener.h"
#include "support/FullDisk.h"
#include "ui/editor/frame/header/AudioCaptureControlPanelButton.h"
#include "ui/capture/CaptureModalSteps.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/HuePalette.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace standalonetest;

namespace
{
class AudioCapture : public ShellTest
{
protected:
    AudioCapture()
    {
        CaptureModalSteps::replaceFolderChooser (
            [this] (const juce::String& title, const juce::File& start, std::function<void (const juce::File&)> done) {
                chooserTitles.add (title);
                chooserStarts.add (start.getFullPathName());
                done (chosenFolder);
            });
        CaptureModalSteps::replaceAlert ([this] (const juce::String& title, const juce::String& message,
                                                 juce::Component*) { alerts.add (title + ": " + message); });
        CaptureModalSteps::replaceFolderOpener (
            [this] (const juce::File& folder, std::function<void (const juce::String&)>) {
                openedFolders.add (folder.getFullPathName());
            });
        captures = tempHome.home().getChildFile ("captures");
        captures.createDirectory();
    }

    ~AudioCapture() override
    {
        if (window != nullptr)
            processor().getRecorderCollection().stopRecording();
        closeWindow();
        CaptureModalSteps::replaceFolderChooser ({});
        CaptureModalSteps::replaceAlert ({});
        CaptureModalSteps::replaceFolderOpener ({});
    }

    MainContentComponent& editorContent()
    {
        auto* editor = dynamic_cast<PluginAudioProcessorEditor*> (content().getEditor());
        EXPECT_NE (editor, nullptr);
        return editor->getContent();
    }
    AudioCaptureControlPanelButton& button() { return editorContent().getCaptureButton(); }

    // The shell's window, then the capture window by a click on the header's button.
    AudioCaptureControlPanel& openCapture()
    {
        if (window == nullptr)
            openWindow();
        click (button());
        EXPECT_NE (button().getPanel(), nullptr);
        fhtest::pumpFor (50ms);
        return *button().getPanel();
    }
    AudioCaptureControlPanel& panel() { return *button().getPanel(); }
    AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow& captureWindow() { return *button().getWindow(); }

    // The display has no window manager to raise the window a click goes to: the
    // test raises it, or the other window may cover the point.
    void clickAt (juce::Component& target, juce::Point<int> at, int clicks = 1)
    {
        target.getTopLevelComponent()->toFront (false);
        if (auto* peer = target.getPeer())
        {
            const auto inPeer = peer->getComponent().getLocalPoint (&target, at).toFloat();
            fhtest::pumpUntil ([&] { return peer->contains (inPeer.roundToInt(), true); }, 10s);
        }
        selectortest::clickAt (target, at, clicks);
        fhtest::pumpFor (20ms);
    }
    void click (juce::Component& target, int clicks = 1)
    {
        clickAt (target, target.getLocalBounds().getCentre(), clicks);
    }
    // A row's switch, clicked on its track.
    void clickSwitch (LabeledOnOffButton& toggle) { clickAt (toggle, toggle.getTrackBounds().getCentre()); }
    LabeledOnOffButton& captureSwitch (int bus) { return *panel().getRows()[static_cast<size_t> (bus)].captureToggle; }
    LabeledOnOffButton& monitorSwitch (int bus) { return *panel().getRows()[static_cast<size_t> (bus)].monitorToggle; }
    std::vector<int> capturedBuses()
    {
        std::vector<int> buses;
        for (size_t i = 0; i < panel().getRows().size(); ++i)
            if (panel().getRows()[i].captureToggle->getToggleState())
                buses.push_back (static_cast<int> (i));
        return buses;
    }
    void chooseFolder (const juce::File& folder)
    {
        chosenFolder = folder;
        click (panel().getBrowseButton());
    }
    void pickGroup (int id) { panel().getQuickSelector().setSelectedId (id, juce::sendNotificationSync); }
    void typeKey (juce::juce_wchar character)
    {
        panel().getNameEditor().keyPressed (juce::KeyPress (character, {}, character));
    }

    bool everyRecorderIdle()
    {
        auto& collection = processor().getRecorderCollection();
        for (int bus = 0; bus < collection.getNumRecorders(); ++bus)
            if (collection.getRecorder (bus)->hasFileWriters())
                return false;
        return ! collection.isRecording();
    }
    // The audio device closed: the processor is released and no device block reaches the recorders.
    void silenceTheDevice()
    {
        deviceManager().closeAudioDevice();
        fhtest::pumpFor (50ms);
    }
    // One device block of silence from an audio thread of the test's own (after silenceTheDevice).
    void pushBlock (int numSamples)
    {
        auto& collection = processor().getRecorderCollection();
        const int channels = collection.getFirstDeviceChannel (collection.getNumRecorders() - 1) + 2;
        juce::AudioBuffer<float> block (channels, numSamples);
        block.clear();
        std::thread ([&] { collection.pushDeviceBlock (block.getArrayOfReadPointers(), channels, numSamples); }).join();
    }

    juce::File captures, chosenFolder;
    juce::StringArray chooserTitles, chooserStarts, alerts, openedFolders;
};
}   // namespace

TEST_F (AudioCapture, TheFirstOpeningMonitorsAndCapturesMainAndAppliesTheStoredDefaultGain)
{
    auto& p = openCapture();
    const auto rows = static_cast<int> (p.getRows().size());
    ASSERT_EQ (rows, processor().getRecorderCollection().getNumRecorders());
    for (int bus = 0; bus < rows; ++bus)
    {
        EXPECT_EQ (captureSwitch (bus).getToggleState(), bus == 0) << bus;
        EXPECT_EQ (monitorSwitch (bus).getToggleState(), bus == 0) << bus;
        EXPECT_EQ (processor().isBusMonitored (bus), bus == 0) << bus;
    }
    EXPECT_DOUBLE_EQ (p.getGainKnob().getValue(), 12.0);
    EXPECT_NEAR (processor().getMainOutputGain(), std::pow (10.0, 12.0 / 20.0), 1e-5);
    EXPECT_EQ (p.getStartStopButton().getButtonText(), "Start Capture");
    EXPECT_TRUE (p.getStartStopButton().isEnabled());
    EXPECT_TRUE (p.getWarningLabel().getText().isEmpty());
    EXPECT_EQ (p.getQuickSelector().getSelectedId(), 0);
    EXPECT_EQ (p.getQuickSelector().getTextWhenNothingSelected(), "Select Group...");
    EXPECT_EQ (p.getDestinationEditor().getText(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName());
    EXPECT_TRUE (p.getDestinationEditor().isReadOnly());
}

TEST_F (AudioCapture, TheColumnsCarryTheBusNamesAndTheQuickSelectorTheirGroups)
{
    auto& p = openCapture();
    juce::StringArray groupTexts, channelTexts;
    for (const auto& row : p.getRows())
    {
        groupTexts.add (row.groupLabel->getText());
        for (const auto& channel : row.channels)
            channelTexts.add (channel.channelLabel->getText());
    }
    EXPECT_EQ (groupTexts.joinIntoString ("|"), "Main|Individual Tracks||||||||||||FX track|Delay/Reverb|Input");
    EXPECT_EQ (channelTexts.joinIntoString (" "), "L R 1 2 3 4 5 6 7 8 9 10 11 12 L R L R L R");

    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it (*p.getQuickSelector().getRootMenu()); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text);
    const std::vector<std::pair<int, juce::String>> expected { { 1, "Main" },      { 2, "Individual Tracks" },
                                                               { 14, "FX track" }, { 15, "Delay/Reverb" },
                                                               { 16, "Input" },    { 2577, "All" } };
    EXPECT_EQ (items, expected);
}

TEST_F (AudioCapture, AGroupFromTheQuickSelectorSetsExactlyItsCaptureSwitches)
{
    openCapture();
    struct Case
    {
        int id;
        std::vector<int> captured;
    };
    for (const auto& c : { Case { 2, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } }, Case { 15, { 14 } },
                           Case { 2577, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } }, Case { 1, { 0 } },
                           Case { 99, { 0 } } })
    {
        pickGroup (c.id);
        EXPECT_EQ (capturedBuses(), c.captured) << "group " << c.id;
        EXPECT_EQ (panel().getQuickSelector().getSelectedId(), 0);
        EXPECT_TRUE (panel().getQuickSelector().getText().isEmpty());   // drawn as "Select Group..."
    }
}

TEST_F (AudioCapture, TheSwitchesReachTheProcessorAndTheLastCaptureOffDisablesTheStart)
{
    auto& p = openCapture();
    clickSwitch (monitorSwitch (3));
    EXPECT_TRUE (processor().isBusMonitored (3));
    clickSwitch (monitorSwitch (0));
    EXPECT_FALSE (processor().isBusMonitored (0));

    clickSwitch (captureSwitch (0));
    EXPECT_TRUE (capturedBuses().empty());
    EXPECT_FALSE (p.getStartStopButton().isEnabled());
    clickSwitch (captureSwitch (5));
    EXPECT_EQ (capturedBuses(), std::vector<int> { 5 });
    EXPECT_TRUE (p.getStartStopButton().isEnabled());

    // A captured column is drawn bright, the others dimmed.
    const auto bright = HuePalette::shades (9).bright;
    EXPECT_EQ (p.getRows()[5].channels[0].meter->barColour, bright);
    EXPECT_EQ (p.getRows()[5].channels[0].channelLabel->findColour (CorvanelColourIds::smallLabelText), bright);
    EXPECT_NE (p.getRows()[0].channels[0].meter->barColour, bright);
}

TEST_F (AudioCapture, TheGainKnobSetsTheMonitorGainAndADoubleClickReturnsItToZero)
{
    auto& p = openCapture();
    auto& knob = p.getGainKnob();
    struct Case
    {
        double dB;
        float gain;
    };
    for (const auto c : { Case { -24.0, 0.0630957f }, Case { 6.0, 1.9952623f }, Case { 24.0, 15.848932f },
                          Case { -30.0, 0.0630957f } })
    {
        knob.setValue (c.dB, juce::sendNotificationSync);
        EXPECT_NEAR (processor().getMainOutputGain(), c.gain, 1e-6) << c.dB;
    }
    click (knob, 2);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    EXPECT_FLOAT_EQ (processor().getMainOutputGain(), 1.0f);
    EXPECT_EQ (knob.getValueLabel().getText(), "0.0");
}

TEST_F (AudioCapture, TheNameKeepsToLegalFileNamesOfAtMostSixtyFourCharacters)
{
    auto& p = openCapture();
    auto& name = p.getNameEditor();
    name.setText ({}, false);
    for (const auto ch : juce::String ("a/b:c d"))
        typeKey (ch);
    EXPECT_EQ (name.getText(), "abc d");

    // Pasted over a selection: what is left plus the pasted text stays within 64.
    name.setText (juce::String::repeatedString ("x", 60), false);
    name.setHighlightedRegion ({ 50, 60 });
    name.insertTextAtCaret (juce::String::repeatedString ("y?", 30));
    EXPECT_EQ (name.getText(), juce::String::repeatedString ("x", 50) + juce::String::repeatedString ("y", 14));
    name.setCaretPosition (64);
    typeKey ('z');
    EXPECT_EQ (name.getTotalNumChars(), 64);

    AudioCaptureControlPanel::NameRestrictionFilter unlimited (0);
    EXPECT_EQ (unlimited.filterNewText (name, "q\"#@,;:<>*^|?\\/r"), "qr");
}

TEST_F (AudioCapture, TheStartStopTextCountsMinutesAndSeconds)
{
    struct Case
    {
        bool recording;
        juce::int64 seconds;
        const char* text;
    };
    for (const auto c : { Case { false, 99, "Start Capture" }, Case { true, 0, "Stop (00:00)" },
                          Case { true, 7, "Stop (00:07)" }, Case { true, 545, "Stop (09:05)" },
                          Case { true, 750, "Stop (12:30)" }, Case { true, 4500, "Stop (75:00)" } })
        EXPECT_EQ (AudioCaptureControlPanel::startStopText (c.recording, c.seconds), c.text) << c.seconds;
}

TEST_F (AudioCapture, ACaptureStartedFromThePanelWritesTheChosenBusesAsWavFiles)
{
    auto& p = openCapture();
    ASSERT_TRUE (waitForDeviceStream());
    ASSERT_TRUE (waitForAudio());
    chooseFolder (captures);
    EXPECT_EQ (chooserTitles, juce::StringArray { "Select a folder where the audio files will be stored." });
    EXPECT_EQ (p.getDestinationEditor().getText(), captures.getFullPathName());
    EXPECT_EQ (processor().getPreferences().getAudioCaptureFolder(), captures.getFullPathName());
    p.getNameEditor().setText ("Take", false);
    clickSwitch (captureSwitch (1));

    const auto clickedStart = std::chrono::steady_clock::now();
    click (p.getStartStopButton());
    auto& collection = processor().getRecorderCollection();
    ASSERT_TRUE (collection.isRecording());
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return collection.isCaptureStateApplied(); }, 10s));

    // Locked while recording: the capture switches, the name, the groups and Browse.
    EXPECT_FALSE (p.getQuickSelector().isEnabled());
    EXPECT_FALSE (p.getBrowseButton().isEnabled());
    EXPECT_TRUE (p.getNameEditor().isReadOnly());
    typeKey ('q');
    EXPECT_EQ (p.getNameEditor().getText(), "Take");
    clickSwitch (captureSwitch (4));
    EXPECT_EQ (capturedBuses(), (std::vector<int> { 0, 1 }));
    chooserTitles.clear();
    click (p.getBrowseButton());
    EXPECT_TRUE (chooserTitles.isEmpty());
    // The captured columns pulse, the others show no background.
    EXPECT_TRUE (p.getRows()[0].channels[1].background->isVisible());
    EXPECT_TRUE (p.getRows()[1].channels[0].background->isVisible());
    EXPECT_FALSE (p.getRows()[2].channels[0].background->isVisible());
    // The pulse may be anywhere between 0 and 1 by now (a slow build spends a while
    // on the clicks above): it moves 0.2 from where it is, and the colour with it.
    const auto before = p.getRows()[0].channels[0].background->getFill().colour;
    const auto pulseBefore = p.getPulseValue();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return std::abs (p.getPulseValue() - pulseBefore) > 0.2f; }, 10s));
    EXPECT_NE (p.getRows()[0].channels[0].background->getFill().colour, before);

    // A second into the capture the button counts on. However slowly the steps above
    // ran (a sanitizer build at load takes a minute over them), it never shows more
    // seconds than have passed since the click.
    const auto shownSeconds = [&] {
        const auto text = p.getStartStopButton().getButtonText();
        if (! text.startsWith ("Stop (") || ! text.endsWith (")") || text.length() != 12)
            return juce::int64 { -1 };
        return text.substring (6, 8).getLargeIntValue() * 60 + text.substring (9, 11).getLargeIntValue();
    };
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return shownSeconds() >= 1; }, 10000ms))
        << p.getStartStopButton().getButtonText();
    EXPECT_LE (
        shownSeconds(),
        std::chrono::duration_cast<std::chrono::seconds> (std::chrono::steady_clock::now() - clickedStart).count())
        << p.getStartStopButton().getButtonText();
    click (p.getStartStopButton());
    EXPECT_FALSE (collection.isRecording());
    EXPECT_EQ (p.getStartStopButton().getButtonText(), "Start Capture");
    EXPECT_TRUE (p.getQuickSelector().isEnabled());
    EXPECT_FALSE (p.getNameEditor().isReadOnly());
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return everyRecorderIdle() && collection.isCaptureStateApplied(); }, 10000ms));

    const auto files = captures.findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_EQ (files.size(), 2);
    for (const auto bus : { 0, 1 })
    {
        auto* recorder = collection.getRecorder (bus);
        const juce::File file (recorder->getCurrentFile());
        EXPECT_EQ (file.getParentDirectory(), captures);
        EXPECT_TRUE (file.getFileName().startsWith ("Take - " + recorder->getTrackName() + " - "))
            << file.getFileName();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << file.getFullPathName();
        EXPECT_EQ (static_cast<int> (reader->numChannels), recorder->getNumChannels());
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_GT (reader->lengthInSamples, 24000);
        juce::AudioBuffer<float> samples (recorder->getNumChannels(), 24000);
        reader->read (&samples, 0, 24000, 0, true, true);
        EXPECT_GT (samples.getMagnitude (0, 0, 24000), 0.01f) << "bus " << bus;
    }
}

TEST_F (AudioCapture, AFolderThatVanishedOrCannotBeWrittenFailsTheStartWithTheAlert)
{
    struct Case
    {
        const char* name;
        std::function<juce::File (const juce::File&)> spoil;   // the chosen folder made unusable
    };
    const std::vector<Case> cases {
        { "vanished",
          [] (const juce::File& folder) {
              folder.deleteRecursively();
              return folder;
          } },
        // The kernel's process table: a folder no one can create files in, not even root.
        { "unwritable", [] (const juce::File&) { return juce::File ("/proc"); } },
    };
    auto& p = openCapture();
    silenceTheDevice();
    pickGroup (AudioCaptureControlPanel::allGroupId);
    const auto previous = processor().getRecorderCollection().getRecorder (0)->getOutputDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto folder = captures.getChildFile (c.name);
        folder.createDirectory();
        chosenFolder = folder;
        click (p.getBrowseButton());
        const auto spoilt = c.spoil (folder);
        if (spoilt != folder)
        {
            chosenFolder = spoilt;
            click (p.getBrowseButton());
        }
        ASSERT_EQ (p.getDestinationFolder(), spoilt.getFullPathName());
        alerts.clear();
        fhtest::ScopedLogCapture log;
        click (p.getStartStopButton());
        EXPECT_EQ (alerts, juce::StringArray { "Audio Capture: Failed to create audio file(s)!" });
        EXPECT_TRUE (log.contains ("Failed to prepare one or more recorder."));
        EXPECT_TRUE (everyRecorderIdle());
        EXPECT_EQ (p.getStartStopButton().getButtonText(), "Start Capture");
        EXPECT_TRUE (p.getQuickSelector().isEnabled());
        EXPECT_TRUE (captureSwitch (3).isEnabled());
        EXPECT_FALSE (p.getRows()[0].channels[0].background->isVisible());
    }
    // Nothing went to the folder used before.
    EXPECT_TRUE (juce::File (previous).findChildFiles (juce::File::findFiles, false, "*.wav").isEmpty());
}

TEST_F (AudioCapture, AnOverrunWarnsUntilTheNextStart)
{
    auto& p = openCapture();
    silenceTheDevice();
    chooseFolder (captures);
    auto& collection = processor().getRecorderCollection();
    fhtest::ScopedLogCapture log;
    click (p.getStartStopButton());
    ASSERT_TRUE (collection.isRecording());

    // One device block larger than a recorder's buffer.
    pushBlock (AudioRecorder::kBufferSize + 1024);
    ASSERT_TRUE (collection.hasOverrun());
    // The panel does not poll the flag while recording: the stop shows the warning.
    fhtest::pumpFor (100ms);
    EXPECT_TRUE (p.getWarningLabel().getText().isEmpty());
    click (p.getStartStopButton());
    EXPECT_EQ (p.getWarningLabel().getText(), AudioCaptureControlPanel::overrunWarning);
    EXPECT_TRUE (
        log.contains ("Warning! Buffer overrun (i.e. audio dropout) occured while recording audio, possibly due "
                      "to high CPU and/or disk load."));
    pushBlock (256);   // the recorders follow the stop
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return everyRecorderIdle(); }, 10000ms));
    fhtest::pumpFor (1100ms);   // a new start within the same second would wait for the same file names
    click (p.getStartStopButton());
    EXPECT_TRUE (collection.isRecording());
    EXPECT_TRUE (p.getWarningLabel().getText().isEmpty());
}

TEST_F (AudioCapture, ACaptureOntoAFullDiskStopsSaysWhyLeavesWholeFilesAndRecordsAgainWithRoom)
{
    const auto folder = captures.getChildFile ("disk");
    fhtest::ScopedSmallFileSystem disk (folder, 4 * 1024 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    auto& p = openCapture();
    silenceTheDevice();
    chooseFolder (folder);
    pickGroup (AudioCaptureControlPanel::allGroupId);
    auto& collection = processor().getRecorderCollection();
    const auto wavFiles = [&] { return folder.findChildFiles (juce::File::findFiles, false, "*.wav"); };
    const auto expectWhole = [] (const juce::File& file) {
        const auto header = WavHeader::read (file);
        ASSERT_TRUE (header.has_value()) << file.getFileName();
        EXPECT_TRUE (header->agreesWithLength())
            << file.getFileName() << ": " << header->dataSize << " of " << header->fileLength;
        EXPECT_TRUE (header->holdsWholeFrames()) << file.getFileName();
    };

    fhtest::ScopedLogCapture log;
    click (p.getStartStopButton());
    ASSERT_TRUE (collection.isRecording());
    // The headers are on the disk; then it fills up, leaving each file the rest of its first block.
    ASSERT_TRUE (disk.fillUp());
    for (int n = 0; n < 100 && collection.isRecording(); ++n)
    {
        pushBlock (4800);
        fhtest::pumpFor (20ms);
    }
    ASSERT_FALSE (collection.isRecording());
    const auto why = AudioCaptureControlPanel::writeFailureWarning (ENOSPC);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return p.getWarningLabel().getText() == why; }, 10000ms))
        << p.getWarningLabel().getText();
    EXPECT_EQ (why, "Capture stopped: the disk is full. The audio files keep what was recorded until then.");
    // The panel and the header's button follow the stop made without them.
    EXPECT_EQ (p.getStartStopButton().getButtonText(), "Start Capture");
    EXPECT_TRUE (p.getQuickSelector().isEnabled());
    EXPECT_TRUE (captureSwitch (3).isEnabled());
    EXPECT_FALSE (p.getNameEditor().isReadOnly());
    EXPECT_FALSE (p.getRows()[0].channels[0].background->isVisible());
    EXPECT_EQ (button().findColour (CorvanelColourIds::fontButtonGlyphOn), juce::Colour (0xFFF0F0F0));

    // Every file of the capture ends whole; one line names them all, and a file
    // whose write failed is named in one more.
    pushBlock (256);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return everyRecorderIdle(); }, 10000ms));
    const auto failed = wavFiles();
    EXPECT_EQ (failed.size(), collection.getNumRecorders());
    const auto stop = "each of its " + std::to_string (failed.size()) + " audio files keeps";
    ASSERT_EQ (log.count (stop), 1);
    for (const auto& file : failed)
    {
        expectWhole (file);
        const auto path = file.getFullPathName().toStdString();
        EXPECT_EQ (log.count (path), 1 + log.count (path + " could not be written")) << file.getFileName();
        EXPECT_LE (log.count (path + " could not be written"), 1) << file.getFileName();
    }
    EXPECT_GE (log.count ("could not be written (No space left on device)"), 1);

    // With room again the next capture records, and the line is cleared.
    for (const auto& file : failed)
        file.deleteFile();
    ASSERT_TRUE (disk.makeRoom());
    fhtest::pumpFor (1100ms);   // a start within the same second would reuse the file names
    click (p.getStartStopButton());
    ASSERT_TRUE (collection.isRecording());
    EXPECT_TRUE (p.getWarningLabel().getText().isEmpty());
    pushBlock (4800);
    pushBlock (4800);
    click (p.getStartStopButton());
    pushBlock (256);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return everyRecorderIdle(); }, 10000ms));
    EXPECT_TRUE (p.getWarningLabel().getText().isEmpty());
    EXPECT_EQ (collection.getWriteError(), 0);
    const auto again = wavFiles();
    EXPECT_EQ (again.size(), collection.getNumRecorders());
    for (const auto& file : again)
    {
        expectWhole (file);
        const auto header = WavHeader::read (file);
        ASSERT_TRUE (header.has_value());
        EXPECT_EQ (header->dataSize / static_cast<std::uint32_t> (header->frameBytes()), 9600u) << file.getFileName();
    }
}

TEST_F (AudioCapture, EveryWarningFitsTheWarningLineOnOneLine)
{
    auto& p = openCapture();
    const auto& label = p.getWarningLabel();
    // The causes named, another one, and the longest text the system has for an error.
    juce::StringArray texts { AudioCaptureControlPanel::overrunWarning };
    int longest = EIO;
    for (int error = 1; error < 134; ++error)
        if (std::strlen (std::strerror (error)) > std::strlen (std::strerror (longest)))
            longest = error;
    for (const int error : { ENOSPC, EDQUOT, EFBIG, EIO, longest })
        texts.add (AudioCaptureControlPanel::writeFailureWarning (error));
    EXPECT_TRUE (texts[4].contains (std::strerror (EIO))) << texts[4];
    for (const auto& text : texts)
        EXPECT_LE (label.getFont().getStringWidthFloat (text), static_cast<float> (label.getWidth())) << text;
}

TEST_F (AudioCapture, SelectionAndGainAreKeptInTheShellsSettingsFile)
{
    openCapture();
    settings().setValue (StandaloneSettingsFile::Keys::shouldMuteInput, true);
    pickGroup (15);
    clickSwitch (monitorSwitch (2));
    panel().getGainKnob().setValue (-6.5, juce::sendNotificationSync);
    closeWindow();   // the editor and the capture panel with it

    // What reached the file: read by a second object of the same file.
    StandaloneSettingsFile second ("Kolvane");
    auto& reread = second.getSettings();
    for (int bus = 0; bus < 16; ++bus)
    {
        EXPECT_EQ (reread.getBoolValue ("CaptureBus" + juce::String (bus)), bus == 14) << bus;
        EXPECT_EQ (reread.getBoolValue ("MonitorBus" + juce::String (bus)), bus == 0 || bus == 2) << bus;
    }
    EXPECT_DOUBLE_EQ (reread.getDoubleValue ("MainBusGain"), -6.5);
    EXPECT_TRUE (reread.getBoolValue (StandaloneSettingsFile::Keys::shouldMuteInput));

    // A new editor's capture window takes them up again, and the gain reaches the processor.
    auto& p = openCapture();
    EXPECT_EQ (capturedBuses(), std::vector<int> { 14 });
    EXPECT_TRUE (monitorSwitch (2).getToggleState());
    EXPECT_TRUE (processor().isBusMonitored (2));
    EXPECT_DOUBLE_EQ (p.getGainKnob().getValue(), -6.5);
    EXPECT_NEAR (processor().getMainOutputGain(), std::pow (10.0, -6.5 / 20.0), 1e-5);
}

TEST_F (AudioCapture, ThePanelIsLaidOutAsItsBoundsTable)
{
    auto& p = openCapture();
    ASSERT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 900, 564));
    const auto linkWidth = static_cast<int> (std::ceil (
                               p.getOpenFolderLink().getLinkFont().getStringWidthFloat ("Open destination folder")))
        + 6;
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        juce::Rectangle<int> expected;
    };
    const std::vector<Case> cases {
        { "quick selector heading", p.getHeading ("QUICK SELECTOR").getBounds(), { 14, 20, 860, 18 } },
        { "quick selector", p.getQuickSelector().getBounds(), { 24, 42, 140, 28 } },
        { "rows frame", p.getRowsFrame(), { -1, 94, 901, 198 } },
        { "gain label", p.getGainLabel().getBounds(), { 14, 98, 120, 24 } },
        { "gain knob", p.getGainKnob().getBounds(), { 14, 130, 120, 60 } },
        { "monitor meter left", p.getMonitorMeter (0).getBounds(), { 44, 200, 60, 12 } },
        { "monitor meter right", p.getMonitorMeter (1).getBounds(), { 44, 212, 60, 12 } },
        { "meters frame", p.getMetersFrame(), { 144, 94, 756, 134 } },
        { "monitor heading", p.getHeading ("MONITOR").getBounds(), { 14, 232, 120, 24 } },
        { "separator", p.getSeparatorLine(), { 0, 260, 900, 1 } },
        { "capture heading", p.getHeading ("CAPTURE").getBounds(), { 14, 264, 120, 24 } },
        { "name heading", p.getHeading ("NAME").getBounds(), { 14, 310, 860, 18 } },
        { "name editor", p.getNameEditor().getBounds(), { 24, 332, 852, 28 } },
        { "destination heading", p.getHeading ("DESTINATION").getBounds(), { 14, 382, 860, 18 } },
        { "destination editor", p.getDestinationEditor().getBounds(), { 24, 404, 760, 28 } },
        { "browse", p.getBrowseButton().getBounds(), { 796, 404, 80, 28 } },
        { "open folder link", p.getOpenFolderLink().getBounds(), { 24, 436, linkWidth, 18 } },
        { "start/stop", p.getStartStopButton().getBounds(), { 400, 476, 100, 28 } },
        { "warning", p.getWarningLabel().getBounds(), { 24, 512, 852, 28 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.bounds, c.expected) << c.name;

    // The columns: the meters' x per bus, and the parts' rows, in the panel's
    // coordinates (they lie in the bus grid).
    const auto inPanel = [&p] (const juce::Component& c) {
        return p.getLocalArea (c.getParentComponent(), c.getBounds());
    };
    std::vector<int> meterX;
    for (const auto& row : p.getRows())
    {
        EXPECT_EQ (inPanel (*row.groupLabel).getY(), 98);
        EXPECT_EQ (row.groupLabel->getHeight(), 24);
        EXPECT_EQ (inPanel (*row.monitorToggle).withX (0), juce::Rectangle<int> (0, 230, 16, 28));
        EXPECT_EQ (inPanel (*row.captureToggle).withX (0), juce::Rectangle<int> (0, 262, 16, 28));
        // The switches stand upright, whole inside their narrow boxes.
        for (const auto* toggle : { row.monitorToggle.get(), row.captureToggle.get() })
            EXPECT_TRUE (toggle->getLocalBounds().contains (toggle->getTrackBounds()))
                << toggle->getTrackBounds().toString();
        for (const auto& channel : row.channels)
        {
            const auto m = inPanel (*channel.meter);
            meterX.push_back (m.getX());
            EXPECT_EQ (m.withX (0), juce::Rectangle<int> (0, 126, 12, 74));
            EXPECT_EQ (inPanel (*channel.background), m.expanded (2));
            EXPECT_EQ (inPanel (*channel.channelLabel), juce::Rectangle<int> (m.getX() - 12, 200, 36, 24));
        }
    }
    std::vector<int> expectedX { 159, 186 };
    for (int k = 1; k <= 12; ++k)
        expectedX.push_back (237 + 27 * (k - 1));
    for (const int x : { 585, 612, 663, 690, 741, 768 })
        expectedX.push_back (x);
    EXPECT_EQ (meterX, expectedX);
    // The group labels span their groups ("Individual Tracks": twelve columns).
    EXPECT_EQ (inPanel (*p.getRows()[1].groupLabel), juce::Rectangle<int> (237, 98, 27 * 12 - 15, 24));
}

// The link through the desktop's opener: an opener that shows the folder says
// nothing; one that reports an error, and none installed, are said in the alert
// and the log.
TEST_F (AudioCapture, AFolderTheDesktopCouldNotShowIsSaid)
{
    CaptureModalSteps::replaceFolderOpener ({});
    auto& p = openCapture();
    chooseFolder (captures);
    fhtest::ScopedLogCapture log;
    {
        const fhtest::FakeDesktopOpener shows (tempHome.home().getChildFile ("shows"));
        click (p.getOpenFolderLink());
        const auto start = shows.waitForStart();
        ASSERT_TRUE (start.has_value());
        EXPECT_EQ (start->arguments, juce::StringArray { captures.getFullPathName() });
    }
    {
        const fhtest::FakeDesktopOpener fails (tempHome.home().getChildFile ("fails"), 3);
        click (p.getOpenFolderLink());
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! alerts.isEmpty(); }, 10s));
    }
    const juce::String said = "Audio Capture: The destination folder could not be shown: ";
    EXPECT_EQ (alerts, juce::StringArray { said + "xdg-open reported an error (status 3)." });

    alerts.clear();
    const auto empty = tempHome.home().getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory().wasOk());
    {
        const ScopedEnvironment noOpener ("PATH", empty.getFullPathName());
        click (p.getOpenFolderLink());
    }
    EXPECT_EQ (
        alerts,
        juce::StringArray { said + "no program that opens folders and web pages (such as xdg-open) is installed." });
    EXPECT_EQ (log.count (captures.getFullPathName().toStdString() + " was not shown: "), 2);
}

TEST_F (AudioCapture, TheOpenFolderLinkShowsAnExistingDestinationOnly)
{
    auto& p = openCapture();
    chooseFolder (captures);
    click (p.getOpenFolderLink());
    EXPECT_EQ (openedFolders, juce::StringArray { captures.getFullPathName() });
    captures.deleteRecursively();
    click (p.getOpenFolderLink());
    EXPECT_EQ (openedFolders.size(), 1);
    // A chooser result that is no folder changes nothing.
    chosenFolder = juce::File();
    click (p.getBrowseButton());
    EXPECT_EQ (p.getDestinationFolder(), captures.getFullPathName());
}

TEST_F (AudioCapture, TheButtonShowsHidesAndScalesItsWindowAndTheMetersFollowIt)
{
    openWindow();
    ASSERT_EQ (button().getPanel(), nullptr);
    EXPECT_EQ (button().getTooltip(), "Show/hide audio capture window");
    auto& p = openCapture();
    auto& w = captureWindow();
    EXPECT_TRUE (w.isVisible());
    EXPECT_TRUE (button().getToggleState());
    const auto& state = *processor().getPluginState();
    const auto expectedTitle = (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0) != 0
                                    ? state.getSelectedDeviceName ("No Device Selected")
                                    : juce::String ("Kolvane"))
        + " Audio Capture";
    EXPECT_EQ (w.getName(), expectedTitle);
    EXPECT_EQ (w.getWidth(), 900);
    EXPECT_EQ (w.getHeight(), w.getTitleBarHeight() + 564);
    EXPECT_TRUE (p.isMonitoring());
    auto* mainRecorder = processor().getRecorderCollection().getRecorder (0);
    EXPECT_TRUE (mainRecorder->hasMonitorSubscribers());

    // The button hides it; the meters let go.
    click (button());
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (button().getToggleState());
    EXPECT_FALSE (p.isMonitoring());
    EXPECT_FALSE (mainRecorder->hasMonitorSubscribers());

    // Shown again: the same panel. The close button hides it.
    p.getNameEditor().setText ("kept", false);
    click (button());
    EXPECT_EQ (button().getPanel(), &p);
    EXPECT_TRUE (w.isVisible());
    EXPECT_TRUE (p.isMonitoring());
    ASSERT_NE (w.getCloseButton(), nullptr);
    click (*w.getCloseButton());
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (button().getToggleState());
    click (button());
    EXPECT_EQ (p.getNameEditor().getText(), "kept");

    // A minimised window counts as shown: a click hides it, the next restores it.
    w.setMinimised (true);
    fhtest::pumpFor (100ms);
    click (button());
    EXPECT_FALSE (w.isVisible());
    click (button());
    EXPECT_TRUE (w.isVisible());
    EXPECT_FALSE (w.isMinimised());
    EXPECT_TRUE (button().getToggleState());

    // The editor's scale.
    processor().getPluginState()->setIntProperty (PluginStateIds::uiScale, 150);
    fhtest::pumpFor (100ms);
    EXPECT_EQ (w.getWidth(), 1350);
    EXPECT_EQ (w.getHeight(), w.getTitleBarHeight() + 846);
    EXPECT_EQ (p.getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 900, 564));
}

// At 140 % the window is 1260 pixels wide: it opens at that size centred on the
// main window, and neither its opening nor a later change of the scale takes it
// off the screen, wherever the main window is.
TEST_F (AudioCapture, AtALargerScaleTheWindowOpensCentredOnTheMainWindowAndStaysOnTheScreen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->userArea;
    if (screen.getWidth() < 1920 || screen.getHeight() < 1200)
        GTEST_SKIP() << "a display of 1920 x 1200 is needed, not " << screen.toString();
    const auto setScale = [&] (int percent) {
        processor().getPluginState()->setIntProperty (PluginStateIds::uiScale, percent);
        fhtest::pumpFor (100ms);
    };
    // A main window of its own at 140 %, centred there.
    const auto openMainWindowAt = [&] (juce::Point<int> centre) {
        closeWindow();
        openWindow();
        fhtest::pumpFor (50ms);   // the editor's scale selector first sets the scale it shows
        setScale (140);
        window->setTopLeftPosition (centre - juce::Point<int> (window->getWidth() / 2, window->getHeight() / 2));
        fhtest::pumpFor (50ms);
    };
    const auto expectOnScreen = [&] (const juce::Rectangle<int>& bounds) {
        EXPECT_TRUE (screen.contains (bounds)) << bounds.toString() << " on a screen of " << screen.toString();
    };

    // Room around the main window's centre: centred on it.
    openMainWindowAt (screen.getCentre() + juce::Point<int> (240, 122));
    openCapture();
    auto& w = captureWindow();
    EXPECT_EQ (w.getWidth(), 1260);
    EXPECT_EQ (w.getHeight(), w.getTitleBarHeight() + 790);
    EXPECT_LE (w.getBounds().getCentre().getDistanceFrom (window->getBounds().getCentre()), 1)
        << w.getBounds().toString() << " over " << window->getBounds().toString();
    expectOnScreen (w.getBounds());

    // With the main window near the bottom right corner: as near its centre as the screen allows.
    openMainWindowAt (screen.getBottomRight() - juce::Point<int> (100, 60));
    openCapture();
    expectOnScreen (captureWindow().getBounds());
    EXPECT_EQ (captureWindow().getRight(), screen.getRight());
    EXPECT_EQ (captureWindow().getBottom(), screen.getBottom());

    // Grown in the bottom right corner from 100 % to 140 %: moved back onto the screen.
    setScale (100);
    auto& again = captureWindow();
    again.setTopLeftPosition (screen.getBottomRight() - juce::Point<int> (again.getWidth(), again.getHeight()));
    setScale (140);
    EXPECT_EQ (again.getWidth(), 1260);
    expectOnScreen (again.getBounds());
}

// The desktop's displays replaced by one whose whole area and user area are
// given (the display the test runs on is larger), for the life of the object.
class ScopedDisplay
{
public:
    ScopedDisplay (juce::Rectangle<int> totalArea, juce::Rectangle<int> userArea)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())), saved (displays.displays)
    {
        auto display = saved.isEmpty() ? juce::Displays::Display() : saved.getFirst();
        display.isMain = true;
        display.totalArea = totalArea;
        display.userArea = userArea;
        display.scale = 1.0;
        display.topLeftPhysical = totalArea.getTopLeft();
        displays.displays = { display };
    }
    ~ScopedDisplay() { displays.displays = saved; }

private:
    juce::Displays& displays;
    const juce::Array<juce::Displays::Display> saved;
};

// The window at 140 % is 1260 x 790 plus its title bar: on a display of 1366 x
// 768 it is drawn smaller, so that it lies wholly on the display's user area with
// its whole content, the warning line at the bottom among it; a scale that fits
// is drawn as asked.
TEST_F (AudioCapture, OnADisplayTooSmallForTheScaleTheWindowIsDrawnSmallerAndWhollyOnIt)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> total, user;
        int percent;
        bool fits;
    };
    const Case cases[] = {
        { "1366 x 768 at 140 %", { 0, 0, 1366, 768 }, { 0, 0, 1366, 768 }, 140, false },
        { "1366 x 768 with a panel at 140 %", { 0, 0, 1366, 768 }, { 0, 32, 1366, 736 }, 140, false },
        { "1366 x 768 at 150 %", { 0, 0, 1366, 768 }, { 0, 0, 1366, 768 }, 150, false },
        { "1366 x 768 at 100 %", { 0, 0, 1366, 768 }, { 0, 0, 1366, 768 }, 100, true },
        { "1280 x 1024 at 150 %: too narrow", { 0, 0, 1280, 1024 }, { 0, 0, 1280, 1024 }, 150, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedDisplay display (c.total, c.user);
        closeWindow();
        openWindow();
        fhtest::pumpFor (50ms);   // the editor's scale selector first sets the scale it shows
        processor().getPluginState()->setIntProperty (PluginStateIds::uiScale, c.percent);
        fhtest::pumpFor (100ms);
        window->setTopLeftPosition (c.user.getTopLeft());
        fhtest::pumpFor (50ms);

        auto& p = openCapture();
        p.getWarningLabel().setText (AudioCaptureControlPanel::overrunWarning, juce::dontSendNotification);
        auto& w = captureWindow();
        const auto bounds = w.getBounds();
        EXPECT_TRUE (c.user.contains (bounds)) << bounds.toString() << " on " << c.user.toString();

        const auto scale = p.getTransform().mat00;
        EXPECT_FLOAT_EQ (p.getTransform().mat11, scale);
        if (c.fits)
        {
            EXPECT_FLOAT_EQ (scale, c.percent / 100.0f);
        }
        else
        {
            EXPECT_LT (scale, c.percent / 100.0f);
            // As large as the area lets it be: it fills the area's width or height.
            EXPECT_TRUE (bounds.getWidth() >= c.user.getWidth() - 1 || bounds.getHeight() >= c.user.getHeight() - 1)
                << bounds.toString();
        }

        // The content whole: the scaled panel, and its warning line, within the
        // window's content area and on the user area.
        auto* content = w.getContentComponent();
        ASSERT_NE (content, nullptr);
        const auto panelInContent = content->getLocalArea (&p, p.getLocalBounds()).toFloat();
        EXPECT_TRUE (content->getLocalBounds().toFloat().expanded (1.0f).contains (panelInContent))
            << panelInContent.toString() << " in " << content->getLocalBounds().toString();
        auto& warning = p.getWarningLabel();
        ASSERT_TRUE (warning.isShowing());
        const auto warningOnScreen = warning.getScreenBounds();
        EXPECT_TRUE (content->getScreenBounds().contains (warningOnScreen))
            << warningOnScreen.toString() << " in " << content->getScreenBounds().toString();
        EXPECT_TRUE (c.user.contains (warningOnScreen)) << warningOnScreen.toString();
        EXPECT_LE (warningOnScreen.getBottom(), bounds.getBottom());

        // Back at 100 %, the window is drawn at 100 % where that fits, on the area.
        processor().getPluginState()->setIntProperty (PluginStateIds::uiScale, 100);
        fhtest::pumpFor (100ms);
        EXPECT_FLOAT_EQ (p.getTransform().mat00, 1.0f);
        EXPECT_TRUE (c.user.contains (w.getBounds())) << w.getBounds().toString();
        closeWindow();
    }
}

TEST_F (AudioCapture, TheGlyphTakesTheAccentColourWhileACaptureRuns)
{
    openCapture();
    silenceTheDevice();
    chooseFolder (captures);
    const auto glyph = [&] (int id) { return button().findColour (id); };
    EXPECT_EQ (glyph (CorvanelColourIds::fontButtonGlyphOff), juce::Colour (0x57F0F0F0));
    EXPECT_EQ (glyph (CorvanelColourIds::fontButtonGlyphOn), juce::Colour (0xFFF0F0F0));
    click (panel().getStartStopButton());
    fhtest::pumpFor (50ms);
    const auto accent = HuePalette::shades (0).bright;
    EXPECT_EQ (glyph (CorvanelColourIds::fontButtonGlyphOff), accent.withAlpha (static_cast<juce::uint8> (173)));
    EXPECT_EQ (glyph (CorvanelColourIds::fontButtonGlyphOn), accent);
    click (panel().getStartStopButton());
    fhtest::pumpFor (50ms);
    EXPECT_EQ (glyph (CorvanelColourIds::fontButtonGlyphOff), juce::Colour (0x57F0F0F0));
}

TEST_F (AudioCapture, CtrlShiftEndAndCtrlShiftF6SavePicturesOfThePanelAndTheWindow)
{
    auto& p = openCapture();
    auto& w = captureWindow();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    documents.createDirectory();
    const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* name;
        std::function<bool (const juce::KeyPress&)> press;
        int keyCode;
        const char* file;
        int width;
    };
    const std::vector<Case> cases {
        { "panel", [&] (const juce::KeyPress& k) { return p.keyPressed (k); }, juce::KeyPress::endKey,
          "Fernhollow Standalone Recording.png", 7680 },
        { "window", [&] (const juce::KeyPress& k) { return w.keyPressed (k); }, juce::KeyPress::F6Key,
          "Fernhollow Audio Capture.png", 9000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (c.press (juce::KeyPress (c.keyCode, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_FALSE (c.press (juce::KeyPress (c.keyCode, ctrlShift.withFlags (juce::ModifierKeys::altModifier), 0)));
        EXPECT_FALSE (documents.getChildFile (c.file).exists());
        EXPECT_TRUE (c.press (juce::KeyPress (c.keyCode, ctrlShift, 0)));
        const auto image = juce::ImageFileFormat::loadFrom (documents.getChildFile (c.file));
        ASSERT_TRUE (image.isValid());
        EXPECT_NEAR (image.getWidth(), c.width, 1);   // the scaled size rounded up
    }
}

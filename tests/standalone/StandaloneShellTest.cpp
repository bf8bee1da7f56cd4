// The main window, the plug-in holder and the settings file in this process, on
// the virtual audio device against the engine emulator, under the test display.
#include "ShellFixture.h"

#include "standalone/StandaloneFilterApp.h"
#include "standalone/StandaloneSettingsDialog.h"
#include "support/MarkingDeviceListener.h"
#include "ui/editor/frame/MainContentComponent.h"

#include "EmulatorAudioStream.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace standalonetest;

namespace
{
juce::Colour pixelOf (juce::Component& component, int x, int y)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (x, y);
}

// A left-button press and release at a point of the window, through its peer.
void clickThroughPeer (juce::Component& window, juce::Point<int> where, bool release = true)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto position = where.toFloat();
    const auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, time + 1);
    if (release)
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time + 2);
}

juce::DialogWindow* openDialog()
{
    return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
}

void closeDialogs()
{
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->exitModalState (0);
        fhtest::pumpFor (20ms);
    }
}

// The frequency of a tone from the median distance of its rising zero crossings,
// so that a block the loaded machine played late (a short gap) does not move it.
double toneFrequency (const float* samples, int count, double rate)
{
    std::vector<int> periods;
    int last = -1;
    for (int i = 1; i < count; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (last >= 0)
                periods.push_back (i - last);
            last = i;
        }
    }
    if (periods.empty())
        return 0.0;
    std::nth_element (periods.begin(), periods.begin() + static_cast<std::ptrdiff_t> (periods.size() / 2),
                      periods.end());
    return rate / periods[periods.size() / 2];
}
}   // namespace

TEST_F (ShellTest, TheStripShowsWhileNoOutputDeviceIsOpenAndTheWindowFollows)
{
    openWindow();
    ASSERT_NE (content().getEditor(), nullptr);
    const int editorHeight = content().getEditor()->getHeight();
    EXPECT_FALSE (content().isNotificationShowing());
    EXPECT_EQ (content().getHeight(), editorHeight);
    ASSERT_TRUE (waitForAudio());

    // No output device: the strip above the editor, the window 30 pixels taller.
    auto setup = deviceManager().getAudioDeviceSetup();
    const auto withDevice = setup;
    setup.outputDeviceName = {};
    setup.inputDeviceName = {};
    deviceManager().setAudioDeviceSetup (setup, true);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return content().isNotificationShowing(); }, 10s));
    EXPECT_TRUE (holder().getNoOutputDeviceValue().getValue());
    EXPECT_EQ (content().getHeight(), editorHeight + corvanel::StandaloneFilterWindow::kStripHeight);
    EXPECT_EQ (content().getEditor()->getY(), corvanel::StandaloneFilterWindow::kStripHeight);
    const int width = content().getWidth();
    using Area = corvanel::StandaloneFilterWindow::MainContentComponent::NotificationArea;
    EXPECT_EQ (pixelOf (content(), width - 3, 3).getARGB(), Area::kFill);
    EXPECT_EQ (pixelOf (content(), width / 2, 29).getARGB(), Area::kBottomLine);
    EXPECT_EQ (pixelOf (content(), 2, 15).getARGB(), Area::kFill);

    // A device chosen again: the strip goes and the window shrinks back.
    deviceManager().setAudioDeviceSetup (withDevice, true);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! content().isNotificationShowing(); }, 10s));
    EXPECT_EQ (content().getHeight(), editorHeight);
    EXPECT_EQ (content().getEditor()->getY(), 0);
    EXPECT_TRUE (waitForAudio());
}

// The window shows the program's real editor, whose main content finds the window
// as the standalone window and gives it and its "Options" button the accent colour.
TEST_F (ShellTest, TheWindowHoldsTheRealEditorWhichFindsTheWindow)
{
    openWindow();
    auto* editor = dynamic_cast<PluginAudioProcessorEditor*> (content().getEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isShowing());
    EXPECT_EQ (editor->getTopLevelComponent(), window.get());
    EXPECT_TRUE (editor->getContent().isShowing());

    const juce::Colour accent (::MainContentComponent::accentColour);
    EXPECT_EQ (window->getBackgroundColour(), accent);
    EXPECT_EQ (window->getOptionsButton()->findColour (juce::TextButton::buttonColourId), accent);
    EXPECT_EQ (&window->getMainWindow(), window.get());
}

// A scale chosen in the editor's header resizes the window around the editor, which
// keeps its aspect; the user cannot pull the window to another shape.
// The window opens without waiting for the editor's OpenGL context: the context is
// attached once the window has been painted, and then comes up.
TEST_F (ShellTest, TheEditorAttachesOpenGLOnlyAfterTheWindowShows)
{
    openWindow();
    auto* editor = dynamic_cast<PluginAudioProcessorEditor*> (content().getEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_FALSE (editor->getOpenGLContext().isAttached()) << "not while the window opens";
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return editor->getOpenGLContext().isAttached(); }, 10000ms));
    auto ran = std::make_shared<std::atomic<bool>> (false);
    editor->getOpenGLContext().executeOnGLThread ([ran] (juce::OpenGLContext& c) { *ran = c.isActive(); }, false);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ran->load(); }, 10000ms));
}

TEST_F (ShellTest, TheWindowFollowsTheEditorsScale)
{
    openWindow();
    auto* editor = dynamic_cast<PluginAudioProcessorEditor*> (content().getEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (window->isResizable());
    const double aspect = static_cast<double> (editor->getWidth()) / editor->getHeight();

    editor->getContent().getScaleSelector().setSelectedId (140, juce::sendNotificationSync);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return editor->getWidth() == 1680; }, 10s));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return content().getWidth() == 1680; }, 10s));
    const int strip = content().isNotificationShowing() ? corvanel::StandaloneFilterWindow::kStripHeight : 0;
    EXPECT_EQ (content().getHeight(), editor->getHeight() + strip);
    EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), aspect, 0.01);
    EXPECT_EQ (window->getContentComponentBorder().getLeftAndRight() + content().getWidth(), window->getWidth());
}

TEST_F (ShellTest, OptionsButtonOnMouseDownAndCtrlCommaOpenTheSettingsDialog)
{
    openWindow();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return window->isShowing() && window->getPeer() != nullptr; }, 10s));
    auto& button = *window->getOptionsButton();
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (8, 6, 60, window->getTitleBarHeight() - 8));

    // The press alone opens it.
    clickThroughPeer (*window, button.getBounds().getCentre(), false);
    ASSERT_TRUE (fhtest::pumpUntil ([] { return openDialog() != nullptr; }, 10s));
    EXPECT_EQ (openDialog()->getName(), "Audio/MIDI Settings");
    auto* wrapper = dynamic_cast<corvanel::StandalonePluginHolder::SettingsViewportWrapper*> (
        openDialog()->getContentComponent());
    ASSERT_NE (wrapper, nullptr);
    EXPECT_EQ (wrapper->getWidth(), corvanel::StandalonePluginHolder::settingsDialogWidth);
    EXPECT_GE (wrapper->getHeight(), wrapper->getSettingsComponent().getRecommendedHeight());
    EXPECT_GT (wrapper->getSettingsComponent().getRecommendedHeight(), 100);
    closeDialogs();
    ASSERT_EQ (openDialog(), nullptr);

    // Ctrl+"," with the window focused, and with the editor focused.
    for (auto* target :
         { static_cast<juce::Component*> (window.get()), static_cast<juce::Component*> (content().getEditor()) })
    {
        target->setWantsKeyboardFocus (true);
        target->grabKeyboardFocus();
        window->getPeer()->handleKeyPress (juce::KeyPress (',', juce::ModifierKeys::ctrlModifier, 0));
        ASSERT_TRUE (fhtest::pumpUntil ([] { return openDialog() != nullptr; }, 10s));
        EXPECT_EQ (openDialog()->getName(), "Audio/MIDI Settings");
        // Escape closes it.
        openDialog()->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (fhtest::pumpUntil ([] { return openDialog() == nullptr; }, 10s));
    }

    // The command's description.
    juce::ApplicationCommandInfo info (corvanel::StandaloneFilterWindow::showAudioOptions);
    window->getCommandInfo (corvanel::StandaloneFilterWindow::showAudioOptions, info);
    EXPECT_EQ (info.shortName, "Audio Options");
    EXPECT_EQ (info.description, "Show the audio settings");
    EXPECT_EQ (info.categoryName, "Settings");
    EXPECT_FALSE (window->perform (juce::ApplicationCommandTarget::InvocationInfo (2)));
}

TEST_F (ShellTest, TheSettingsFileKeepsTheAudioSetupMuteFlagAndWindowPosition)
{
    // First start: no file, the window is centred and its position stored at exit.
    openWindow ("rate=48000,block=256,inputs=2");
    ASSERT_TRUE (waitForAudio());
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_NEAR (window->getBounds().getCentreX(), centre.x, 2);
    auto setup = deviceManager().getAudioDeviceSetup();
    setup.bufferSize = 480;
    ASSERT_TRUE (deviceManager().setAudioDeviceSetup (setup, true).isEmpty());
    holder().getShouldMuteInputValue() = true;
    window->setTopLeftPosition (123, 77);
    closeWindow();
    EXPECT_EQ (settings().getIntValue ("windowX"), 123);
    EXPECT_EQ (settings().getIntValue ("windowY"), 77);
    EXPECT_TRUE (settings().getBoolValue ("shouldMuteInput"));
    const auto stored = settings().getXmlValue ("audioSetup");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getTagName(), "DEVICESETUP");
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), "Virtual");
    EXPECT_EQ (stored->getIntAttribute ("audioDeviceBufferSize"), 480);
    ASSERT_TRUE (settingsFile->saveIfNeeded());

    // Next start from the file: the same setup, position and flag; saved back unchanged.
    settingsFile = std::make_unique<StandaloneSettingsFile> ("Kolvane");
    EXPECT_EQ (settingsFile->getFile(), tempHome.appDataRoot().getChildFile ("Standalone/Kolvane.settings"));
    openWindow ("rate=48000,block=256,inputs=2");
    EXPECT_EQ (window->getPosition(), juce::Point<int> (123, 77));
    EXPECT_TRUE (holder().getShouldMuteInputValue().getValue());
    ASSERT_NE (deviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (deviceManager().getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 480);
    closeWindow();
    EXPECT_TRUE (settings().getBoolValue ("shouldMuteInput"));
    EXPECT_EQ (settings().getXmlValue ("audioSetup")->getIntAttribute ("audioDeviceBufferSize"), 480);
    EXPECT_FALSE (settings().containsKey ("lastStateFile"));
}

namespace
{
struct DialogDeviceCase
{
    const char* name;
    bool withOutput;   // the virtual device open, or no output device chosen
};

class SettingsDialogFit : public ShellTest, public ::testing::WithParamInterface<DialogDeviceCase>
{
};
}   // namespace

// The "Audio/MIDI Settings" dialog is as tall as the selector it shows: no part of
// it hides behind a scroll bar, with a device open and with none.
TEST_P (SettingsDialogFit, TheDialogShowsItsWholeContentWithoutAScrollBar)
{
    openWindow();
    ASSERT_TRUE (waitForAudio());
    if (! GetParam().withOutput)
    {
        auto setup = deviceManager().getAudioDeviceSetup();
        setup.outputDeviceName = {};
        setup.inputDeviceName = {};
        deviceManager().setAudioDeviceSetup (setup, true);
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return content().isNotificationShowing(); }, 10s));
    }
    holder().showAudioSettingsDialog();
    ASSERT_TRUE (fhtest::pumpUntil ([] { return openDialog() != nullptr && openDialog()->isShowing(); }, 10s));
    fhtest::pumpFor (100ms);
    auto* wrapper = dynamic_cast<corvanel::StandalonePluginHolder::SettingsViewportWrapper*> (
        openDialog()->getContentComponent());
    ASSERT_NE (wrapper, nullptr);
    auto& settingsContent = wrapper->getSettingsComponent();
    auto& viewport = wrapper->getViewport();
    EXPECT_EQ (settingsContent.getHeight(), settingsContent.getDeviceSelector().getHeight());
    EXPECT_EQ (wrapper->getHeight(), settingsContent.getHeight()) << "as tall as its content";
    EXPECT_LE (settingsContent.getWidth(), viewport.getMaximumVisibleWidth());
    EXPECT_FALSE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
    EXPECT_EQ (viewport.getViewPosition(), juce::Point<int>());
    closeDialogs();
}

INSTANTIATE_TEST_SUITE_P (DeviceStates, SettingsDialogFit,
                          ::testing::Values (DialogDeviceCase { "VirtualDevice", true },
                                             DialogDeviceCase { "NoOutputDevice", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// A stored window position, from the primary screen's user area.
struct StoredPositionCase
{
    const char* name;
    std::function<juce::Point<int> (juce::Rectangle<int> screen)> position;
    bool restored;   // reachable: the window opens where it was; otherwise centred
};

class StoredWindowPosition : public ShellTest, public ::testing::WithParamInterface<StoredPositionCase>
{
};
}   // namespace

// A stored position that leaves only a sliver of the title bar on the screens (a
// screen that went away, a window dragged almost off the edge, a number near the
// integer limit) is not restored: the window opens centred, says so in the log and
// stores its new position. One with enough of its title bar on a screen is kept.
TEST_P (StoredWindowPosition, OpensTheWindowWhereItCanBeReached)
{
    const auto& c = GetParam();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto stored = c.position (screen);
    settings().setValue ("windowX", stored.x);
    settings().setValue ("windowY", stored.y);
    fhtest::ScopedLogCapture log;
    openWindow ("rate=48000,block=256");
    const auto opened = window->getPosition();
    const int centreX = window->getBounds().getCentreX();
    const bool centredLine = log.contains ("The stored window position " + std::to_string (stored.x) + ", "
                                           + std::to_string (stored.y) + " is off the screens; the window is centred");
    closeWindow();
    if (c.restored)
    {
        EXPECT_EQ (opened, stored);
        EXPECT_FALSE (centredLine);
    }
    else
    {
        EXPECT_NEAR (centreX, screen.getCentreX(), 2);
        EXPECT_TRUE (centredLine);
    }
    EXPECT_EQ (settings().getIntValue ("windowX"), opened.x);
    EXPECT_EQ (settings().getIntValue ("windowY"), opened.y);
}

INSTANTIATE_TEST_SUITE_P (
    Positions, StoredWindowPosition,
    ::testing::Values (
        StoredPositionCase {
            "SixteenPixelsOnTheScreen",
            [] (juce::Rectangle<int> s) { return juce::Point<int> (s.getRight() - 16, s.getY() + 50); }, false },
        StoredPositionCase {
            "TwoHundredPixelsOnTheScreen",
            [] (juce::Rectangle<int> s) { return juce::Point<int> (s.getRight() - 200, s.getY() + 50); }, true },
        StoredPositionCase {
            "OffEveryScreen",
            [] (juce::Rectangle<int> s) { return juce::Point<int> (s.getRight() + 500, s.getBottom() + 500); }, false },
        StoredPositionCase { "LargestInt",
                             [] (juce::Rectangle<int>) { return juce::Point<int> (2147483647, 2147483647); }, false },
        StoredPositionCase { "XNearTheLargestInt",
                             [] (juce::Rectangle<int> s) { return juce::Point<int> (2147483000, s.getY() + 50); },
                             false },
        StoredPositionCase { "NearTheSmallestInt",
                             [] (juce::Rectangle<int>) { return juce::Point<int> (-2147483647, -2147483647); },
                             false }),
    [] (const auto& info) { return std::string (info.param.name); });

// While "shouldMuteInput" is on, the processor hears silence instead of the device
// input and the outputs keep playing: the device input's tone, routed from the first
// sidechain pair to the device's main inputs, reaches the engine only while the flag
// is off. The flag starts from the settings file and follows the value while the
// device runs.
TEST_F (ShellTest, AMutedInputFeedsTheProcessorSilenceWhileTheOutputsPlay)
{
    settings().setValue ("shouldMuteInput", true);
    auto* driven = openOnDrivenClock ("rate=48000,block=256,inputs=2,tone=440", 3);
    ASSERT_NE (driven, nullptr);
    auto& stream = *driven;
    EXPECT_TRUE (holder().getShouldMuteInputValue().getValue());
    ASSERT_EQ (deviceManager().getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 2);
    // The first sidechain pair feeds the device's main inputs.
    processor().getPluginState()->setAudioInputRouting (0, 0);
    processor().getPluginState()->setAudioInputRouting (1, 1);

    for (const bool muted : { true, false, true })
    {
        holder().getShouldMuteInputValue() = muted;
        fhtest::pumpFor (1ms);   // the value's listener runs on the next message loop pass
        // Blocks from before the change have reached the engine (the rings hold some 30 ms).
        ASSERT_TRUE (drive (stream, 300));
        stream.clearAnswers();
        const auto blocksBefore = blocksRun();
        ASSERT_TRUE (drive (stream, 1500));
        EXPECT_GT (blocksRun(), blocksBefore + 50) << "the device keeps playing";
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto heard = stream.deviceInput (channel);
            ASSERT_GT (heard.size(), 24000u) << "muted " << muted;
            float peak = 0.0f;
            for (const float sample : heard)
                peak = std::max (peak, std::abs (sample));
            if (muted)
            {
                EXPECT_EQ (peak, 0.0f) << "channel " << channel;
            }
            else
            {
                // The virtual device's input tone peaks at 0.1.
                EXPECT_NEAR (peak, 0.1f, 0.03f) << "channel " << channel;
            }
        }
    }
}

TEST_F (ShellTest, AStoredBufferAboveTheCapIsResetWithALogLine)
{
    const fhtest::ScopedLogCapture log;
    juce::XmlElement stored ("DEVICESETUP");
    stored.setAttribute ("deviceType", "Virtual");
    stored.setAttribute ("audioOutputDeviceName", corvanel::VirtualAudioDeviceType::deviceName);
    stored.setAttribute ("audioInputDeviceName", corvanel::VirtualAudioDeviceType::deviceName);
    stored.setAttribute ("audioDeviceRate", 48000);
    stored.setAttribute ("audioDeviceBufferSize", 1024);
    settings().setValue ("audioSetup", &stored);

    openWindow ("block=1024");
    ASSERT_NE (deviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (deviceManager().getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
    EXPECT_TRUE (log.contains ("Reset too large buffer size used from settings file."));
    closeWindow();
    EXPECT_EQ (settings().getXmlValue ("audioSetup")->getIntAttribute ("audioDeviceBufferSize"), 512);
}

// A stored processor state that is not a well-formed block (a byte count its text
// cannot hold, a count so large that decoding it would take gigabytes, no count at
// all) is logged and not loaded; the program starts with the processor's defaults.
TEST_F (ShellTest, AStoredStateThatIsNotAValidBlockIsLoggedAndStartUpContinues)
{
    for (const auto* stored : { "12.AAAA", "2000000000.AAAA", "AAAA", "" })
    {
        const fhtest::ScopedLogCapture log;
        settings().setValue ("filterState", juce::String (stored));
        openWindow();
        ASSERT_NE (content().getEditor(), nullptr) << stored;
        EXPECT_EQ (log.count ("The stored plug-in state is not a valid block"), juce::String (stored).isEmpty() ? 0 : 1)
            << stored;
        closeWindow();
    }
}

TEST_F (ShellTest, AStoppedDeviceIsOpenedAgainButADeviceClosedOnPurposeStaysClosed)
{
    openWindow();
    ASSERT_TRUE (waitForAudio());

    // Retries come every kReopenIntervalMs; the waits leave a slow machine room for a
    // few of them, and the attempts counted show which retry opened the device.
    const auto retryWait = corvanel::StandalonePluginHolder::kReopenIntervalMs * 1ms * 4;
    const auto attemptsBefore = virtualType().getOpenAttempts();
    virtualType().unplug();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return virtualType().getOpenAttempts() > attemptsBefore; }, retryWait))
        << "no retry while the device was unplugged";
    EXPECT_EQ (blocksRun(), 0);
    const auto attemptsUnplugged = virtualType().getOpenAttempts();
    virtualType().plugBackIn();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return blocksRun() > 4; }, retryWait));
    EXPECT_EQ (virtualType().getOpenAttempts(), attemptsUnplugged + 1) << "the first retry after it came back opens it";
    EXPECT_FALSE (content().isNotificationShowing());

    // No output chosen in the dialog: nobody opens the old device again.
    auto setup = deviceManager().getAudioDeviceSetup();
    setup.outputDeviceName = {};
    setup.inputDeviceName = {};
    deviceManager().setAudioDeviceSetup (setup, true);
    fhtest::pumpFor (corvanel::StandalonePluginHolder::kReopenIntervalMs * 1ms + 500ms);
    EXPECT_EQ (deviceManager().getCurrentAudioDevice(), nullptr);
}

// The emulator's stream, the processor and the virtual device run on one driven clock,
// moved a millisecond at a time once each has done what fell due: the drift loop sees
// the timing of a quiet machine however busy this one is.
TEST_F (ShellTest, TheDeviceTonesReachTheMainOutputAfterTheFadeIn)
{
    const auto played = tempHome.home().getChildFile ("played.wav");
    drivenOutputRecording = played;
    auto* driven = openOnDrivenClock ("rate=48000,block=256");
    ASSERT_NE (driven, nullptr);
    auto& stream = *driven;
    const auto unansweredWhileOpening = stream.statistics().unanswered;

    // A second of silence after the stream starts, a second of fade-in, then full level
    // once the drift loop has settled.
    ASSERT_TRUE (drive (stream, 6000));
    EXPECT_EQ (stream.statistics().unanswered, unansweredWhileOpening);
    closeWindow();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (played.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_GT (reader->lengthInSamples, 48000);
    juce::AudioBuffer<float> tail (2, 24000);
    reader->read (&tail, 0, 24000, reader->lengthInSamples - 24000 - 2400, true, true);
    // On a loaded machine the emulator's block stamps jitter and the drift loop moves
    // the pitch of both channels alike: each channel keeps its own tone, in the
    // ratio of the two.
    double heard[2] {};
    for (int c = 0; c < 2; ++c)
    {
        heard[c] = toneFrequency (tail.getReadPointer (c), 24000, 48000.0);
        const double expected = fhemu::EmulatorAudioStream::toneFrequency (c);
        EXPECT_NEAR (heard[c], expected, expected * 0.15) << c;
        EXPECT_GT (tail.getMagnitude (c, 0, 24000), 0.05f) << c;
    }
    const double expectedRatio = fhemu::EmulatorAudioStream::toneFrequency (1)
        / fhemu::EmulatorAudioStream::toneFrequency (0);
    EXPECT_NEAR (heard[1] / heard[0], expectedRatio, expectedRatio * 0.02);
}

TEST_F (ShellTest, TheCloseButtonStoresTheStateAndQuits)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    openWindow();
    window->closeButtonPressed();
    EXPECT_TRUE (settings().containsKey ("filterState"));
    juce::MemoryBlock state;
    EXPECT_TRUE (state.fromBase64Encoding (settings().getValue ("filterState")));
    EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    closeWindow();
    juce::JUCEApplicationBase::createInstance = nullptr;
}

TEST_F (ShellTest, ASystemQuitClosesTheOpenDialogFirst)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    {
        corvanel::StandaloneFilterApp app;
        openWindow();
        holder().showAudioSettingsDialog();
        ASSERT_TRUE (fhtest::pumpUntil ([] { return openDialog() != nullptr; }, 10s));
        app.systemRequestedQuit();
        EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
        ASSERT_TRUE (
            fhtest::pumpUntil ([] { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }, 10s));
        EXPECT_EQ (openDialog(), nullptr);
        closeWindow();
    }
    juce::JUCEApplicationBase::createInstance = nullptr;
}

TEST_F (ShellTest, ACaptureRecordsTheDeviceBusesWithoutHeapOrLocksOnTheAudioThread)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    openWindow();
    ASSERT_TRUE (waitForDeviceStream());
    fhtest::MarkingDeviceListener marking (processor());
    processor().getEngineClient().setDeviceListener (&marking);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return marking.blocks.load() > 100; }, 10000ms));

    auto& recorders = processor().getRecorderCollection();
    ASSERT_EQ (recorders.getNumRecorders(), static_cast<int> (processor().getBusChannelMap().size()));
    const auto folder = tempHome.home().getChildFile ("captures");
    folder.createDirectory();
    const auto now = juce::Time::currentTimeMillis();
    for (const int bus : { 0, 1 })
    {
        ASSERT_TRUE (recorders.getRecorder (bus)->setOutputDirectory (folder.getFullPathName()));
        recorders.getRecorder (bus)->setPrefix ("Take");
        ASSERT_TRUE (recorders.getRecorder (bus)->start (now));
    }
    recorders.startRecording();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return recorders.isCaptureStateApplied(); }, 10s));
    // A second and a half of device audio, however long the device takes to deliver it.
    const auto samplesBefore = marking.samples.load();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return marking.samples.load() - samplesBefore >= 72000; }, 10000ms));
    recorders.stopRecording();
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            return recorders.isCaptureStateApplied() && ! recorders.getRecorder (0)->hasFileWriters()
                && ! recorders.getRecorder (1)->hasFileWriters();
        },
        10000ms));
    processor().getEngineClient().setDeviceListener (&processor());
    EXPECT_EQ (marking.calls.load(), 0u);
    EXPECT_FALSE (recorders.hasOverrun());

    // Main is stereo on device channels 0 and 1, Track 1 mono on channel 2.
    struct Expected
    {
        int bus;
        int firstChannel;
        unsigned channels;
    };
    for (const auto e : { Expected { 0, recorders.getFirstDeviceChannel (0), 2u },
                          Expected { 1, recorders.getFirstDeviceChannel (1), 1u } })
    {
        const juce::File file (recorders.getRecorder (e.bus)->getCurrentFile());
        EXPECT_TRUE (file.getFileName().startsWith ("Take - " + recorders.getRecorder (e.bus)->getTrackName() + " - "));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << file.getFullPathName();
        EXPECT_EQ (reader->numChannels, e.channels);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        ASSERT_GT (reader->lengthInSamples, 48000);
        juce::AudioBuffer<float> samples (static_cast<int> (e.channels), 48000);
        reader->read (&samples, 0, 48000, 0, true, true);
        for (int c = 0; c < static_cast<int> (e.channels); ++c)
        {
            const double expected = fhemu::EmulatorAudioStream::toneFrequency (e.firstChannel + c);
            EXPECT_NEAR (toneFrequency (samples.getReadPointer (c), 48000, 48000.0), expected, expected * 0.01)
                << "bus " << e.bus << " channel " << c;
        }
    }
}

// The header's instrument selector against the engine: its choice reaches the
// plug-in state, and the engine client closes and opens what the state names.
TEST_F (ShellTest, TheInstrumentSelectorsChoiceIsWhatTheEngineClientOpens)
{
    constexpr std::uint64_t secondUid = 0x77;
    engine->addDevice ({ secondUid, 30, "Second Kolvane", 125, 0, 0 }, false);
    openWindow();
    auto* editor = dynamic_cast<PluginAudioProcessorEditor*> (content().getEditor());
    ASSERT_NE (editor, nullptr);
    auto& selector = editor->getContent().getDeviceSelector();
    auto& box = selector.getComboBox();
    auto& state = *processor().getPluginState();
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (253, 8, 234, 16));
    const auto chosenUid = [&] {
        return static_cast<std::uint64_t> (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0));
    };

    // Automatic selection chose one of the two; the box shows it.
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return processor().getEngineClient().isDeviceOpen() && chosenUid() != 0; }, 20000ms));
    const auto first = chosenUid();
    const auto other = first == kUid ? secondUid : kUid;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return box.getSelectedId() > 0 && box.getSelectedId() < 1001; }, 10000ms));
    EXPECT_EQ (selector.getUidOfItem (box.getSelectedId()), first);

    // Off with automatic selection, then "Unpair": the client closes the device.
    box.setSelectedId (YetAnotherDeviceSelector::autoSelectItemId, juce::sendNotificationSync);
    box.setSelectedId (YetAnotherDeviceSelector::unpairItemId, juce::sendNotificationSync);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! processor().getEngineClient().isDeviceOpen(); }, 10000ms));
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return box.getText() == "Please select device!"; }, 10s));
    EXPECT_EQ (state.getInt64Property (PluginStateIds::selectedDeviceUid, -1), 0);

    // The other device's row: the client opens it.
    int otherRow = 0;
    for (int id = 1; id < 10; ++id)
        if (selector.getUidOfItem (id) == other)
            otherRow = id;
    ASSERT_GT (otherRow, 0);
    box.setSelectedId (otherRow, juce::sendNotificationSync);
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] {
            auto* open = engine->openDevice (other);
            return open != nullptr && processor().getEngineClient().isDeviceOpen();
        },
        20000ms));
    EXPECT_EQ (chosenUid(), other);
    EXPECT_TRUE (
        fhtest::pumpUntil ([&] { return box.getText() == (other == kUid ? "Kolvane" : "Second Kolvane"); }, 10s));
}

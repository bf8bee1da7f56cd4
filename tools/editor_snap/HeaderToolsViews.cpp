/*
 * Prepares and pictures the header's tools, the bands and the capture window. Configuring
 * functions change the harness options before the editor exists, and the show functions then
 * click, feed audio and wait until the wanted state is on screen. The picture functions come last,
 * because they look for a pop-up or capture window that a show function has opened. Those windows
 * lie apart from the editor, so their snapshots are drawn into one image by screen position and
 * brought back to the content's units.
 */
#include "HeaderToolsViews.h"

#include "ViewWaits.h"

#include "foundation/GlobalPreferences.h"
#include "processor/AudioRecorderCollection.h"
#include "processor/SynthPluginState.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/capture/AudioCaptureControlPanel.h"
#include "ui/editor/frame/header/AudioCaptureControlPanelButton.h"
#include "ui/editor/frame/header/YetAnotherDeviceSelector.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/header/PluginRoutingComponent.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"
#include "ui/editor/totalrecall/TotalRecallComponent.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/modal/QuickModal.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace editorsnap
{
namespace
{
    using namespace std::chrono_literals;

    void openBand (fhtest::EditorHarness::Options& o, const juce::Identifier& band)
    {
        // The earlier callback is kept and run first, so the values set here win. With --band
        // keyboard and the pads asked for, it sets keyboard true and pads false, and the two lines
        // below turn that round. Both captures are copies, because the callback runs after this
        // function has returned.
        o.pluginState = [previous = o.pluginState, band] (SynthPluginState& s) {
            if (previous)
                previous (s);
            s.setBoolProperty (PluginStateIds::openedKeyboard, band == PluginStateIds::openedKeyboard);
            s.setBoolProperty (PluginStateIds::openedPads, band == PluginStateIds::openedPads);
        };
    }
}   // namespace

void openPadsBand (fhtest::EditorHarness::Options& o)
{
    openBand (o, PluginStateIds::openedPads);
}

void openKeyboardBand (fhtest::EditorHarness::Options& o)
{
    openBand (o, PluginStateIds::openedKeyboard);
}

void showPadsBand (fhtest::EditorHarness& h)
{
    h.tick();
    // The state is set directly, without the mouse. Indices start at 0, so 2 is pad T3.
    h.content().getPads().getPad (2).setState (juce::Button::buttonDown);
}

void showKeyboardBand (fhtest::EditorHarness& h)
{
    // Tabs count from 0 but MIDI channels from 1, so tab 2 goes with channel 3 in the notes below.
    // No note-off follows, which keeps both keys held for the picture.
    h.processor().getVolatileState().setSelectedTab (2);
    h.processor().getKeyboardState().noteOn (3, 48, 1.0f);
    h.processor().getKeyboardState().noteOn (3, 51, 1.0f);
    // The keyboard draws the held keys of the channels it shows.
    auto& keyboard = h.content().getKeyboard();
    // In the mask of displayed channels bit 0 stands for channel 1, so channel 3 alone is 1 << 2 =
    // 4.
    waitFor (
        h, [&keyboard] { return keyboard.getMidiChannel() == 3 && keyboard.getMidiChannelsToDisplay() == 1 << 2; },
        "the keyboard is on TRK 3's channel");
}
void openInPlugin (fhtest::EditorHarness::Options& o)
{
    o.wrapper = juce::AudioProcessor::wrapperType_VST3;
}

namespace
{
    // The header pop-up that shows: a quick modal or an open drop-down menu.
    juce::Component* openPopup()
    {
        // Searches the desktop's top-level windows and returns the first match, or null when no
        // pop-up is open. Callers use that null both to wait and to leave the pop-up out of a
        // picture.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* window = desktop.getComponent (i);
            // JUCE keeps the class of its menu window private, so a menu can only be told by its
            // component name, while a QuickModal can be told by its type.
            const bool popup = dynamic_cast<QuickModal*> (window) != nullptr || window->getName() == "menu";
            if (popup && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // A picture taken on the screen, as a component in the content's units: the
    // tool pictures it at the editor's scale again.
    std::unique_ptr<juce::Component> atEditorScale (fhtest::EditorHarness& h, const juce::Image& picture)
    {
        // The scale is stored in percent, with 100 as the fallback: 140 gives 1.4.
        const float scale = (float) h.processor().getPluginState()->getIntProperty (PluginStateIds::uiScale, 100)
            / 100.0f;
        auto component = std::make_unique<juce::ImageComponent>();
        component->setImage (picture, juce::RectanglePlacement::stretchToFit);
        // A picture 1400 pixels wide at scale 1.4 becomes a component 1000 wide, and writing it at
        // 1.4 gives 1400 again. Stretching lets the image fill the bounds even where rounding
        // shifts them slightly.
        component->setSize (juce::roundToInt ((float) picture.getWidth() / scale),
                            juce::roundToInt ((float) picture.getHeight() / scale));
        return component;
    }

    // The wait accepts any visible pop-up, so none may be open beforehand, or it would end without
    // the clicked one.
    void clickAndWait (fhtest::EditorHarness& h, juce::Component& button)
    {
        h.click (button);
        waitFor (
            h, [] { return openPopup() != nullptr; }, "the pop-up shows");
    }
}   // namespace

void showSidechainWindow (fhtest::EditorHarness& h)
{
    clickAndWait (h, h.content().getSidechainButton());
}

void showTotalRecallPanel (fhtest::EditorHarness& h)
{
    clickAndWait (h, h.content().getTotalRecallButton());
}

void showTotalRecallPanelWithData (fhtest::EditorHarness& h)
{
    showTotalRecallPanel (h);
    auto* box = openPopup();
    TotalRecallComponent* panel = nullptr;
    // Only the pop-up's direct children are searched, and the first panel found is kept.
    for (auto* child : box->getChildren())
        if (panel == nullptr)
            panel = dynamic_cast<TotalRecallComponent*> (child);
    if (panel == nullptr)
        throw std::runtime_error ("the pop-up holds no total-recall panel");
    h.click (panel->getSyncButton());
    waitFor (
        h,
        [panel] {
            // The session flag alone is not enough for a picture: the button and the status line
            // must have followed it. The text is translated before comparing, so the test holds in
            // another interface language.
            return panel->isSessionActive() && panel->getDisableButton().isVisible()
                && panel->getStatus().getText() == juce::translate ("Total Recall session is active in the device!");
        },
        "the total-recall panel shows the session active", 15000ms);
}

void openInStandalone (fhtest::EditorHarness::Options& o)
{
    o.wrapper = juce::AudioProcessor::wrapperType_Standalone;
    // As with the bands, the earlier callback runs first so that the folder set here wins. The
    // music directory is looked up when the callback runs, not when the options are filled in.
    o.preferences = [previous = o.preferences] (GlobalPreferences& p) {
        if (previous)
            previous (p);
        const auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Captures");
        folder.createDirectory();
        p.setAudioCaptureFolder (folder.getFullPathName());
    };
}

namespace
{
    // Device blocks of tones at several levels, from a thread of their own as the
    // device audio would come (no device audio flows in the harness), until the
    // condition holds; throws naming `what` when it never does.
    void feedCaptureMetersUntil (fhtest::EditorHarness& h, const std::function<bool()>& condition,
                                 const std::string& what, std::chrono::milliseconds timeout)
    {
        auto& collection = h.processor().getRecorderCollection();
        // The block must reach the last recorder's second channel: if that recorder starts at
        // channel 22, 24 channels are needed.
        const int channels = collection.getFirstDeviceChannel (collection.getNumRecorders() - 1) + 2;
        constexpr int blockSize = 480;
        juce::AudioBuffer<float> block (channels, blockSize);
        std::atomic<bool> done { false };
        // The thread uses this function's locals by reference, so it must be joined before they go
        // out of scope.
        std::thread feeder ([&] {
            double phase = 0.0;
            while (! done.load())
            {
                for (int c = 0; c < channels; ++c)
                {
                    // Multiplying by 5 before the remainder gives neighbouring channels clearly
                    // different levels. With 24 channels, channel 0 gets 0.9, channel 1 about 0.17
                    // (0.9 * 0.72^5) and channel 5 0.648 (25 % 24 = 1). No level is zero, which
                    // metersShowLevels depends on.
                    const float level = 0.9f * std::pow (0.72f, static_cast<float> ((c * 5) % channels));
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (c, i, level * static_cast<float> (std::sin (phase + i * 0.057 * (1 + c % 3))));
                }
                phase += blockSize * 0.057;
                collection.pushDeviceBlock (block.getArrayOfReadPointers(), channels, blockSize);
                // 480 samples for each sleep of at least 10 ms come to at most about 48,000 a
                // second.
                std::this_thread::sleep_for (10ms);
            }
        });
        // The result is kept rather than acted on at once: the feeder has to be stopped and joined
        // before the throw, since destroying a joinable std::thread ends the program.
        const bool held = h.pumpUntil (condition, timeout);
        done = true;
        feeder.join();
        if (! held)
            throw std::runtime_error ("timed out waiting until " + what);
    }

    juce::Component* captureWindow (fhtest::EditorHarness& h)
    {
        // Null while the capture button has no window; both picture functions check for that.
        return h.content().getCaptureButton().getWindow();
    }

    // Whether every meter of the capture window's grid shows a level.
    bool metersShowLevels (AudioCaptureControlPanel& panel)
    {
        // One meter at zero is enough to fail, so the wait lasts until the tones have reached the
        // whole grid.
        for (const auto& row : panel.getRows())
            for (const auto& entry : row.channels)
                if (entry.meter->getMeterPart().level <= 0.0f)
                    return false;
        return true;
    }
}   // namespace

void showCaptureWindow (fhtest::EditorHarness& h, bool recording)
{
    auto& button = h.content().getCaptureButton();
    h.click (button);
    waitFor (
        h, [&button] { return button.getWindow() != nullptr && button.getWindow()->isShowing(); },
        "the capture window shows");
    auto* panel = button.getPanel();
    if (panel == nullptr)
        throw std::runtime_error ("the capture window holds no capture panel");
    // False raises the window without asking for keyboard focus.
    button.getWindow()->toFront (false);
    if (recording)
    {
        // Synchronous notifications let the panel's listeners finish with each choice before the
        // next line, so both are in effect when the start button is clicked.
        panel->getQuickSelector().setSelectedId (2, juce::sendNotificationSync);
        panel->getRows()[0].captureToggle->setToggleState (true, juce::sendNotificationSync);
        h.click (panel->getStartStopButton());
        // Recording for a second at least: the button counts the seconds by the
        // clock. Not one count exactly: that is a second's window, which a busy
        // machine or a slow build steps over while the meters fill.
        const auto stopped = AudioCaptureControlPanel::startStopText (false, 0);
        // Text that is neither the stopped label nor the running label at count 0 means the count
        // has reached at least 1.
        const auto noneYet = AudioCaptureControlPanel::startStopText (true, 0);
        feedCaptureMetersUntil (
            h,
            [panel, &stopped, &noneYet] {
                const auto text = panel->getStartStopButton().getButtonText();
                return metersShowLevels (*panel) && text != stopped && text != noneYet;
            },
            "the capture window has recorded for a second", 10000ms);
    }
    else
    {
        feedCaptureMetersUntil (
            h, [panel] { return metersShowLevels (*panel); }, "the capture window's meters show the tones", 5000ms);
    }
    // The rows being captured and the start/stop button pulse on the panel's
    // timer: pictured at the pulse's brightest, its timer's steps run at once.
    for (int step = 0; step < 100 && panel->getPulseValue() < 1.0f; ++step)
        panel->timerCallback();
    // The loop also ends after 100 steps, so a pulse that is still below 1.0 has to be told apart
    // here.
    if (panel->getPulseValue() < 1.0f)
        throw std::runtime_error ("the capture window's pulse never reached its brightest");
}

void showCaptureWindowWithWarning (fhtest::EditorHarness& h)
{
    showCaptureWindow (h, false);
    // Set by hand after the window is up, so the picture needs no real overrun.
    if (auto* panel = h.content().getCaptureButton().getPanel())
        panel->getWarningLabel().setText (AudioCaptureControlPanel::overrunWarning, juce::dontSendNotification);
}

std::unique_ptr<juce::Component> captureWindowPicture (fhtest::EditorHarness& h)
{
    auto* window = captureWindow (h);
    // With null, Main.cpp has no separate component to write and uses a factor of 1.0.
    if (window == nullptr)
        return nullptr;
    return atEditorScale (h, window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f));
}

std::unique_ptr<juce::Component> screenWithCaptureWindow (fhtest::EditorHarness& h)
{
    auto* window = captureWindow (h);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (window == nullptr || display == nullptr)
        return nullptr;
    // The display's user area in a margin: each window drawn where it lies, so a
    // part off the screen shows beyond the screen's yellow edge.
    constexpr int margin = 40;
    const auto area = display->userArea;
    // The margin is added on both sides: a user area of 1920 x 1200 gives a picture of 2000 x
    // 1280.
    juce::Image picture (juce::Image::ARGB, area.getWidth() + 2 * margin, area.getHeight() + 2 * margin, true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xFF15181C));
        const auto screen = area.withPosition (margin, margin);
        g.setColour (juce::Colour (0xFF3A4350));
        g.fillRect (screen);
        // The capture window comes second so that it lies over the editor. Subtracting the area's
        // origin and adding the margin turns screen positions into picture positions: with the
        // area at 0, a window at x = -10 is drawn at 30, left of the screen's edge at 40.
        for (juce::Component* shown :
             { static_cast<juce::Component*> (&h.editor()), static_cast<juce::Component*> (window) })
            g.drawImageAt (shown->createComponentSnapshot (shown->getLocalBounds(), true, 1.0f),
                           shown->getScreenX() - area.getX() + margin, shown->getScreenY() - area.getY() + margin);
        // Drawn last so that no window covers the edge. Expanding by 1 puts the line just outside
        // the user area.
        g.setColour (juce::Colours::yellow);
        g.drawRect (screen.expanded (1), 1);
    }
    return atEditorScale (h, picture);
}

void showInstrumentSelectorMenu (fhtest::EditorHarness& h, bool deviceChosen)
{
    // Beside the virtual Kolvane: one streaming to another program and one without a name.
    h.engine().addDevice ({ 0x51, 30, "Kolvane Studio B", 125, 0, 1 }, true);
    h.engine().addDevice ({ 0x52, 30, "", 125, 0, 0 }, true);
    auto& selector = h.content().getDeviceSelector();
    // A UID at item 3 shows that the list has caught up with both added devices.
    waitFor (
        h, [&selector] { return selector.getUidOfItem (3) != 0; }, "the instrument selector lists three devices");
    auto& box = selector.getComboBox();
    if (! deviceChosen)
    {
        // Each choice is handled synchronously, so the automatic-selection entry has taken effect
        // before the device is unpaired.
        box.setSelectedId (YetAnotherDeviceSelector::autoSelectItemId, juce::sendNotificationSync);
        box.setSelectedId (YetAnotherDeviceSelector::unpairItemId, juce::sendNotificationSync);
        waitFor (
            h, [&box] { return box.getText() == "Please select device!"; }, "the instrument selector has no device");
    }
}

std::unique_ptr<juce::Component> editorWithPopup (fhtest::EditorHarness& h)
{
    // The editor's own snapshot lacks the pop-up, which is a window of its own, so it is painted
    // on top. With the editor at (100, 50) and the pop-up at (400, 90) it goes to (300, 40); what
    // reaches past the editor's picture is cut off. Without a pop-up the plain editor is returned.
    auto picture = h.snapshot();
    if (auto* box = openPopup())
    {
        const auto popup = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
        juce::Graphics g (picture);
        g.drawImageAt (popup, box->getScreenX() - h.editor().getScreenX(), box->getScreenY() - h.editor().getScreenY());
    }
    auto component = atEditorScale (h, picture);
    // Closed only now, because the pop-up had to stay open until its snapshot was taken.
    h.closeModalPopups();
    return component;
}

std::unique_ptr<juce::Component> editorWithOpenSelector (fhtest::EditorHarness& h)
{
    // Pictured at once: a menu of a window without keyboard focus (the test
    // display has no window manager) closes on the next message-loop turn.
    h.content().getDeviceSelector().getComboBox().showPopup();
    return editorWithPopup (h);
}

std::unique_ptr<juce::Component> sidechainWindowWithoutBuses (fhtest::EditorHarness&)
{
    auto close = std::make_unique<FontButton> (juce::String::charToString ((juce::juce_wchar) 0xF126),
                                               [] (int size) { return getFontAwesome ((float) size); });
    // The button is set up before std::move hands it to the window and leaves this pointer empty.
    close->setSize (32, 28);
    close->margin = 4;
    // A default-constructed WeakReference refers to no object, so the window is built without a
    // processor and the harness is not used.
    auto window = std::make_unique<PluginRoutingComponent> (juce::WeakReference<CommonAudioProcessor>(),
                                                            std::move (close));
    window->setSize (332, 210);
    return window;
}
}   // namespace editorsnap

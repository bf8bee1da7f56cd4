#include "ui/editor/frame/header/AudioCaptureControlPanelButton.h"

#include "processor/AudioRecorderCollection.h"
#include "processor/CommonAudioProcessor.h"
#include "processor/PluginState.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/ComponentSnapshot.h"

namespace
{
const juce::Colour lightGrey (0xFFF0F0F0);
constexpr float snapshotScale = 10.0f;

// The bounds moved (not resized) into the user area of the display they are
// mostly on; one larger than that area keeps its top left corner, and so its
// title bar, on it.
juce::Rectangle<int> captureWindowOnScreen (juce::Rectangle<int> bounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (bounds);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return bounds;
    const auto area = display->userArea;
    const auto within = [] (int start, int length, int areaStart, int areaLength) {
        return length >= areaLength ? areaStart : juce::jlimit (areaStart, areaStart + areaLength - length, start);
    };
    return bounds.withPosition (within (bounds.getX(), bounds.getWidth(), area.getX(), area.getWidth()),
                                within (bounds.getY(), bounds.getHeight(), area.getY(), area.getHeight()));
}
}   // namespace

AudioCaptureControlPanelButton::AudioCaptureControlPanelButton (CommonAudioProcessor& processorToUse,
                                                                const juce::Colour& colour)
    : FontButton ("A", [] (int size) { return getFontCorvanel (static_cast<float> (size)); }),
      processor (processorToUse),
      windowColour (colour)
{
    setTooltip (tooltipText);
    processor.getPluginState()->addChangeListener (this);
    processor.getRecorderCollection().addChangeListener (this);
    updateGlyph();
}

AudioCaptureControlPanelButton::~AudioCaptureControlPanelButton()
{
    processor.getPluginState()->removeChangeListener (this);
    processor.getRecorderCollection().removeChangeListener (this);
    window.reset();
    panel.reset();
}

void AudioCaptureControlPanelButton::clicked()
{
    if (window == nullptr)
        buildWindow();

    bool shown = false;
    if (window->isVisible())
    {
        window->setVisible (false);
    }
    else
    {
        window->setMinimised (false);
        window->setVisible (true);
        // Over the main window, also when it was left behind it.
        window->toFront (true);
        shown = true;
    }
    setToggleState (shown, juce::dontSendNotification);
}

void AudioCaptureControlPanelButton::buildWindow()
{
    panel = std::make_unique<AudioCaptureControlPanel> (processor);
    panel->setSize (windowWidth, windowHeight);

    const auto& state = *processor.getPluginState();
    const auto title = (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0) != 0
                            ? state.getSelectedDeviceName ("No Device Selected")
                            : processor.getName())
        + " Audio Capture";
    window = std::make_unique<AudioCaptureControlPanelWindow> (title, windowColour);
    window->setContentOwned (new AudioCaptureControlPanelWrapper (*panel), false);
    window->closeCallback = [this] {
        window->setVisible (false);
        setToggleState (false, juce::dontSendNotification);
    };

    // At its scaled size, centred on the window this button is in (the active
    // window when it is in none), on the screen.
    const auto size = scaledWindowBounds();
    auto* over = getTopLevelComponent();
    if (over == this || ! over->isOnDesktop())
        over = juce::TopLevelWindow::getActiveTopLevelWindow();
    if (over != nullptr && ! over->getScreenBounds().isEmpty())
        window->setBounds (captureWindowOnScreen (size.withCentre (over->getScreenBounds().getCentre())));
    else
        window->centreWithSize (size.getWidth(), size.getHeight());
    applyScale();
}

juce::Rectangle<int> AudioCaptureControlPanelButton::scaledWindowBounds() const
{
    const double scale = uiScale();
    return { juce::roundToInt (windowWidth * scale),
             juce::roundToInt ((window != nullptr ? window->getTitleBarHeight() : 0) + windowHeight * scale) };
}

double AudioCaptureControlPanelButton::uiScale() const
{
    return processor.getPluginState()->getIntProperty (PluginStateIds::uiScale, 100) / 100.0;
}

void AudioCaptureControlPanelButton::applyScale()
{
    if (window == nullptr)
        return;
    // Grown or shrunk from where it is, and kept on the screen.
    window->setBounds (captureWindowOnScreen (scaledWindowBounds().withPosition (window->getPosition())));
    panel->setTransform (juce::AffineTransform::scale (static_cast<float> (uiScale())));
}

void AudioCaptureControlPanelButton::updateGlyph()
{
    if (processor.getRecorderCollection().isRecording())
    {
        const auto* look = dynamic_cast<const LookAndFeelCorvanel*> (&getLookAndFeel());
        const auto accent = look != nullptr ? look->getHueColours (0).bright : lightGrey;
        setColour (CorvanelColourIds::fontButtonGlyphOff, accent.withAlpha (static_cast<juce::uint8> (173)));
        setColour (CorvanelColourIds::fontButtonGlyphOn, accent);
    }
    else
    {
        setColour (CorvanelColourIds::fontButtonGlyphOff, lightGrey.withAlpha (static_cast<juce::uint8> (87)));
        setColour (CorvanelColourIds::fontButtonGlyphOn, lightGrey);
    }
}

void AudioCaptureControlPanelButton::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &processor.getRecorderCollection())
        updateGlyph();
    else if (source == processor.getPluginState().get())
        applyScale();
}

//==============================================================================
AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::AudioCaptureControlPanelWindow (
    const juce::String& title, juce::Colour background)
    : juce::DocumentWindow (title, background, 0, true)
{
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setTitleBarTextCentred (true);
}

void AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::closeButtonPressed()
{
    if (closeCallback)
        closeCallback();
}

bool AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::keyPressed (const juce::KeyPress& key)
{
    if (isCtrlShiftKey (key, juce::KeyPress::F6Key))
    {
        saveComponentSnapshot (*this, snapshotName, snapshotScale * static_cast<float> (getWidth()));
        return true;
    }
    return false;
}

void AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    updatePanelMonitoring();
}

void AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::minimisationStateChanged (bool isNowMinimised)
{
    juce::DocumentWindow::minimisationStateChanged (isNowMinimised);
    updatePanelMonitoring();
}

void AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::updatePanelMonitoring()
{
    if (auto* wrapper = dynamic_cast<AudioCaptureControlPanelWrapper*> (getContentComponent()))
        wrapper->getPanel().updateMonitoring();
}

//==============================================================================
AudioCaptureControlPanelButton::AudioCaptureControlPanelWrapper::AudioCaptureControlPanelWrapper (
    AudioCaptureControlPanel& panelToShow)
    : panel (panelToShow)
{
    addAndMakeVisible (panel);
}

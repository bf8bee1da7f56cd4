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
    window->centreAroundComponent (juce::TopLevelWindow::getActiveTopLevelWindow(), windowWidth, windowHeight);
    window->closeCallback = [this] {
        window->setVisible (false);
        setToggleState (false, juce::dontSendNotification);
    };
    applyScale();
}

void AudioCaptureControlPanelButton::applyScale()
{
    if (window == nullptr)
        return;
    const double scale = processor.getPluginState()->getIntProperty (PluginStateIds::uiScale, 100) / 100.0;
    window->setSize (juce::roundToInt (windowWidth * scale),
                     juce::roundToInt (window->getTitleBarHeight() + windowHeight * scale));
    panel->setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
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

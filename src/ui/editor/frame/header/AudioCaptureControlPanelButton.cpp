/*
 * Opens, hides and scales the audio capture window from a header button. The first click builds
 * the panel and then the window, whose content is a wrapper that only refers to the panel; the
 * button owns both. After that the window is shown and hidden but not rebuilt, and the toggle
 * state is set to match. Recorder changes recolour the glyph, and plug-in state changes run the
 * scaling again. Sizes come from one chain: the wanted UI scale, cut down to what fits the
 * display, gives the window's bounds and the panel's transform.
 */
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

// The user area of the display the bounds are mostly on (the primary display's
// when they are on none); empty without a display.
juce::Rectangle<int> userAreaFor (juce::Rectangle<int> bounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (bounds);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

// The bounds moved (not resized) into the area; one larger than the area keeps
// its top left corner, and so its title bar, on it.
juce::Rectangle<int> movedInto (juce::Rectangle<int> bounds, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return bounds;
    // Works on one axis at a time. On an area from 0 to 1920, a window 900 long starting at 1500
    // is limited to 1920 - 900 = 1020, while one 2000 long starts at 0. The length test comes
    // first because jlimit needs its lower limit to be no greater than its upper one.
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
    // A capture may already be running when the button is made, and no change message would tell
    // of it.
    updateGlyph();
}

AudioCaptureControlPanelButton::~AudioCaptureControlPanelButton()
{
    processor.getPluginState()->removeChangeListener (this);
    processor.getRecorderCollection().removeChangeListener (this);
    // The window goes before the panel, since its wrapper holds a plain reference to the panel.
    window.reset();
    panel.reset();
}

void AudioCaptureControlPanelButton::clicked()
{
    if (window == nullptr)
        buildWindow();

    bool shown = false;
    // A minimised window still counts as visible, so a click then hides it and the next one brings
    // it back restored.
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
    // Set from what was done to the window, without a notification, so that the button's look
    // follows the window.
    setToggleState (shown, juce::dontSendNotification);
}

// Runs once, from the first click, and leaves the window hidden for clicked() to show. The window
// has to exist before the bounds are computed, because its title bar height is part of them.
void AudioCaptureControlPanelButton::buildWindow()
{
    panel = std::make_unique<AudioCaptureControlPanel> (processor);
    panel->setSize (windowWidth, windowHeight);

    const auto& state = *processor.getPluginState();
    // The title is fixed here: the device's name when a device uid other than 0 is stored,
    // otherwise the processor's name.
    const auto title = (state.getInt64Property (PluginStateIds::selectedDeviceUid, 0) != 0
                            ? state.getSelectedDeviceName ("No Device Selected")
                            : processor.getName())
        + " Audio Capture";
    window = std::make_unique<AudioCaptureControlPanelWindow> (title, windowColour);
    // The window deletes the wrapper but not the panel. The false keeps the window from taking its
    // size from the wrapper, which has none yet.
    window->setContentOwned (new AudioCaptureControlPanelWrapper (*panel), false);
    // Capturing this is sound because the button owns the window and so outlives the callback.
    window->closeCallback = [this] {
        window->setVisible (false);
        setToggleState (false, juce::dontSendNotification);
    };

    // Centred on the window this button is in (the active window when it is in
    // none), on the screen, at the scale that fits there.
    auto* over = getTopLevelComponent();
    // A component without a parent is its own top level component, hence the comparison with this.
    if (over == this || ! over->isOnDesktop())
        over = juce::TopLevelWindow::getActiveTopLevelWindow();
    if (over != nullptr && ! over->getScreenBounds().isEmpty())
    {
        const auto area = userAreaFor (over->getScreenBounds());
        // Centring alone could put an edge off the display when the editor is near its border, so
        // the result is then moved into the area.
        window->setBounds (
            movedInto (scaledWindowBounds (shownScale (area)).withCentre (over->getScreenBounds().getCentre()), area));
    }
    else
    {
        const auto size = scaledWindowBounds (shownScale (userAreaFor ({})));
        window->centreWithSize (size.getWidth(), size.getHeight());
    }
    applyScale();   // the panel's scale, for the display the window is on
}

juce::Rectangle<int> AudioCaptureControlPanelButton::scaledWindowBounds (double scale) const
{
    // Only the panel's part is scaled; the title bar keeps its height. At scale 1.5 with a title
    // bar of 26, the 900 x 564 layout gives 1350 x (26 + 846) = 1350 x 872.
    return { juce::roundToInt (windowWidth * scale),
             juce::roundToInt ((window != nullptr ? window->getTitleBarHeight() : 0) + windowHeight * scale) };
}

double AudioCaptureControlPanelButton::uiScale() const
{
    // The property is a percentage: 150 gives 1.5, and an unset one gives 1.0.
    return processor.getPluginState()->getIntProperty (PluginStateIds::uiScale, 100) / 100.0;
}

double AudioCaptureControlPanelButton::shownScale (juce::Rectangle<int> area) const
{
    const double wanted = uiScale();
    if (area.isEmpty())
        return wanted;
    // The window at the scale is no larger than the area (and never vanishes).
    const int titleBar = window != nullptr ? window->getTitleBarHeight() : 0;
    const double widthFit = static_cast<double> (area.getWidth()) / windowWidth;
    const double heightFit = static_cast<double> (area.getHeight() - titleBar) / windowHeight;
    // The smallest of the three wins. On a 1280 x 720 area with a title bar of 26, the width
    // allows 1280 / 900 = 1.42 and the height 694 / 564 = 1.23, so a wanted 1.5 becomes 1.23. The
    // floor of 0.1 matters when the area is hardly taller than the title bar, where the height's
    // limit would reach zero or below.
    return juce::jmax (0.1, juce::jmin (wanted, widthFit, heightFit));
}

void AudioCaptureControlPanelButton::applyScale()
{
    if (window == nullptr)
        return;
    // Grown or shrunk from where it is, at the scale that fits the display it is
    // on, and kept on that display.
    const auto area = userAreaFor (window->getBounds());
    const auto scale = shownScale (area);
    window->setBounds (movedInto (scaledWindowBounds (scale).withPosition (window->getPosition()), area));
    // The panel's own size stays as built; the transform alone makes it fill the window, so it
    // must use the same scale as the bounds above.
    panel->setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
}

void AudioCaptureControlPanelButton::updateGlyph()
{
    if (processor.getRecorderCollection().isRecording())
    {
        // Under another look and feel there is no accent colour to ask for, and the glyph stays
        // light grey while recording.
        const auto* look = dynamic_cast<const LookAndFeelCorvanel*> (&getLookAndFeel());
        const auto accent = look != nullptr ? look->getHueColours (0).bright : lightGrey;
        // The cast picks withAlpha's 0 to 255 version; a plain int would be ambiguous between it
        // and the 0 to 1 float version. The unpressed glyph is the same colour, but fainter.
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
    // One callback serves both broadcasters, told apart by address. The state's message is not
    // looked at, so a change of another property also runs applyScale(), which reads the scale
    // afresh.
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
    // The base class was given no buttons, so they are chosen here; the false puts them on the
    // right of the title bar.
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setTitleBarTextCentred (true);
}

void AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow::closeButtonPressed()
{
    // Does not call the base version, which expects to be overridden. The callback hides the
    // window rather than deleting it, so the next click can show it again.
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
    // Leaves other keys unconsumed, so they can be handled elsewhere.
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
    // Passes no state along: the panel is only told to check again whether it should meter. Before
    // the content is set the cast gives null and nothing happens.
    if (auto* wrapper = dynamic_cast<AudioCaptureControlPanelWrapper*> (getContentComponent()))
        wrapper->getPanel().updateMonitoring();
}

//==============================================================================
AudioCaptureControlPanelButton::AudioCaptureControlPanelWrapper::AudioCaptureControlPanelWrapper (
    AudioCaptureControlPanel& panelToShow)
    : panel (panelToShow)
{
    // A child is not deleted with its parent component, so the panel outlives this wrapper.
    addAndMakeVisible (panel);
}

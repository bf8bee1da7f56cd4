#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "ui/capture/AudioCaptureControlPanel.h"
#include "ui/widgets/FontButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CommonAudioProcessor;

// The editor header's icon button that shows and hides the audio capture window.
// The first click builds the capture panel and its window; later clicks show or
// hide that window, and the button looks pressed while it shows. The glyph takes
// the accent colour while a capture runs. The window follows the editor's UI
// scale ("UIScale"): the panel keeps its 900 x 564 layout and is drawn scaled,
// smaller than the scale asks where the user area of the display the window is
// on is too small for it, so that the whole window lies on that area. The window
// opens centred on the editor's window, and stays on the screen when the scale
// makes it larger.
// Message thread.
class AudioCaptureControlPanelButton : public FontButton, private SafeChangeListener
{
public:
    static constexpr int windowWidth = AudioCaptureControlPanel::panelWidth;
    static constexpr int windowHeight = AudioCaptureControlPanel::panelHeight;
    static constexpr const char* tooltipText = "Show/hide audio capture window";

    class AudioCaptureControlPanelWindow;
    class AudioCaptureControlPanelWrapper;

    AudioCaptureControlPanelButton (CommonAudioProcessor& processor, const juce::Colour& windowColour);
    ~AudioCaptureControlPanelButton() override;

    // Null until the first click.
    AudioCaptureControlPanel* getPanel() const noexcept { return panel.get(); }
    AudioCaptureControlPanelWindow* getWindow() const noexcept { return window.get(); }

protected:
    void clicked() override;

private:
    // SafeChangeListener (message thread): the recorder collection started or
    // stopped (the glyph), or the plug-in state changed (the scale).
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void buildWindow();
    void applyScale();
    double uiScale() const;
    // The UI scale, or less where the window at it would be larger than the area
    // (a display's user area; empty: the UI scale).
    double shownScale (juce::Rectangle<int> area) const;
    // The window's size with the panel at the scale, at (0, 0).
    juce::Rectangle<int> scaledWindowBounds (double scale) const;
    void updateGlyph();

    CommonAudioProcessor& processor;
    std::unique_ptr<AudioCaptureControlPanel> panel;
    std::unique_ptr<AudioCaptureControlPanelWindow> window;
    juce::Colour windowColour;

    JUCE_DECLARE_NON_COPYABLE (AudioCaptureControlPanelButton)
};

// The capture window: a title bar with minimise and close buttons over the
// panel's wrapper, without a border, so that the content is the window below the
// title bar and shows the scaled panel whole. Its close button only calls
// closeCallback. Message thread.
class AudioCaptureControlPanelButton::AudioCaptureControlPanelWindow final : public juce::DocumentWindow
{
public:
    static constexpr const char* snapshotName = "Fernhollow Audio Capture";

    AudioCaptureControlPanelWindow (const juce::String& title, juce::Colour background);

    void closeButtonPressed() override;
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    // Ctrl + Shift + F6 saves a picture of the window, ten times its width.
    bool keyPressed (const juce::KeyPress& key) override;
    // The panel meters only while the window shows and is not minimised.
    void visibilityChanged() override;
    void minimisationStateChanged (bool isNowMinimised) override;

    std::function<void()> closeCallback;

private:
    void updatePanelMonitoring();
};

// The window's content: shows the panel (not owned) as its child, without a layout of its own.
class AudioCaptureControlPanelButton::AudioCaptureControlPanelWrapper final : public juce::Component
{
public:
    explicit AudioCaptureControlPanelWrapper (AudioCaptureControlPanel& panel);

    AudioCaptureControlPanel& getPanel() const noexcept { return panel; }

private:
    AudioCaptureControlPanel& panel;
};

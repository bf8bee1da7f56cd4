#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "ui/capture/CaptureBusGrid.h"
#include "ui/capture/CaptureSettingsStore.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/Panel.h"
#include "ui/widgets/TextBox.h"
#include "ui/widgets/combobox/CustomComboBox.h"
#include "ui/widgets/knobs/BaseKnob.h"
#include "ui/widgets/meters/PlainLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class CommonAudioProcessor;

// The content of the standalone program's audio capture window, always 900 x 564
// (the window scales it). The bus grid (CaptureBusGrid: one column per output
// bus of the processor with a level meter per channel, a MONITOR switch and a
// CAPTURE switch, the bus is recorded to a WAV file); a quick selector of the
// grid's bus groups for CAPTURE; the monitor gain with meters of the main
// output; the file-name prefix, the destination folder, the start/stop button
// with the elapsed time and a warning line for buffer overruns and for a capture
// that stopped because its files could not be written. The switches and the
// gain are kept in the standalone settings. The recording state belongs to the
// processor's recorder collection; the panel follows it (a capture also stops
// without the button when a write fails). Message thread.
class AudioCaptureControlPanel : public corvanel::Panel,
                                 private juce::Button::Listener,
                                 private juce::CustomComboBox::Listener,
                                 private BaseKnob::Listener,
                                 private SafeChangeListener,
                                 private juce::Timer
{
public:
    static constexpr int panelWidth = 900;
    static constexpr int panelHeight = 564;
    static constexpr int allGroupId = CaptureBusGrid::allGroupId;
    static constexpr int maxNameLength = 64;
    static constexpr int rowHeight = 36;
    static constexpr int spacing = 4;
    static constexpr int timerMs = 33;

    // Keeps file names legal and the field at most maxLength characters long.
    class NameRestrictionFilter : public juce::TextEditor::InputFilter
    {
    public:
        explicit NameRestrictionFilter (int maxLengthToUse = maxNameLength) : maxLength (maxLengthToUse) {}
        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

        int maxLength;
    };

    // A link that calls its callback instead of opening a URL.
    class HyperlinkButtonExt : public juce::HyperlinkButton
    {
    public:
        explicit HyperlinkButtonExt (const juce::String& text);

        const juce::Font& getLinkFont() const noexcept { return linkFont; }

        std::function<void()> clickCallback;

    protected:
        void clicked() override;

    private:
        juce::Font linkFont;
    };

    using ChannelEntry = CaptureBusGrid::ChannelEntry;
    using BusRow = CaptureBusGrid::BusRow;

    static constexpr const char* failureTitle = "Audio Capture";
    static constexpr const char* failureMessage = "Failed to create audio file(s)!";
    static constexpr const char* overrunWarning = "Warning! Buffer overrun (i.e. audio dropout) occured while "
                                                  "recording audio, possibly due to high CPU and/or disk load.";
    static constexpr const char* chooserTitle = "Select a folder where the audio files will be stored.";

    explicit AudioCaptureControlPanel (CommonAudioProcessor& processor);
    ~AudioCaptureControlPanel() override;

    // The start/stop button's text: "Start Capture", or "Stop (mm:ss)" after the
    // given whole seconds of recording.
    static juce::String startStopText (bool recording, juce::int64 seconds);
    // The warning line's text for a capture stopped by a failed write with the
    // system's error number `error`.
    static juce::String writeFailureWarning (int error);
    // The alert's text when "Open destination folder" did not show the folder, for why.
    static juce::String folderNotShownMessage (const juce::String& why);

    // Meters and animates while showing (visible, in a showing window that is not
    // minimised); holds no subscriptions otherwise. The capture window calls
    // updateMonitoring when it is shown, hidden, minimised or restored.
    void parentHierarchyChanged() override;
    void updateMonitoring();
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The parts, for the capture window and for tests.
    CaptureBusGrid& getBusGrid() noexcept { return *busGrid; }
    const std::vector<BusRow>& getRows() const noexcept { return busGrid->getRows(); }
    juce::CustomComboBox& getQuickSelector() noexcept { return quickSelector; }
    DuodirectionalKnob& getGainKnob() noexcept { return gainKnob; }
    TextBox& getNameEditor() noexcept { return nameEditor; }
    TextBox& getDestinationEditor() noexcept { return destinationEditor; }
    ActionButton& getBrowseButton() noexcept { return browseButton; }
    HyperlinkButtonExt& getOpenFolderLink() noexcept { return openFolderLink; }
    ActionButton& getStartStopButton() noexcept { return startStopButton; }
    SmallLabel& getWarningLabel() noexcept { return warningLabel; }
    SmallLabel& getGainLabel() noexcept { return gainLabel; }
    PanelHeadingLabel& getHeading (const juce::String& text);
    PlainHorizontalLevelMeter& getMonitorMeter (int channel)
    {
        return channel == 0 ? *monitorMeterLeft : *monitorMeterRight;
    }
    const juce::String& getDestinationFolder() const noexcept { return destinationFolder; }
    juce::Rectangle<int> getRowsFrame() const noexcept { return rowsFrame; }
    juce::Rectangle<int> getSeparatorLine() const noexcept { return separatorLine; }
    juce::Rectangle<int> getMetersFrame() const noexcept { return metersFrame; }
    float getPulseValue() const noexcept { return pulseValue; }
    // Whether the meters are subscribed and the timer runs (the panel is showing).
    bool isMonitoring() const noexcept { return monitoring; }

    // One timer tick (the pulse and the start/stop button), for tests.
    void timerCallback() override;

private:
    // juce::Button::Listener (message thread).
    void buttonClicked (juce::Button* button) override;
    // juce::CustomComboBox::Listener (message thread): the quick selector.
    void comboBoxChanged (juce::CustomComboBox* box) override;
    // BaseKnob::Listener (message thread): the monitor gain.
    void knobValueChanged (BaseKnob* knob, double value) override;
    // SafeChangeListener (message thread): the recorder collection started or stopped
    // (by a failed write too), or overran.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void setMonitoring (bool on);
    bool startCapture();
    void failCapture();
    void updatePulse();
    void updateStartStopButton();
    void updateWarning();
    void updateRecordingControls();
    void applySelection (const CaptureSelection& selection);
    CaptureSelection collectSelection() const;
    void chooseFolder();
    juce::Colour backgroundColour() const;

    CommonAudioProcessor& processor;
    CaptureSettingsStore settingsStore;
    juce::String destinationFolder;

    PanelHeadingLabel quickSelectorHeading { "QUICK SELECTOR" };
    juce::CustomComboBox quickSelector;
    std::unique_ptr<CaptureBusGrid> busGrid;   // made once the look and feel's colours are known
    PanelHeadingLabel captureHeading { "CAPTURE" };
    PanelHeadingLabel monitorHeading { "MONITOR" };
    std::shared_ptr<PlainHorizontalLevelMeter> monitorMeterLeft, monitorMeterRight;
    SmallLabel gainLabel { "Monitor Gain (dB)" };
    DuodirectionalKnob gainKnob { {} };
    PanelHeadingLabel nameHeading { "NAME" };
    TextBox nameEditor;
    PanelHeadingLabel destinationHeading { "DESTINATION" };
    TextBox destinationEditor;
    ActionButton browseButton { "Browse...", {} };
    HyperlinkButtonExt openFolderLink { "Open destination folder" };
    ActionButton startStopButton { {}, {} };
    SmallLabel warningLabel;

    juce::Rectangle<int> rowsFrame, separatorLine, metersFrame;

    juce::Colour accentColour { juce::Colours::transparentBlack };
    juce::Colour textColour { 0xFFFFFFFF };
    juce::Colour dimColour { 0xFF808080 };
    juce::Colour frameColour { 0xFF555555 };
    juce::Colour meterBackground { 0xFF555555 };

    float pulseMin = 0.0f, pulseMax = 1.0f;
    float pulseValue = 0.0f;
    float pulseStep = -0.026f;
    bool monitoring = false;

    JUCE_DECLARE_NON_COPYABLE (AudioCaptureControlPanel)
};

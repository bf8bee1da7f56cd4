/*
 * Runs the audio capture panel: it builds and lays out the controls, turns clicks into calls on
 * the recorders and the processor, and shows what the recorder collection reports. Whether a
 * capture runs is read from the collection, not stored here, so a start or stop click and a change
 * message both end in updateRecordingControls. Starting has two stages: the recorders of the
 * switched-on rows are prepared one by one, then the collection is started. While the panel shows,
 * a timer moves a pulse that tints the grid and the stop button. Switches and gain are restored
 * during construction and saved on destruction.
 */
#include "ui/capture/AudioCaptureControlPanel.h"

#include "foundation/Logger.h"
#include "platform/AppDataPaths.h"
#include "processor/AudioRecorderCollection.h"
#include "processor/CommonAudioProcessor.h"
#include "processor/PluginState.h"
#include "ui/capture/CaptureModalSteps.h"
#include "ui/capture/StandaloneSettingsSource.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"
#include "ui/widgets/ComponentSnapshot.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace
{
constexpr int panelHue = 9;
constexpr int controlHue = 4;
// Stands for a gain of exactly zero in both directions: the constructor turns zero gain into this
// value, and knobValueChanged turns this value or less back into zero.
constexpr double minimumGainDb = -100.0;
constexpr float snapshotWidth = 7680.0f;
constexpr const char* snapshotName = "Fernhollow Standalone Recording";

juce::Font editorFont()
{
    return CorvanelFonts::atPoints ("Grotesk Text 55", 10.0f);
}

// Gives null when another look and feel is active, so callers have to test the result.
const LookAndFeelCorvanel* corvanelLook (const juce::Component& c)
{
    return dynamic_cast<const LookAndFeelCorvanel*> (&c.getLookAndFeel());
}

// Rounds up, so a fractional width does not cut off the last glyph.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}

// Compared with the collection's recording start time, which therefore has to come from the same
// steady clock in nanoseconds. A change of the wall clock does not disturb the elapsed time.
juce::int64 monotonicNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}   // namespace

//==============================================================================
juce::String AudioCaptureControlPanel::NameRestrictionFilter::filterNewText (juce::TextEditor& editor,
                                                                             const juce::String& newInput)
{
    const auto text = juce::File::createLegalFileName (newInput);
    // A limit of zero or less means no limit on the length.
    if (maxLength <= 0)
        return text;
    // Selected text is about to be replaced, so it does not count against the limit. With a limit
    // of 64, 60 characters in the field and 10 of them selected, 50 are kept and up to 14 new ones
    // fit.
    const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    return text.substring (0, juce::jmax (0, maxLength - kept));
}

// The font is kept as well as set, because resized measures the link text with it to size the
// link.
AudioCaptureControlPanel::HyperlinkButtonExt::HyperlinkButtonExt (const juce::String& text)
    : juce::HyperlinkButton (text, juce::URL()),
      linkFont (CorvanelFonts::atPoints ("Grotesk Text 55", 10.0f).withStyle (juce::Font::plain))
{
    setFont (linkFont, false, juce::Justification::centredLeft);
}

void AudioCaptureControlPanel::HyperlinkButtonExt::clicked()
{
    if (clickCallback)
        clickCallback();
}

//==============================================================================
AudioCaptureControlPanel::AudioCaptureControlPanel (CommonAudioProcessor& processorToUse)
    : processor (processorToUse), settingsStore (StandaloneSettingsSource::find())
{
    hue = panelHue;
    auto& collection = processor.getRecorderCollection();

    // With any other look and feel the colours keep the defaults from their declarations. This has
    // to come before the grid is made, since the grid receives two of these colours in its
    // constructor.
    if (const auto* look = corvanelLook (*this))
    {
        accentColour = look->getHueColours (0).bright;
        textColour = look->getHueColours (panelHue).bright;
        dimColour = CaptureBusGrid::dimmed (textColour);
        frameColour = look->getHueColours (panelHue).dark;
        meterBackground = juce::Colour (0xFF0A0A0A);
    }

    busGrid = std::make_unique<CaptureBusGrid> (processor, panelHue, controlHue,
                                                CaptureBusGrid::Colours { dimColour, meterBackground });
    for (const auto& [id, name] : busGrid->getGroupNames())
        quickSelector.getRootMenu()->addItem (id, name);
    // Message thread: a CAPTURE switch changed.
    busGrid->onCaptureChanged = [this] (bool anyCaptured) { startStopButton.setEnabled (anyCaptured); };
    addAndMakeVisible (*busGrid);

    for (auto* heading : { &captureHeading, &monitorHeading })
    {
        heading->setColour (CorvanelColourIds::panelHeadingText, dimColour);
        heading->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*heading);
    }

    gainLabel.setColour (CorvanelColourIds::smallLabelText, dimColour);
    gainLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (gainLabel);
    // The meters are held by shared_ptr because setMonitoring hands them to the sample publisher
    // as weak_ptr.
    for (auto* meter : { &monitorMeterLeft, &monitorMeterRight })
    {
        *meter = std::make_shared<PlainHorizontalLevelMeter>();
        auto& m = **meter;
        m.barColour = HuePalette::shades (panelHue).bright;
        m.topColour = HuePalette::shades (0).bright;
        m.backgroundColour = meterBackground;
        m.dbScale = true;
        m.thickness = 5;
        m.updateRate = 30;
        m.parentHierarchyChanged();
        addAndMakeVisible (m);
    }
    gainKnob.setCompact (1);
    gainKnob.setDecimalPlaces (1);
    gainKnob.setRange (-24.0, 24.0, 0.1);
    gainKnob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    gainKnob.referToValue (processor.getPreferences().getSliderMouseWheelValue());
    gainKnob.addListener (static_cast<BaseKnob::Listener*> (this));
    // Converts linear gain to decibels: 0.5 becomes about -6.02 and 1.0 becomes 0. Zero has no
    // logarithm, so it takes the floor value. No notification is sent, so showing the current gain
    // does not write it back to the processor.
    const auto gain = processor.getMainOutputGain();
    gainKnob.setKnobValue (gain > 0.0f ? juce::jmax (minimumGainDb, 20.0 * std::log10 (static_cast<double> (gain)))
                                       : minimumGainDb,
                           juce::dontSendNotification);
    gainKnob.setLabelPosition (BaseKnob::labelBelow);
    gainKnob.setHue (controlHue);
    addAndMakeVisible (gainKnob);

    quickSelectorHeading.setColour (CorvanelColourIds::panelHeadingText, dimColour);
    addAndMakeVisible (quickSelectorHeading);
    // "All" is offered only when there are at least two groups to choose from.
    if (quickSelector.getNumItems() > 1)
        quickSelector.getRootMenu()->addItem (allGroupId, "All");
    quickSelector.setTextWhenNothingSelected ("Select Group...");
    // Id 0 selects nothing, which leaves the "Select Group..." prompt visible.
    quickSelector.setSelectedId (0, juce::dontSendNotification);
    addAndMakeVisible (quickSelector);
    quickSelector.addListener (this);

    const auto font = editorFont();
    // Centres one line of text in the field. The field is the row less its spacing above and
    // below, 36 - 8 = 28 pixels as in resized; a font 12 pixels high would give (28 - 12 - 2) / 2
    // = 7.
    const int topIndent = (rowHeight - 2 * spacing - static_cast<int> (font.getHeight()) - 2) / 2;

    nameHeading.setColour (CorvanelColourIds::panelHeadingText, dimColour);
    addAndMakeVisible (nameHeading);
    nameEditor.setFont (font);
    nameEditor.setIndents (0, topIndent);
    nameEditor.setColour (juce::TextEditor::textColourId, textColour);
    // The editor takes ownership of the filter through the second argument.
    nameEditor.setInputFilter (new NameRestrictionFilter (maxNameLength), true);
    const auto& state = *processor.getPluginState();
    const auto name = state.getInt64Property (PluginStateIds::selectedDeviceUid, 0) != 0
        ? state.getSelectedDeviceName ("No Device Selected")
        : processor.getName();
    // setText does not pass through the input filter, so the name is made legal here.
    nameEditor.setText (juce::File::createLegalFileName (name), juce::dontSendNotification);
    addAndMakeVisible (nameEditor);

    destinationFolder = processor.getPreferences().getAudioCaptureFolder();
    // The absolute-path test comes first because juce::File expects a full path. The fallback is
    // not written to the preferences, so a stored folder that is only missing for now is used
    // again once it is back.
    if (! juce::File::isAbsolutePath (destinationFolder) || ! juce::File (destinationFolder).isDirectory())
        destinationFolder = AppDataPaths::musicFolder().getFullPathName();
    destinationHeading.setColour (CorvanelColourIds::panelHeadingText, dimColour);
    addAndMakeVisible (destinationHeading);
    destinationEditor.setFont (font);
    destinationEditor.setIndents (0, topIndent);
    destinationEditor.setReadOnly (true);
    destinationEditor.setCaretVisible (false);
    destinationEditor.setColour (juce::TextEditor::textColourId, textColour);
    destinationEditor.setText (destinationFolder, juce::dontSendNotification);
    addAndMakeVisible (destinationEditor);
    addAndMakeVisible (browseButton);
    browseButton.addListener (this);
    openFolderLink.setColour (juce::HyperlinkButton::textColourId, dimColour);
    // The folder is read at the time of the click, so the link follows a later choice made with
    // Browse.
    openFolderLink.clickCallback = [this] {
        const juce::File folder (destinationFolder);
        if (destinationFolder.isNotEmpty() && juce::File::isAbsolutePath (destinationFolder) && folder.exists())
            CaptureModalSteps::openFolder (
                folder,
                [safeThis = juce::Component::SafePointer<AudioCaptureControlPanel> (this)] (const juce::String& why) {
                    // Message thread; the panel may be gone by now.
                    if (safeThis != nullptr)
                        CaptureModalSteps::showAlert (failureTitle, folderNotShownMessage (why), safeThis);
                });
    };
    addAndMakeVisible (openFolderLink);

    addAndMakeVisible (startStopButton);
    startStopButton.addListener (this);
    warningLabel.setColour (CorvanelColourIds::smallLabelText, accentColour);
    warningLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (warningLabel);

    // The collection belongs to the processor and may already be recording when the panel is made,
    // so the controls take its state now instead of waiting for a change message.
    updateRecordingControls();
    busGrid->updateRowColours();

    pulseValue = pulseMin;
    pulseStep = -0.026f;

    collection.addChangeListener (this);

    // Needs the grid, its onCaptureChanged callback and the knob listener in place, because
    // applySelection notifies synchronously: the start button and the processor's gain follow the
    // restored values. Without a stored selection the controls stay as they are.
    if (const auto selection = settingsStore.load (static_cast<int> (busGrid->getRows().size())))
        applySelection (*selection);

    // Comes last because a size change calls resized at once, and that uses the grid and both
    // meters.
    setSize (panelWidth, panelHeight);
}

// Ends the timer and the subscriptions before the members go away, then saves the switches and the
// gain.
AudioCaptureControlPanel::~AudioCaptureControlPanel()
{
    stopTimer();
    setMonitoring (false);
    quickSelector.removeListener (this);
    browseButton.removeListener (this);
    startStopButton.removeListener (this);
    processor.getRecorderCollection().removeChangeListener (this);
    // An exception that left a destructor would end the program, so a failed save is only logged.
    try
    {
        if (settingsStore.isAvailable() && ! settingsStore.save (collectSelection()))
            FH_LOG (spdlog::level::err, "Could not save audio capture control panel settings: {}",
                    "the settings file could not be written");
    }
    catch (const std::exception& e)
    {
        FH_LOG (spdlog::level::err, "Could not save audio capture control panel settings: {}", e.what());
    }
}

//==============================================================================
juce::String AudioCaptureControlPanel::startStopText (bool recording, juce::int64 seconds)
{
    if (! recording)
        return "Start Capture";
    // Minutes are not split into hours: 75 seconds give "Stop (01:15)" and 3725 seconds give "Stop
    // (62:05)".
    const auto minutes = seconds / 60;
    const auto rest = seconds % 60;
    return juce::String ("Stop (") + (minutes < 10 ? "0" : "") + juce::String (minutes) + (rest < 10 ? ":0" : ":")
        + juce::String (rest) + ")";
}

// Finds a heading by its displayed text, so changing a heading's wording also changes the key
// callers must pass. Unknown text asserts in debug builds and otherwise yields the quick
// selector's heading.
PanelHeadingLabel& AudioCaptureControlPanel::getHeading (const juce::String& text)
{
    for (auto* heading : { &quickSelectorHeading, &captureHeading, &monitorHeading, &nameHeading, &destinationHeading })
        if (heading->getText() == text)
            return *heading;
    jassertfalse;
    return quickSelectorHeading;
}

juce::Colour AudioCaptureControlPanel::backgroundColour() const
{
    return findColour (juce::ResizableWindow::backgroundColourId);
}

void AudioCaptureControlPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour());
    // The three rectangles are computed in resized, which has to run before they mean anything
    // here.
    g.setColour (frameColour);
    g.drawRect (rowsFrame, 1);
    g.drawRect (separatorLine, 1);
    g.drawRect (metersFrame, 1);
}

bool AudioCaptureControlPanel::keyPressed (const juce::KeyPress& key)
{
    if (isCtrlShiftKey (key, juce::KeyPress::endKey))
    {
        saveComponentSnapshot (*this, snapshotName, snapshotWidth);
        return true;
    }
    return false;
}

//==============================================================================
void AudioCaptureControlPanel::resized()
{
    const int width = getWidth();
    auto content = juce::Rectangle<int> (20, 20, juce::jmax (0, width - 40), juce::jmax (0, getHeight() - 40));
    const auto reduced = [] (juce::Rectangle<int> r) { return r.reduced (spacing); };
    // Headings start at x = 14, left of the content's edge at 20, so only the vertical position
    // and the height come from the strip.
    const auto heading = [&] (juce::Label& label, juce::Rectangle<int> r) {
        label.setBounds (14, r.getY(), content.getWidth(), r.getHeight());
    };

    heading (quickSelectorHeading, content.removeFromTop (18));
    auto selectorRow = reduced (content.removeFromTop (rowHeight));
    quickSelector.setBounds (selectorRow.withWidth (juce::jmin (selectorRow.getWidth(), 140)));
    content.removeFromTop (20);
    const int y0 = content.getY();

    warningLabel.setBounds (reduced (content.removeFromBottom (rowHeight)));
    startStopButton.setBounds (content.removeFromBottom (rowHeight).withSizeKeepingCentre (100, rowHeight - 8));
    content.removeFromBottom (18);
    const auto linkRow = content.removeFromBottom (18);
    // Only as wide as the text plus a small margin, so the empty rest of the row is not clickable.
    openFolderLink.setBounds (24, linkRow.getY(),
                              textWidth (openFolderLink.getLinkFont(), openFolderLink.getButtonText()) + 6,
                              linkRow.getHeight());
    auto destinationRow = reduced (content.removeFromBottom (rowHeight));
    browseButton.setBounds (destinationRow.removeFromRight (80));
    // Leaves a gap of 12 pixels before the Browse button, and keeps the width from going negative
    // in a very narrow panel.
    destinationEditor.setBounds (
        destinationRow.withWidth (destinationRow.getWidth() < 13 ? 0 : destinationRow.getWidth() - 12));
    heading (destinationHeading, content.removeFromBottom (18));
    content.removeFromBottom (18);
    nameEditor.setBounds (reduced (content.removeFromBottom (rowHeight)));
    heading (nameHeading, content.removeFromBottom (18));
    content.removeFromBottom (18);

    auto area = juce::Rectangle<int> (0, y0, width, content.getBottom() - y0);
    // Starts one pixel outside the panel, so the frame's left edge is not visible while its right
    // edge falls on the last column.
    rowsFrame = { -1, y0, width + 1, area.getHeight() };
    area.removeFromBottom (spacing);

    const int left = juce::jmin (width - 40, 120);
    // Works on a copy, so the strips taken for the monitor controls do not shrink the area used
    // for the grid below.
    auto column = area.withX (14).withWidth (left);
    captureHeading.setBounds (column.removeFromBottom (24));
    separatorLine = { 0, captureHeading.getY() - 4, width, 1 };
    column.removeFromBottom (8);
    monitorHeading.setBounds (column.removeFromBottom (24));
    column.removeFromTop (4);
    gainLabel.setBounds (column.removeFromTop (24));
    column.removeFromTop (8);
    gainKnob.setBounds (column.removeFromTop (60));
    // The meters are stacked upwards from the MONITOR heading, so the heading must be placed
    // first, and the right meter before the left. At the standard size the heading is at y = 232,
    // the right meter at 212 and the left at 200.
    monitorMeterRight->setBounds (44, monitorHeading.getY() - 8 - 12, left - 60, 12);
    monitorMeterLeft->setBounds (44, monitorMeterRight->getY() - 12, left - 60, 12);

    // The height leaves out the two 24-pixel heading rows and the 12 pixels of gaps around them:
    // 194 - 60 = 134, so the frame ends at y = 228, four pixels above the MONITOR heading.
    metersFrame = { 144, y0, width - 144, area.getHeight() - 12 - 24 - 24 };
    // The grid keeps the bottom margin: its switches reach two pixels into it.
    busGrid->setBounds (144, y0, width - 144, area.getHeight() + spacing);
}

//==============================================================================
void AudioCaptureControlPanel::parentHierarchyChanged()
{
    updateMonitoring();
}

// Can be called any number of times: it acts only when visibility differs from the last known
// state, so the meters are not subscribed twice, and the timer starts and stops together with the
// subscriptions.
void AudioCaptureControlPanel::updateMonitoring()
{
    const bool showing = isShowing();
    if (showing == monitoring)
        return;
    setMonitoring (showing);
    if (showing)
        startTimer (timerMs);
    else
        stopTimer();
}

// The destructor passes false even if the panel was not showing, so unsubscribing has to cope with
// meters that are not subscribed.
void AudioCaptureControlPanel::setMonitoring (bool on)
{
    monitoring = on;
    busGrid->setMonitoring (on);
    auto& publisher = processor.getSamplePublisher();
    int channel = 0;
    // The list order sets the channel: left is 0 and right is 1.
    for (const auto& meter : { monitorMeterLeft, monitorMeterRight })
    {
        const std::weak_ptr<SampleSubscriberIfc> subscriber = meter;
        if (on)
            publisher.addSubscriber (0, channel, subscriber);
        else
            publisher.removeSubscriber (subscriber);
        ++channel;
    }
}

// Moves the pulse back and forth between its limits. A step of 0.026 takes 39 ticks from 0 to 1,
// about 1.3 seconds at 33 ms per tick.
void AudioCaptureControlPanel::timerCallback()
{
    pulseValue += pulseStep;
    // Clamping before the step is reversed keeps the value in range. It also explains the start at
    // the minimum with a negative step: the first tick lands here and turns the step upwards.
    if (pulseValue <= pulseMin)
    {
        pulseValue = pulseMin;
        pulseStep = -pulseStep;
    }
    else if (pulseValue >= pulseMax)
    {
        pulseValue = pulseMax;
        pulseStep = -pulseStep;
    }
    updatePulse();
    updateStartStopButton();
}

void AudioCaptureControlPanel::updatePulse()
{
    // A pulse of 0 gives the plain background and 1 the full accent colour.
    busGrid->setPulseColour (backgroundColour().interpolatedWith (accentColour, pulseValue));
}

void AudioCaptureControlPanel::updateStartStopButton()
{
    auto& collection = processor.getRecorderCollection();
    if (! collection.isRecording())
    {
        startStopButton.setButtonText (startStopText (false, 0));
        // Takes the fill from the Browse button, which is not tinted, to remove what the pulse
        // left behind.
        startStopButton.setColour (CorvanelColourIds::actionButtonFillOff,
                                   browseButton.findColour (CorvanelColourIds::actionButtonFillOff));
        return;
    }
    const auto elapsedNanos = monotonicNanos() - collection.getRecordingStartTime();
    // The state is asked again because the capture may have ended since the first test; the start
    // time just read is then not used and 0 is shown. Integer division drops the started second,
    // so 75.9 seconds count as 75.
    const juce::int64 seconds = collection.isRecording() ? juce::jmax<juce::int64> (0, elapsedNanos / 1'000'000'000)
                                                         : 0;
    startStopButton.setButtonText (startStopText (true, seconds));
    // Clamped so that the value fits the 8-bit alpha; a pulse of 0.26 gives 66.
    const auto alpha = pulseValue <= 0.0f ? 0 : pulseValue >= 1.0f ? 255 : juce::roundToInt (pulseValue * 255.0f);
    startStopButton.setColour (CorvanelColourIds::actionButtonFillOff,
                               accentColour.withAlpha (static_cast<juce::uint8> (alpha)));
}

juce::String AudioCaptureControlPanel::folderNotShownMessage (const juce::String& why)
{
    return "The destination folder could not be shown: " + why + ".";
}

juce::String AudioCaptureControlPanel::writeFailureWarning (int error)
{
    constexpr const char* kept = " The audio files keep what was recorded until then.";
    // An exhausted disk quota is reported in the same way as a full disk.
    if (error == ENOSPC || error == EDQUOT)
        return juce::String ("Capture stopped: the disk is full.") + kept;
    if (error == EFBIG)
        return juce::String ("Capture stopped: an audio file reached the largest size its disk allows.") + kept;
    return "Capture stopped: the audio files could not be written (" + juce::String (std::strerror (error)) + ")."
        + kept;
}

void AudioCaptureControlPanel::updateWarning()
{
    auto& collection = processor.getRecorderCollection();
    // A write error takes precedence over an overrun, as it ended the capture and the line holds
    // one message. With neither, the line is cleared, which removes the warning of an earlier
    // capture.
    if (const int error = collection.getWriteError(); error != 0)
    {
        // The writer logged the failure, naming the file.
        warningLabel.setText (writeFailureWarning (error), juce::dontSendNotification);
    }
    else if (collection.hasOverrun())
    {
        FH_LOG (spdlog::level::warn, "{}", overrunWarning);
        warningLabel.setText (overrunWarning, juce::dontSendNotification);
    }
    else
    {
        warningLabel.setText ({}, juce::dontSendNotification);
    }
}

// Brings the controls in line with the collection. Name, folder and quick selector are locked
// during a capture, because startCapture reads the prefix and the folder only once, at the start;
// the gain stays adjustable.
void AudioCaptureControlPanel::updateRecordingControls()
{
    const bool recording = processor.getRecorderCollection().isRecording();
    quickSelector.setEnabled (! recording);
    nameEditor.setReadOnly (recording);
    nameEditor.setCaretVisible (! recording);
    browseButton.setEnabled (! recording);
    busGrid->setRecording (recording);
    updateStartStopButton();
    updateWarning();
}

//==============================================================================
void AudioCaptureControlPanel::buttonClicked (juce::Button* button)
{
    auto& collection = processor.getRecorderCollection();
    if (button == &startStopButton)
    {
        FH_LOG (spdlog::level::info, "User clicked startStopbutton");
        if (collection.isRecording())
            collection.stopRecording();
        else if (! startCapture())
            return;
        updateRecordingControls();
        return;
    }
    if (button == &browseButton)
    {
        FH_LOG (spdlog::level::info, "User clicked browseButton");
        chooseFolder();
        return;
    }
}

void AudioCaptureControlPanel::chooseFolder()
{
    CaptureModalSteps::chooseFolder (
        chooserTitle, juce::File (destinationFolder),
        [safeThis = juce::Component::SafePointer<AudioCaptureControlPanel> (this)] (const juce::File& chosen) {
            // Message thread; the panel may be gone by now.
            if (safeThis == nullptr || chosen == juce::File() || ! chosen.isDirectory())
                return;
            auto& panel = *safeThis;
            panel.destinationFolder = chosen.getFullPathName();
            panel.destinationEditor.setText (panel.destinationFolder, juce::dontSendNotification);
            // The one place in the panel that stores the folder, so only an explicit choice
            // reaches the preferences.
            panel.processor.getPreferences().setAudioCaptureFolder (panel.destinationFolder);
        });
}

// Prepares the recorders of the switched-on rows and then starts the collection. Returns false at
// the first recorder that fails, after failCapture has dealt with the rows already started.
bool AudioCaptureControlPanel::startCapture()
{
    FH_LOG (spdlog::level::info, "start capture");
    // Taken once before the loop, so that all recorders of a capture get the same start time.
    const auto startTime = juce::Time::currentTimeMillis();
    for (auto& row : busGrid->getRows())
    {
        if (! row.captureToggle->getToggleState())
            continue;
        const auto prefix = nameEditor.getText();
        FH_LOG (spdlog::level::info, "filename prefix: {}, outputdir: {}", prefix.toStdString(),
                destinationFolder.toStdString());
        row.recorder->setPrefix (prefix);
        // A folder that is gone would leave the recorder writing to its previous
        // folder while the panel shows this one: the start fails instead.
        if (! row.recorder->setOutputDirectory (destinationFolder))
            FH_LOG (spdlog::level::err, "The audio capture folder {} does not exist", destinationFolder.toStdString());
        else if (row.recorder->start (startTime))
            continue;
        // Reached only on failure, when the folder was refused or the recorder did not start; the
        // other paths have left through continue.
        failCapture();
        return false;
    }
    // Puts the pulse back to its dimmest point, so each capture begins with the same animation.
    pulseValue = pulseMin;
    pulseStep = -0.026f;
    updatePulse();
    // Has to follow the loop: the collection must not start while a selected recorder could still
    // fail.
    processor.getRecorderCollection().startRecording();
    return true;
}

void AudioCaptureControlPanel::failCapture()
{
    FH_LOG (spdlog::level::err, "Failed to prepare one or more recorder.");
    // Covers all rows, not just the failing one, because recorders earlier in the loop of
    // startCapture have already been started.
    for (auto& row : busGrid->getRows())
        row.recorder->activateIdleWriter();
    CaptureModalSteps::showAlert (failureTitle, failureMessage, this);
}

void AudioCaptureControlPanel::comboBoxChanged (juce::CustomComboBox* box)
{
    if (box != &quickSelector)
        return;
    busGrid->selectGroup (quickSelector.getSelectedId());
    // Makes the box work like a menu: with the selection cleared, the same group can be picked
    // again. Without a notification the reset does not call this method a second time.
    quickSelector.setSelectedId (0, juce::dontSendNotification);
}

void AudioCaptureControlPanel::knobValueChanged (BaseKnob* knob, double value)
{
    if (knob != &gainKnob)
        return;
    // The inverse of the conversion in the constructor, where 0.05 is 1/20: 0 dB gives 1.0 and -6
    // dB about 0.501.
    const double gain = value > minimumGainDb ? std::pow (10.0, value * 0.05) : 0.0;
    processor.setMainOutputGain (static_cast<float> (gain));
}

void AudioCaptureControlPanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &processor.getRecorderCollection())
        updateRecordingControls();
}

//==============================================================================
void AudioCaptureControlPanel::applySelection (const CaptureSelection& selection)
{
    const auto& rows = busGrid->getRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Entries are matched to rows by index. Rows beyond the end of a shorter stored list keep
        // their current state.
        if (i < selection.monitor.size())
            rows[i].monitorToggle->setToggleState (selection.monitor[i], juce::sendNotificationSync);
        if (i < selection.capture.size())
            rows[i].captureToggle->setToggleState (selection.capture[i], juce::sendNotificationSync);
    }
    gainKnob.setKnobValue (selection.gain, juce::sendNotificationSync);
}

// Writes one entry per row in grid order, the order applySelection relies on. The gain is the
// knob's decibel value, not the linear factor given to the processor.
CaptureSelection AudioCaptureControlPanel::collectSelection() const
{
    CaptureSelection selection;
    for (const auto& row : busGrid->getRows())
    {
        selection.monitor.push_back (row.monitorToggle->getToggleState());
        selection.capture.push_back (row.captureToggle->getToggleState());
    }
    selection.gain = gainKnob.getValue();
    return selection;
}

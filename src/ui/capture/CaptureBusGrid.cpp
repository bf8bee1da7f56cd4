/*
 * Builds one row of widgets per recorder, sorts the rows into groups and keeps switches, meters
 * and colours in step. buildRows runs once, from the constructor, and row, recorder and bus share
 * one index throughout. A capture click, or selectGroup through its synchronous notifications,
 * arrives in buttonClicked, which recolours the rows and then calls onCaptureChanged. The owner
 * drives the rest: updateRowColours for the first colours, setMonitoring to feed the meters,
 * setRecording to lock the switches and setPulseColour to tint the backgrounds.
 */
#include "ui/capture/CaptureBusGrid.h"

#include "foundation/Logger.h"
#include "processor/AudioRecorderCollection.h"
#include "processor/CommonAudioProcessor.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/LookAndFeelCorvanel.h"

#include <cmath>

namespace
{
constexpr const char* individualTracks = "Individual Tracks";

// A mono bus's channel caption: the digits of its name ("Track 12" gives "12").
juce::String monoChannelText (const juce::String& trackName, int rowIndex)
{
    // Slashes are kept so that "Track 1/2" gives "1/2"; one left over from the words is cut from
    // the front, so "In/Out 3" gives "/3" and then "3". With nothing left, the zero-based row
    // index is used.
    auto text = trackName.retainCharacters ("0123456789/");
    while (text.startsWith ("/"))
        text = text.substring (1);
    return text.isEmpty() ? juce::String (rowIndex) : text;
}
}   // namespace

juce::Colour CaptureBusGrid::dimmed (juce::Colour c)
{
    // The cast drops the fraction, so 255 becomes 182 and 100 becomes 71.
    constexpr float share = 0.71428573f;
    const auto scale = [] (juce::uint8 v) { return static_cast<juce::uint8> (static_cast<float> (v) * share); };
    return juce::Colour (scale (c.getRed()), scale (c.getGreen()), scale (c.getBlue()), c.getAlpha());
}

CaptureBusGrid::CaptureBusGrid (CommonAudioProcessor& processorToUse, int meterHueToUse, int switchHueToUse,
                                Colours coloursToUse)
    : processor (processorToUse), meterHue (meterHueToUse), switchHue (switchHueToUse), colours (coloursToUse)
{
    setInterceptsMouseClicks (false, true);
    groups.max_load_factor (1.0f);
    groups.rehash (8);
    buildRows();
}

CaptureBusGrid::~CaptureBusGrid()
{
    // Runs whether or not monitoring was on. It calls the recorders through raw pointers, so they
    // have to outlive the grid.
    setMonitoring (false);
    for (auto& row : rows)
    {
        row.monitorToggle->removeListener (this);
        row.captureToggle->removeListener (this);
    }
}

void CaptureBusGrid::buildRows()
{
    auto& collection = processor.getRecorderCollection();
    int groupId = 0;
    int previousChannels = 0;
    for (int i = 0; i < collection.getNumRecorders(); ++i)
    {
        auto* recorder = collection.getRecorder (i);
        const int n = recorder->getNumChannels();
        const auto trackName = recorder->getTrackName();
        juce::String groupText;
        if (n >= 2)
            groupText = trackName;
        else if (i == 0 || previousChannels >= 2)
            groupText = individualTracks;
        // A row with a caption opens a group, whose id is the row's index plus one. Named buses
        // with 2, 1, 1 and 2 channels get the ids 1, 2, 2 and 4: the second mono row has no text
        // and stays in group 2.
        if (groupText.isNotEmpty())
        {
            groupId = i + 1;
            groupNames.emplace_back (i + 1, groupText);
        }

        BusRow row;
        row.recorder = recorder;
        row.groupLabel = std::make_unique<SmallLabel> (groupText);
        row.groupLabel->setJustificationType (juce::Justification::centred);
        row.groupLabel->setColour (CorvanelColourIds::smallLabelText, colours.caption);
        addAndMakeVisible (*row.groupLabel);

        row.monitorToggle = std::make_unique<LabeledOnOffButton> (juce::String());
        row.monitorToggle->setHue (switchHue);
        // Upright: the row's 16-pixel-wide box would cut a lying switch at both ends.
        row.monitorToggle->vertical = true;
        // A row past the end of the bus channel map is not looked up in the processor;
        // buttonClicked applies the same limit.
        if (i < static_cast<int> (processor.getBusChannelMap().size()))
            row.monitorToggle->setToggleState (processor.isBusMonitored (i), juce::dontSendNotification);
        addAndMakeVisible (*row.monitorToggle);
        row.monitorToggle->addListener (this);

        row.captureToggle = std::make_unique<LabeledOnOffButton> (juce::String());
        row.captureToggle->setHue (switchHue);
        row.captureToggle->vertical = true;
        row.captureToggle->setToggleState (i == 0, juce::dontSendNotification);
        addAndMakeVisible (*row.captureToggle);
        row.captureToggle->addListener (this);

        groups[groupId].insert (i);
        groups[allGroupId].insert (i);

        for (int c = 0; c < n; ++c)
        {
            ChannelEntry entry;
            entry.background = std::make_unique<juce::DrawableRectangle>();
            entry.background->setOpaque (true);
            // Added before the meter so that it lies behind it, and hidden until setRecording
            // shows it.
            addChildComponent (*entry.background);
            entry.meter = std::make_shared<PlainVerticalLevelMeter>();
            entry.meter->dbScale = true;
            entry.meter->floorDb = -60.0f;
            entry.meter->updateRate = 30;
            entry.meter->parentHierarchyChanged();
            entry.meter->backgroundColour = colours.meterBackground;
            addAndMakeVisible (*entry.meter);
            entry.channelLabel = std::make_unique<SmallLabel> (n < 2 ? monoChannelText (trackName, i)
                                                                     : juce::String (c == 0 ? "L" : "R"));
            entry.channelLabel->setJustificationType (juce::Justification::centred);
            addAndMakeVisible (*entry.channelLabel);
            row.channels.push_back (std::move (entry));
        }
        rows.push_back (std::move (row));
        previousChannels = n;
    }
}

//==============================================================================
void CaptureBusGrid::resized()
{
    // The switches reach two pixels below the columns' area, into the margin
    // the panel leaves under it.
    constexpr int bottomMargin = 4;
    int x = 15;
    const int y = 0;
    const int height = juce::jmax (0, getHeight() - bottomMargin);
    const int bottom = y + height;
    int previousChannels = -1;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        auto& row = rows[r];
        const int n = static_cast<int> (row.channels.size());
        // A gap goes before a multi-channel bus and wherever the channel count changes, so
        // neighbouring mono buses stay together. Rows of 2, 1 and 1 channels start at 15, 93 (15 +
        // 54 + 24) and 120.
        if (r > 0 && (n > 1 || n != previousChannels))
            x += groupGap;
        // Roughly centres the 16-pixel switch on the meters: it starts 2 pixels left of a single
        // 12-pixel meter, and 13 pixels into a stereo pair, which spans 39.
        const int d = n == 1 ? -2 : 13;
        row.captureToggle->setBounds (x + d, bottom - 26, 16, 28);
        row.monitorToggle->setBounds (x + d, bottom - 58, 16, 28);
        row.groupLabel->setBounds (x, y + 4, getGroupLabelWidth (static_cast<int> (r)), 24);
        for (int c = 0; c < n; ++c)
        {
            auto& entry = row.channels[static_cast<size_t> (c)];
            const int xc = x + columnWidth * c;
            // The meter takes the height left over by the fixed parts. With a height of 400 it
            // runs from 32 to 312, the channel caption from 312 to 336, MONITOR from 342 to 370
            // and CAPTURE from 374 to 402.
            entry.meter->setBounds (xc, y + 32, 12, height - 120);
            const auto backgroundBounds = entry.meter->getBounds().expanded (2);
            if (entry.background->getBounds() != backgroundBounds)
                entry.background->setRectangle (juce::Parallelogram<float> (backgroundBounds.toFloat()));
            entry.channelLabel->setBounds (xc - 12, y + height - 88, 36, 24);
        }
        x += columnWidth * n;
        previousChannels = n;
    }
}

// The caption spans its group's columns, or more when the text is wider. The 15 pixels after the
// last 12-pixel meter are taken off, so three mono buses give 3 * 27 - 15 = 66 and a stereo bus
// 39.
int CaptureBusGrid::getGroupLabelWidth (int rowIndex) const
{
    for (const auto& [id, members] : groups)
    {
        if (id == allGroupId || members.count (rowIndex) == 0)
            continue;
        int channels = 0;
        for (const int member : members)
            channels += static_cast<int> (rows[static_cast<size_t> (member)].channels.size());
        const auto& label = *rows[static_cast<size_t> (rowIndex)].groupLabel;
        const auto textWidth = static_cast<int> (std::ceil (label.getFont().getStringWidthFloat (label.getText())));
        return juce::jmax (textWidth, columnWidth * channels - 15);
    }
    return 0;
}

//==============================================================================
void CaptureBusGrid::setMonitoring (bool on)
{
    for (auto& row : rows)
        for (size_t c = 0; c < row.channels.size(); ++c)
        {
            // This weak pointer does not keep the meter alive; the row's shared pointer does.
            // Adding names the channel, removing needs only the meter.
            const std::weak_ptr<SampleSubscriberIfc> meter = row.channels[c].meter;
            if (on)
                row.recorder->addMonitorSubscriber (static_cast<int> (c), meter);
            else
                row.recorder->removeMonitorSubscriber (meter);
        }
}

void CaptureBusGrid::setRecording (bool recording)
{
    for (auto& row : rows)
    {
        row.captureToggle->setEnabled (! recording);
        // Decided from the switches at this moment; locking them keeps clicks from changing the
        // answer while recording.
        for (auto& entry : row.channels)
            entry.background->setVisible (recording && row.captureToggle->getToggleState());
    }
}

void CaptureBusGrid::setPulseColour (juce::Colour colour)
{
    for (auto& row : rows)
        for (auto& entry : row.channels)
        {
            // Hidden backgrounds are tinted too, so one that setRecording shows later already has
            // the latest colour.
            const auto& fill = entry.background->getFill();
            if (! (fill.isColour() && fill.colour == colour))
                entry.background->setFill (juce::FillType (colour));
            entry.background->repaint();
        }
}

void CaptureBusGrid::updateRowColours()
{
    const auto* look = dynamic_cast<const LookAndFeelCorvanel*> (&getLookAndFeel());
    if (look == nullptr)
        return;
    const auto bright = look->getHueColours (meterHue).bright;
    const auto dim = dimmed (bright);
    for (auto& row : rows)
    {
        const auto colour = row.captureToggle->getToggleState() ? bright : dim;
        for (auto& entry : row.channels)
        {
            entry.meter->barColour = colour;
            entry.meter->repaint();
            entry.channelLabel->setColour (CorvanelColourIds::smallLabelText, colour);
        }
    }
}

bool CaptureBusGrid::selectGroup (int groupId)
{
    const auto group = groups.find (groupId);
    if (group == groups.end())
        return false;
    // A copy, so the loop does not depend on the map while onCaptureChanged runs in the middle of
    // it.
    const auto members = group->second;
    // Only a switch whose state changes notifies, and each one does so before the next is set.
    // Going from row 0 to row 1 therefore calls onCaptureChanged twice, first with false and then
    // with true, so the owner must accept the passing state.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].captureToggle->setToggleState (members.count (static_cast<int> (i)) > 0, juce::sendNotificationSync);
    return true;
}

//==============================================================================
void CaptureBusGrid::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        if (button == row.monitorToggle.get())
        {
            FH_LOG (spdlog::level::info, "User clicked a monitor button.");
            if (i < processor.getBusChannelMap().size())
                processor.setBusMonitored (static_cast<int> (i), row.monitorToggle->getToggleState());
            return;
        }
        if (button == row.captureToggle.get())
        {
            FH_LOG (spdlog::level::info, "User clicked a capture button.");
            updateRowColours();
            // One switch going off says nothing about the others, so all rows are asked.
            bool anyCaptured = false;
            for (const auto& r : rows)
                anyCaptured = anyCaptured || r.captureToggle->getToggleState();
            if (onCaptureChanged)
                onCaptureChanged (anyCaptured);
            return;
        }
    }
}

#pragma once

#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/meters/PlainLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class AudioRecorder;
class CommonAudioProcessor;

// The bus grid of the audio capture panel: one column per output bus of the
// processor's recorder collection with a level meter per channel (and the
// pulsing background shown behind it while the bus is recorded), the channel
// captions, the MONITOR switch (the bus is mixed into what the user hears:
// set on the processor at once) and the CAPTURE switch. Buses are grouped: a
// stereo bus on its own, a run of mono buses as "Individual Tracks"; each
// group has a caption over its columns and can be chosen at once. The grid
// paints nothing itself; the panel draws the frames around it. Message thread.
class CaptureBusGrid : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int columnWidth = 27;
    static constexpr int groupGap = 24;
    static constexpr int allGroupId = 0xA11;

    struct ChannelEntry
    {
        std::unique_ptr<juce::DrawableRectangle> background;
        std::shared_ptr<PlainVerticalLevelMeter> meter;
        std::unique_ptr<SmallLabel> channelLabel;
    };

    struct BusRow
    {
        AudioRecorder* recorder = nullptr;
        std::unique_ptr<SmallLabel> groupLabel;
        std::vector<ChannelEntry> channels;
        std::unique_ptr<LabeledOnOffButton> monitorToggle;
        std::unique_ptr<LabeledOnOffButton> captureToggle;
    };

    // The colours the panel takes from its look and feel.
    struct Colours
    {
        juce::Colour caption;   // the group captions
        juce::Colour meterBackground;
    };

    // meterHue: captured buses' meters and captions take its bright shade, the
    // others that shade dimmed; switchHue: the switches'. MONITOR starts as the
    // processor has it, CAPTURE on for the first bus only.
    CaptureBusGrid (CommonAudioProcessor& processor, int meterHue, int switchHue, Colours colours);
    ~CaptureBusGrid() override;

    // The colour with red, green and blue scaled down to the dim text's share, alpha kept.
    static juce::Colour dimmed (juce::Colour c);

    const std::vector<BusRow>& getRows() const noexcept { return rows; }
    // The groups that can be chosen at once, in bus order: id and name.
    const std::vector<std::pair<int, juce::String>>& getGroupNames() const noexcept { return groupNames; }

    // Turns CAPTURE on for the buses of a group (or of allGroupId) and off for
    // the others, each switch notifying as a click does; false for an unknown id.
    bool selectGroup (int groupId);
    // Called when the user (or selectGroup) turned a CAPTURE switch: whether
    // any bus is captured now.
    std::function<void (bool anyCaptured)> onCaptureChanged;

    // Subscribes the meters to their recorders' monitor samples, or drops them.
    void setMonitoring (bool on);
    // While recording the CAPTURE switches are locked and the captured
    // columns show their pulsing background.
    void setRecording (bool recording);
    // The pulsing background's colour of this tick.
    void setPulseColour (juce::Colour colour);
    // The meters and captions of captured buses in the meter hue's bright
    // shade, the others dimmed (nothing under another look and feel).
    void updateRowColours();

    void resized() override;

private:
    // juce::Button::Listener (message thread): a MONITOR or CAPTURE switch.
    void buttonClicked (juce::Button* button) override;

    void buildRows();
    int getGroupLabelWidth (int rowIndex) const;

    CommonAudioProcessor& processor;
    const int meterHue;
    const int switchHue;
    const Colours colours;
    std::vector<BusRow> rows;
    std::unordered_map<int, std::set<int>> groups;
    std::vector<std::pair<int, juce::String>> groupNames;

    JUCE_DECLARE_NON_COPYABLE (CaptureBusGrid)
};

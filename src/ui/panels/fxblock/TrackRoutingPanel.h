#pragma once

#include "processor/PanelContextIfc.h"
#include "ui/widgets/Panel.h"

#include <array>
#include <memory>

// The content of the effects block's "GLOBAL TRACK ROUTING" section: the block
// as an arrow-shaped bar labelled "ANALOG FX BLOCK", the tracks "T1" to "T8"
// above it and "T9" to "T12", an empty cell, "DEL", "REV" and "IN" below it,
// each a button that sends its source through the block or past it. Message
// thread only.
class TrackRoutingPanel final : public corvanel::Panel
{
public:
    struct RoutingEntry
    {
        juce::String name;
        int index = -1;   // track 0..11, 13..15 the effects, -1 the empty cell
        juce::Identifier routingId;
        int kind = 0;   // 1 the track's sound, 2 the effects object, 0 none
    };

    static constexpr int numEntries = 16;
    static const std::array<RoutingEntry, numEntries>& entries();

    explicit TrackRoutingPanel (PanelContextIfc& context);
    ~TrackRoutingPanel() override;

    // The button of a table position (0..15).
    juce::Button& getButton (int position) const { return *buttons[static_cast<std::size_t> (position)]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<juce::Button>, numEntries> buttons;
};

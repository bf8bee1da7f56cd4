#pragma once

#include "model/Fx.h"
#include "model/Sound.h"
#include "processor/PanelContextIfc.h"
#include "ui/panels/engine/ValueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What a routing button shows: 1 through the effects block (the bright square
// with its connector), 2 past it (the dim square), 3 a MIDI-machine track (the
// MIDI socket; clicks do nothing).
namespace TrackRouting
{
inline constexpr int throughBlock = 1;
inline constexpr int pastBlock = 2;
inline constexpr int midiMachine = 3;
inline constexpr int midiMachineType = 35;
inline constexpr int routedPast = 256;

// 3 for the MIDI machine, else 2 for any non-zero routing value, else 1.
int stateFor (int routingValue, int secondValue);

// A button's face, width w: its square (s × 34, s = min (w, 34)) at the top
// for indexes below 8 (the block lies below that row) and 17 lower for the
// rest, the name centred in it.
void paintButtonFace (juce::Graphics& g, int state, int index, const juce::String& name, int width, bool isDown);
}   // namespace TrackRouting

// One source's routing through the effects block: a track's sound (Owner =
// Vantu::Sound, second identifier "Sound_MachineType") or one of the effects
// (Owner = Vantu::Fx, second identifier "FX_None"). The button shows what the
// device reports; a click asks the device for the other routing and the
// button changes only when the device's value comes back. Message thread only.
template <typename Owner>
class TrackRoutingButton final : public juce::Button
{
public:
    TrackRoutingButton (int indexToUse, const juce::String& name, PanelContextIfc& context, Owner* object,
                        const juce::Identifier& routingIdToUse, const juce::Identifier& secondIdToUse)
        : juce::Button (name),
          index (indexToUse),
          routingId (routingIdToUse),
          secondId (secondIdToUse),
          watch (context, object, [this] (const juce::Identifier& id, int v) { valueChanged (id, v); })
    {
        watch.addIdentifiers ({ routingId, secondId });
        if (object != nullptr)
        {
            object->getValue (routingId, routingValue);
            object->getValue (secondId, secondValue);
        }
        updateState();
    }

    int getState() const { return state; }
    int getIndex() const { return index; }

    void clicked() override
    {
        if (state == TrackRouting::throughBlock)
            watch.write (routingId, TrackRouting::routedPast);
        else if (state == TrackRouting::pastBlock)
            watch.write (routingId, 0);
    }

    void paintButton (juce::Graphics& g, bool, bool isDown) override
    {
        TrackRouting::paintButtonFace (g, state, index, getName(), getWidth(), isDown);
    }

private:
    // Message thread, from the data-update timer's poll.
    void valueChanged (const juce::Identifier& id, int value)
    {
        if (id == routingId)
            routingValue = value;
        else if (id == secondId)
            secondValue = value;
        updateState();
    }

    void updateState()
    {
        state = TrackRouting::stateFor (routingValue, secondValue);
        repaint();
    }

    const int index;
    const juce::Identifier routingId;
    const juce::Identifier secondId;
    int state = TrackRouting::throughBlock;
    int routingValue = 0;
    int secondValue = -1;
    ValueWatch<Owner> watch;
};

// The grid cell between "T12" and "DEL": takes clicks and draws nothing.
class EmptyRoutingButton final : public juce::Button
{
public:
    EmptyRoutingButton() : juce::Button ({}) {}
    void paintButton (juce::Graphics&, bool, bool) override {}
};

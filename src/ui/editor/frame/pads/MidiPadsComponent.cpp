/*
 * Connects the pads with the keyboard state in both directions: a press becomes a note, and notes
 * from any source set the held flags that a press checks first. The flags are atomic because
 * keyboard callbacks may come from other threads, while padSounding stays on the message thread. A
 * pad's own noteOn or noteOff calls back into followNote before it returns.
 */
#include "ui/editor/frame/pads/MidiPadsComponent.h"

#include "model/Kit.h"
#include "ui/lookandfeel/ColourIds.h"

namespace
{
constexpr int padChannel = 1;
constexpr float padVelocity = 100.0f;   // the keyboard state makes MIDI velocity 127 of it
constexpr int firstTrackNote = 12;
constexpr int endTrackNote = 60;   // notes 12..59 count for the channel's pad
}   // namespace

MidiPadsComponent::MidiPadsComponent (juce::MidiKeyboardState& state, PanelContextIfc& context) : keyboardState (state)
{
    for (int i = 0; i < numPads; ++i)
    {
        pads.push_back (std::make_unique<VantuPadButton> (i, context));
        addAndMakeVisible (*pads.back());
        held[static_cast<size_t> (i)] = false;
    }
    for (auto& pad : pads)
    {
        pad->setMainText (Vantu::Kit::trackName (pad->getPadIndex()));
        pad->setTriggeredOnMouseDown (true);
        pad->addListener (this);
    }
    // Comes last because callbacks may arrive from another thread at once and use the flags.
    keyboardState.addListener (this);
}

MidiPadsComponent::~MidiPadsComponent()
{
    // Goes first, so that no keyboard callback reaches the pads' flags during destruction.
    keyboardState.removeListener (this);
    for (auto& pad : pads)
        pad->removeListener (this);
}

void MidiPadsComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (CorvanelColourIds::staticPanelBody));
}

void MidiPadsComponent::resized()
{
    // A twelfth of the width, rounded. At 1003 the slots are 84 wide and the last pad's slot gets
    // the remaining 79; at 1000 they are 83 and 4 pixels stay free on the right.
    const int slotWidth = juce::roundToInt (static_cast<float> (getWidth()) * 0.083333336f);
    auto area = getLocalBounds();
    for (auto& pad : pads)
    {
        const auto slot = area.removeFromLeft (juce::jmin (slotWidth, area.getWidth()));
        // The margins take 8 pixels each way, so 9 is the smallest slot that leaves a visible pad.
        const bool fits = slot.getWidth() >= 9 && getHeight() >= 9;
        pad->setBounds (slot.getX() + 5, 4, fits ? slot.getWidth() - 8 : 0, fits ? getHeight() - 8 : 0);
    }
}

void MidiPadsComponent::buttonStateChanged (juce::Button* button)
{
    auto* pad = dynamic_cast<VantuPadButton*> (button);
    if (pad == nullptr)
        return;
    const int i = pad->getPadIndex();
    auto& flag = held[static_cast<size_t> (i)];
    const bool down = pad->getState() == juce::Button::buttonDown;
    auto& sounding = padSounding[static_cast<size_t> (i)];
    if (down && ! flag.load())
    {
        // Set before noteOn, which takes the keyboard state's lock and calls the listeners.
        flag = true;
        sounding = true;
        keyboardState.noteOn (padChannel, i, padVelocity);
    }
    else if (! down && (flag.load() || sounding))
    {
        // The pad's own note ends even when another source's note-off cleared
        // the flag meanwhile: no note stays hanging at the device.
        flag = false;
        sounding = false;
        keyboardState.noteOff (padChannel, i, 0.0f);
    }
}

void MidiPadsComponent::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    followNote (midiChannel, midiNoteNumber, true);
}

void MidiPadsComponent::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float)
{
    followNote (midiChannel, midiNoteNumber, false);
}

// Note 3 on any channel sets flag 3 directly. Note 36 on channel 5 belongs to pad 4, and its
// release clears the flag only if no other note from 12 to 59 is still down on that channel.
void MidiPadsComponent::followNote (int midiChannel, int note, bool on)
{
    if (note >= 0 && note < numPads)
    {
        held[static_cast<size_t> (note)] = on;
        return;
    }
    if (note < firstTrackNote || note > endTrackNote || midiChannel < 1 || midiChannel > numPads)
        return;

    // Called under the keyboard state's lock, which already holds this note's change.
    bool anyDown = false;
    for (int n = firstTrackNote; n < endTrackNote && ! anyDown; ++n)
        anyDown = keyboardState.isNoteOn (midiChannel, n);
    auto& flag = held[static_cast<size_t> (midiChannel - 1)];
    if (on && anyDown)
        flag = true;
    else if (! on && ! anyDown)
        flag = false;
}

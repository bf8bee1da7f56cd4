#pragma once

#include "ui/panels/amp/AmpEnvelopeRow.h"
#include "ui/panels/amp/FxToggleButton.h"
#include "ui/panels/engine/ParameterPanel.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/knobs/BaseKnob.h"
#include "ui/widgets/knobs/HighResKnobs.h"
#include "ui/widgets/sliders/DialSliders.h"

#include <array>

// The "AMP" section of a track (T1 to T12): in the upper half the amp
// envelope row in its two modes (attack-hold-decay with "Note", or attack-
// decay-sustain-release), in the lower half the sound's volume and pan, the
// delay and reverb sends and the routing switch through the analog effects
// block ("Sound_AmpPrePost" 0 = through the block). The identifiers are
// fixed. Message thread only.
class AmpEnvelopePanel : public ParameterPanel
{
public:
    // sound: the track's sound, not owned (may be null); trackIndex 0..11.
    AmpEnvelopePanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex);
    ~AmpEnvelopePanel() override;

    // Watches the twelve amp identifiers (all reported on the next poll),
    // sets the defaults and shows the current mode.
    void setParameterIds();

    // The row's layout in a track panel: upper half T = H / 2 rounded (ties
    // to even), the envelope row at its foot, title, mode buttons and the
    // drawings above it.
    static void layOutRow (AmpEnvelopeRow& row);

    // The row, the panel's upper half.
    AmpEnvelopeRow& getEnvelope() { return envelope; }
    UniHighResKnob& getVolumeKnob() { return *volume; }
    DuodirectionalKnob& getPanKnob() { return pan; }
    CircleSlider& getDelaySend() { return *delaySend; }
    CubeSlider& getReverbSend() { return *reverbSend; }
    FxToggleButton& getFxToggle() { return fxToggle; }
    enum Caption
    {
        volumeCaption,
        panCaption,
        delayCaption,
        reverbCaption,
        routingCaption,
        fxBlockCaption
    };
    SmallLabel& getCaption (Caption c) { return captions[(size_t) c]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The upper half's height for a panel height.
    static int upperHeight (int panelHeight);

private:
    AmpEnvelopeRow envelope;
    std::unique_ptr<UniHighResKnob> volume;
    std::unique_ptr<CircleSlider> delaySend;
    std::unique_ptr<CubeSlider> reverbSend;
    std::array<SmallLabel, 6> captions;
    DuodirectionalKnob pan;
    FxToggleButton fxToggle;
};

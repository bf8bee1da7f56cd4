#pragma once

#include "ui/panels/amp/AmpEnvelopeRow.h"
#include "ui/panels/engine/GlobalModeCaptions.h"
#include "ui/panels/engine/ParameterPanel.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/knobs/BaseKnob.h"
#include "ui/widgets/knobs/HighResKnobs.h"
#include "ui/widgets/sliders/DialSliders.h"

#include <array>
#include <memory>

// The effects block's three amp modes: "E" and "?" attack-hold-decay (drawn
// upside down in mode 0), "<" attack-decay-sustain-release.
class MasterAmpModeButtonGroup : public AmpModeButtonGroup
{
public:
    MasterAmpModeButtonGroup();
};

// The "AMP" section of the effects block: in the upper half the amp envelope
// row in its three modes, in the lower half the balance, volume and envelope
// depth knobs and the delay send above them. The identifiers are fixed (the
// "FX_Amp" parameters of the effects object). Two bits of the global-mode
// mask colour its captions: bit 0 "Volume", bit 4 the others. Message thread
// only.
class ProcessingAmpEnvelopePanel : public ParameterPanel
{
public:
    static constexpr int volumeBit = 0;
    static constexpr int envelopeBit = 4;

    // fx: the kit's effects object, not owned (may be null); trackIndex 12.
    ProcessingAmpEnvelopePanel (PanelContextIfc& context, MachineDataObject* fx, int trackIndex);
    ~ProcessingAmpEnvelopePanel() override;

    // Watches the eleven amp identifiers (all reported on the next poll), sets
    // the defaults and shows the current mode.
    void setParameterIds();

    // The row's layout: the upper half, title, mode buttons, the drawings and
    // the envelope row's columns for the mode shown.
    static void layOutRow (AmpEnvelopeRow& row);

    AmpEnvelopeRow& getEnvelope() { return envelope; }
    UniHighResKnob& getVolumeKnob() { return *volume; }
    CircleSlider& getDelaySend() { return *delaySend; }
    DuodirectionalKnob& getBalanceKnob() { return balance; }
    DuodirectionalKnob& getDepthKnob() { return depth; }
    enum Caption
    {
        volumeCaption,
        delayCaption,
        balanceCaption,
        depthCaption
    };
    SmallLabel& getCaption (Caption c) { return captions[(size_t) c]; }
    const GlobalModeCaptions& getVolumeGlobalMode() const { return volumeGlobalMode; }
    const GlobalModeCaptions& getEnvelopeGlobalMode() const { return envelopeGlobalMode; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    AmpEnvelopeRow envelope;
    std::unique_ptr<UniHighResKnob> volume;
    std::unique_ptr<CircleSlider> delaySend;
    DuodirectionalKnob balance { {} };
    DuodirectionalKnob depth { {} };
    std::array<SmallLabel, 4> captions;
    GlobalModeCaptions volumeGlobalMode;
    GlobalModeCaptions envelopeGlobalMode;
};

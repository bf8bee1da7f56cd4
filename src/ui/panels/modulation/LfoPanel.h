#pragma once

#include "ui/panels/engine/GlobalModeCaptions.h"
#include "ui/panels/engine/ParameterPanel.h"
#include "ui/panels/modulation/DestinationBox.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/graphs/LFOSelector.h"
#include "ui/widgets/knobs/FadeSlider.h"
#include "ui/widgets/knobs/HighResKnobs.h"
#include "ui/widgets/knobs/ListKnob.h"
#include "ui/widgets/selectors/Selectors.h"

#include <array>
#include <memory>

// One LFO of a track's sound ("LFO1"/"LFO2" of the track tab) or of the
// analog effects block: speed, multiplier (tempo-synced "x" or free "."),
// start phase, fade, trigger mode and waveform around a drawing of the
// waveform, the destination box and the depth. The LFO index chooses the
// destinations offered (DestinationBoxKind: 0/1 T1..T8, 2/3 T9..T12, 6/7 the
// effects block). The effects block's panels call enableGlobalMode, which
// colours the captions by bit 5 of the global-mode mask. Message thread only.
class LfoPanel : public ParameterPanel, private SafeChangeListener
{
public:
    static constexpr int globalModeBit = 5;
    static constexpr int speedCentre = 16384;
    static constexpr int drawingHue = 12;

    // The LFO index of a track's first (lfo 0) or second (lfo 1) LFO.
    static int lfoIndexFor (int trackIndex, int lfo);

    // object: the track's sound or the kit's effects object, not owned (may be
    // null); trackIndex 0..11, or 12 for the effects block.
    LfoPanel (PanelContextIfc& context, MachineDataObject* object, int lfoIndex, int trackIndex);
    ~LfoPanel() override;

    // Watches the eight identifiers (all reported on the next poll), points
    // the destination box at its identifier and sets the defaults.
    void setParameterIds (const juce::Identifier& speed, const juce::Identifier& multiplier,
                          const juce::Identifier& fade, const juce::Identifier& trigger,
                          const juce::Identifier& startPhase, const juce::Identifier& waveform,
                          const juce::Identifier& destination, const juce::Identifier& depth);

    // The effects block's LFOs: the captions follow the global-mode bit.
    void enableGlobalMode();
    const GlobalModeCaptions* getGlobalMode() const { return globalMode.get(); }

    int getLfoIndex() const { return lfoIndex; }
    UniHighResKnob& getSpeedKnob() { return speed; }
    ListKnob& getMultiplierKnob() { return multiplier; }
    UnidirectionalKnob& getStartPhaseKnob() { return startPhase; }
    FadeSlider& getFadeKnob() { return fade; }
    LFOSelector& getDrawing() { return drawing; }
    TriggerModeSelector& getTriggerSelector() { return trigger; }
    SelectLFOWaveform& getWaveformSelector() { return waveform; }
    DestinationBox& getDestinationBox() { return destination; }
    HighResKnob& getDepthKnob() { return depth; }
    enum Caption
    {
        speedCaption,
        multiplierCaption,
        startCaption,
        fadeCaption,
        destinationCaption,
        depthCaption
    };
    SmallLabel& getCaption (Caption c) { return captions[(size_t) c]; }

    // Message thread, from the data-update timer's poll: the controls, then the drawing.
    void valueChanged (MachineDataObject* object, const juce::Identifier& id, int value) override;
    // A user edit: the drawing follows the start phase, then the value is written.
    void writeFromGui (const juce::Identifier& id, int value) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Message thread: the trigger or waveform selector clicked (one message later).
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void showTrigger (int mode);
    void showWaveform (int shape);
    void redraw();

    PanelContextIfc& context;
    const int lfoIndex;
    std::array<SmallLabel, 6> captions;
    UniHighResKnob speed;
    ListKnob multiplier;
    UnidirectionalKnob startPhase;
    FadeSlider fade { "Fade" };
    LFOSelector drawing;
    TriggerModeSelector trigger;
    SelectLFOWaveform waveform;
    DestinationBox destination;
    HighResKnob depth;
    juce::Identifier triggerId, startPhaseId, waveformId;
    std::unique_ptr<GlobalModeCaptions> globalMode;
};

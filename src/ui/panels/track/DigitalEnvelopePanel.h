#pragma once

#include "ui/panels/engine/ParameterPanel.h"
#include "ui/panels/track/DigitalFilterState.h"
#include "ui/panels/track/FilterEnvelopeRow.h"
#include "ui/panels/track/FilterPanelParts.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/graphs/MultimodeFilterComponent.h"
#include "ui/widgets/selectors/Selectors.h"

#include <array>

// The "2. MULTIMODE FILTER" section of T1 to T8: above, the track's second
// filter (low pass, high pass or equaliser, and a separate OFF button) with
// frequency, resonance, Q and envelope depth boxes and a response display
// whose point drags frequency and resonance (each move writes only what it
// moved); in equaliser mode the resonance box is a bipolar gain box and the Q
// box is enabled. Below, the filter envelope row. Value boxes follow device
// values also while dragged; the display's point, let go, shows the model's
// values with them (nothing is written). The panel keeps a hue of its own (15
// until the track tab sets one). Message thread only.
class DigitalEnvelopePanel : public ParameterPanel,
                             private juce::Slider::Listener,
                             private juce::Button::Listener,
                             private SafeChangeListener
{
public:
    // The selector's type ids, in button order: low pass, high pass, equaliser.
    static constexpr std::array<int, 3> filterTypes { DigitalFilterState::lowPass, DigitalFilterState::highPass,
                                                      DigitalFilterState::equaliser };

    // sound: the track's sound, not owned (may be null); trackIndex 0..7.
    DigitalEnvelopePanel (PanelContextIfc& context, MachineDataObject* sound, int trackIndex);
    ~DigitalEnvelopePanel() override;

    // In this order: attack, decay, sustain, release, envelope reset,
    // resonance, frequency, envelope depth, digital filter type, envelope
    // delay. Watches them (all reported on the next poll) and sets the defaults.
    void setParameterIds (const std::array<juce::Identifier, 10>& ids);

    // Keeps the hue as the panel's own and applies it.
    void setHue (int newHue) override;

    // Shows the filter state: the display's curve (flat and disabled while
    // off), the panel's own hue, and the resonance box's mode.
    void applyFilterState();
    // Turns the resonance box into the gain box when the equaliser is chosen,
    // and back otherwise, converting its value; writes nothing. Nothing
    // happens when the box is already in the right mode.
    void updateResonanceMode();
    // The frequency, resonance and depth boxes' double-click values from the
    // sound's defaults.
    void setFilterReturnValues (MachineDataObject* sound);

    const DigitalFilterState& getFilterState() const { return state; }
    bool isInGainMode() const { return resonance.getMinimum() < 0.0; }

    FilterEnvelopeRow& getEnvelope() { return envelope; }
    HighResultionTextBoxSlider& getFrequencyBox() { return frequency; }
    HighResultionTextBoxSlider& getResonanceBox() { return resonance; }
    HighResultionTextBoxSlider& getDepthBox() { return depth; }
    TextBoxSlider& getQBox() { return qBox; }
    ModulationSlider& getFrequencyBar() { return frequencyBar; }
    ModulationSlider& getResonanceBar() { return resonanceBar; }
    ModulationSlider& getDepthBar() { return depthBar; }
    ModulationSlider& getQBar() { return qBar; }
    SmallLabel& getResonanceCaption() { return resonanceCaption; }
    corvanel::SelectFilterType& getTypeSelector() { return typeSelector; }
    ColorfulActionButton& getOffButton() { return offButton; }
    corvanel::MultimodeFilterComponent& getDisplay() { return display; }
    SmallLabel& getTitle() { return title; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Message thread: a value box of the upper half moved by the user.
    void sliderValueChanged (juce::Slider* slider) override;
    // Message thread: the OFF button clicked.
    void buttonClicked (juce::Button* button) override;
    // Message thread: the type selector, or a move or let-go of the display's point.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void showType (int value);
    // Frequency, resonance or gain, Q and envelope depth, left to right.
    std::array<FilterPanelParts::Column, 4> columns();
    void showResonance (int value);
    void showQ (int q);
    bool isEqualiser() const { return state.filterType == DigitalFilterState::equaliser; }
    int upperHalfHeight() const { return FilterEnvelopeRow::upperHalfHeight (getHeight()); }

    juce::Identifier frequencyId, resonanceId, depthId, typeId;
    DigitalFilterState state;
    int ownHue = 15;
    FilterEnvelopeRow envelope;
    SmallLabel title { juce::translate ("Multimode Filter") };
    SmallLabel frequencyCaption { juce::translate ("Frequency") }, resonanceCaption { juce::translate ("Resonance") },
        qCaption { juce::translate ("Q") }, depthCaption { juce::translate ("Env. Depth") };
    HighResultionTextBoxSlider frequency, resonance, depth;
    TextBoxSlider qBox;
    ModulationSlider frequencyBar, resonanceBar, qBar, depthBar;
    corvanel::SelectFilterType typeSelector { std::vector<int> (filterTypes.begin(), filterTypes.end()) };
    ColorfulActionButton offButton { "OFF", juce::translate ("Turn off filter.") };
    corvanel::MultimodeFilterComponent display;
};

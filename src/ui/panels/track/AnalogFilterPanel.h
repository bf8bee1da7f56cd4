#pragma once

#include "ui/panels/engine/ParameterPanel.h"
#include "ui/panels/track/FilterEnvelopeRow.h"
#include "ui/panels/track/FilterPanelParts.h"
#include "ui/widgets/graphs/FilterResponseDisplay.h"
#include "ui/widgets/selectors/Selectors.h"

#include <array>
#include <memory>

// What the two analog multi-mode filter panels (T9 to T12 and the effects
// block) share: above, the filter's title, type buttons, response display and
// the frequency, resonance and envelope-depth value boxes with their bars;
// below, the filter envelope row. A move of the display's point writes what
// it moved, the frequency (kept within its range) or the resonance; device
// values reach the boxes also while it is dragged, and once it is let go the
// display and the boxes show the model's values (nothing is written). Each
// panel gives its type table, its envelope row and its own look; it lays
// itself out and paints itself. Message thread only.
class AnalogFilterPanel : public ParameterPanel, private juce::Slider::Listener, private SafeChangeListener
{
public:
    // The selector's type ids, in button order; a type value n (0..7) is the id at n.
    using TypeTable = std::array<int, 8>;
    static constexpr int offValue = 7;

    // Type value n -> type id; any n outside 0..7 shows OFF (the id at 7).
    static int typeIdOfValue (const TypeTable& types, int n);
    // Type id -> type value; OFF and unknown ids give 7.
    static int valueOfTypeId (const TypeTable& types, int typeId);

    struct Config
    {
        const FilterEnvelopeRow::Config& envelope;
        TypeTable filterTypes;
        const char* displayHelp;
        bool midiTargets;   // the parameter menu's MIDI-source entries
        // A frequency box edit moves the bar at once and hands the display the
        // box's exact value; otherwise the bar waits for the device's answer.
        bool frequencyEditMovesBar;
    };

    // The parameters by role.
    struct Ids
    {
        juce::Identifier attack, decay, sustain, release, reset, resonance, frequency, depth, type, delay;
    };

    ~AnalogFilterPanel() override;

    FilterEnvelopeRow& getEnvelope() { return envelope; }
    HighResultionTextBoxSlider& getFrequencyBox() { return frequency; }
    HighResultionTextBoxSlider& getResonanceBox() { return resonance; }
    HighResultionTextBoxSlider& getDepthBox() { return depth; }
    ModulationSlider& getFrequencyBar() { return frequencyBar; }
    ModulationSlider& getResonanceBar() { return resonanceBar; }
    ModulationSlider& getDepthBar() { return depthBar; }
    corvanel::SelectFilterType& getTypeSelector() { return typeSelector; }
    SmallLabel& getTitle() { return title; }
    SmallLabel& getFrequencyCaption() { return frequencyCaption; }
    SmallLabel& getResonanceCaption() { return resonanceCaption; }
    SmallLabel& getDepthCaption() { return depthCaption; }

protected:
    // object: the data object, not owned (may be null); display: the panel's response display.
    AnalogFilterPanel (PanelContextIfc& context, MachineDataObject* object, int trackIndex, const Config& config,
                       std::unique_ptr<corvanel::FilterResponseDisplay> display);

    // Stores the identifiers and binds the controls, in the order a right
    // click tests them; the panel then watches them and starts.
    void bindParameters (const Ids& ids);

    corvanel::FilterResponseDisplay& getResponseDisplay() { return *display; }
    // Frequency, resonance and envelope depth, left to right.
    std::array<FilterPanelParts::Column, 3> columns();

private:
    // Message thread: a value box of the upper half moved by the user.
    void sliderValueChanged (juce::Slider* slider) override;
    // Message thread: the type selector, or a move or let-go of the display's point.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void showType (int value);

    const Config& config;
    juce::Identifier frequencyId, resonanceId, depthId, typeId;
    FilterEnvelopeRow envelope;
    SmallLabel title { juce::translate ("Multimode Filter") };
    SmallLabel frequencyCaption { juce::translate ("Frequency") }, resonanceCaption { juce::translate ("Resonance") },
        depthCaption { juce::translate ("Env. Depth") };
    HighResultionTextBoxSlider frequency, resonance, depth;
    ModulationSlider frequencyBar, resonanceBar, depthBar;
    corvanel::SelectFilterType typeSelector;
    std::unique_ptr<corvanel::FilterResponseDisplay> display;
};

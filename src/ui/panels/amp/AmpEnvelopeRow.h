#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "ui/panels/amp/AmpModeButtonGroup.h"
#include "ui/panels/engine/ControlBinding.h"
#include "ui/panels/track/InfiniteTimeState.h"
#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/Labels.h"
#include "ui/widgets/Panel.h"
#include "ui/widgets/RectangleWidget.h"
#include "ui/widgets/graphs/AmpEnvelopeGraph.h"
#include "ui/widgets/graphs/EnvelopePanelGraph.h"
#include "ui/widgets/sliders/TextBoxSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The amp envelope of the amp panels (a track's "AMP" and the effects
// block's), as one component over the panel's upper half: the title, the
// mode buttons, the attack-hold-decay drawing and the attack-decay-sustain-
// release drawing (one shown at a time, by mode), the attack, hold, decay,
// sustain and release value boxes with captions and value bars, the "Note"
// toggle (hold as long as the note), the "Inf" toggle (no decay), the
// "Reset" toggle and their dashes. Hold and decay 127 are the "Note" and
// "Inf" settings; switched off, the toggles return to the time held before.
//
// The owning panel gives the identifiers, hands device values and defaults
// to showDeviceValue / setDefaultValue, routes right clicks to the value
// boxes (getHitComponent) and paints what lies behind; the row writes the
// user's edits through the panel and shows a chosen mode at once, before
// the device's echo. A drawing's point drops device values while the user
// drags it and, let go, shows the model's value (read through the panel) with
// its box. What differs between the two panels is the Config.
// Message thread only.
class AmpEnvelopeRow : public corvanel::Panel,
                       private juce::Slider::Listener,
                       private juce::Button::Listener,
                       private SafeChangeListener
{
public:
    enum Field
    {
        attack,
        hold,
        decay,
        sustain,
        release,
        mode,
        reset,
        numFields
    };
    static constexpr int numTimes = 5;   // attack .. release have a value box
    static constexpr int paletteEntry = 13;

    struct Config
    {
        // The first mode that shows sustain and release (and the second
        // drawing); the modes below it show hold and the first drawing.
        int firstSustainMode = 1;
        // Mode 0 draws the attack-hold-decay envelope upside down.
        bool flipFirstMode = false;
        // The attack-hold-decay drawing's points set their value box, and
        // each step that changes the box's value is written one message
        // later as the box's own edit would be (the step taken at the drag,
        // whatever the box shows by then); otherwise the drawing writes at
        // once and sets the box silently.
        bool holdGraphWritesThroughBoxes = false;
        // Places the parts for the row's size and the mode shown (the row's
        // bounds are the panel's upper half, from the panel's top-left).
        std::function<void (AmpEnvelopeRow&)> layout;
    };

    AmpEnvelopeRow (Config config, std::unique_ptr<AmpModeButtonGroup> modeGroup, ParameterWriter& writer);
    ~AmpEnvelopeRow() override;

    void setIdentifier (Field field, const juce::Identifier& id) { ids[(size_t) field] = id; }
    // Every field's identifier, in Field order.
    void setIdentifiers (const std::array<juce::Identifier, numFields>& fieldIds) { ids = fieldIds; }
    // The panel's binding of a field: device values and the default go to the
    // row; a right click hits the field's value box (nothing for mode and reset).
    std::unique_ptr<ControlBinding> makeBinding (Field field, ParameterWriter& panelWriter);
    const juce::Identifier& getIdentifier (Field field) const { return ids[(size_t) field]; }

    // A device value of a field, shown without writing.
    void showDeviceValue (Field field, int value);
    // The field's default as its box's double-click and Alt-click value (times only).
    void setDefaultValue (Field field, int value);
    // What a right click on a time hits: its value box (null for mode and reset).
    juce::Component* getHitComponent (Field field);

    // The mode shown and whether it is one with sustain and release.
    int getMode() const { return modeGroup->getMode(); }
    bool showsSustain() const { return getMode() >= config.firstSustainMode; }
    // Shows the parts of the current mode and lays the row out again.
    void updateModeVisibility();

    TextBoxSlider& getBox (Field field) { return boxes[(size_t) field]; }
    ModulationSlider& getBar (Field field) { return bars[(size_t) field]; }
    SmallLabel& getCaption (Field field) { return captions[(size_t) field]; }
    SmallLabel& getNoteCaption() { return noteCaption; }
    SmallLabel& getInfCaption() { return infCaption; }
    SmallLabel& getTitle() { return title; }
    LabeledOnOffButton& getHoldToggle() { return holdToggle; }
    LabeledOnOffButton& getDecayToggle() { return decayToggle; }
    LabeledOnOffButton& getResetToggle() { return resetToggle; }
    InfiniteTimeState& getTimeState (Field field) { return field == hold ? holdState : decayState; }
    AmpEnvelopeGraph& getHoldGraph() { return holdGraph; }
    EnvelopePanelGraph<EnvDataInfDecayInfRelease>& getSustainGraph() { return sustainGraph; }
    AmpModeButtonGroup& getModeGroup() { return *modeGroup; }
    // The dashes beside the "Inf", "Note" and "Reset" toggles.
    enum Dash
    {
        decayDash,
        holdDash,
        resetDash
    };
    RectangleWidget& getDash (Dash dash) { return dashes[(size_t) dash]; }

    void resized() override;

private:
    // Message thread: a value box moved by the user.
    void sliderValueChanged (juce::Slider* slider) override;
    // Message thread: the "Note" or "Inf" toggle clicked.
    void buttonClicked (juce::Button* button) override;
    // Message thread: a mode button clicked (one message after the click); a
    // mode already shown is not written again.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    void write (Field field, int value);
    void showTime (Field field, int n);
    void setGraphs (Field field, int value);
    void holdGraphDragged (Field field);
    // Message thread, one message after a drag step of the attack-hold-decay
    // drawing that writes through its box: shows the step (box, bar, both
    // drawings) and writes it.
    void writeBoxStep (Field field, int step);
    void sustainGraphDragged (Field field);
    // Message thread: the user let go of a point of the attack-hold-decay
    // drawing; it shows the model's value once the drag's writes are done.
    void holdGraphLetGo (Field field);
    // The field's value in the model, shown as a device value (no write).
    void showModelValue (Field field);
    void showReset (bool on);

    const Config config;
    ParameterWriter& writer;
    std::array<juce::Identifier, numFields> ids;
    std::unique_ptr<AmpModeButtonGroup> modeGroup;
    SmallLabel title;
    std::array<SmallLabel, numFields> captions;   // the times' and "Reset" (the mode's stays empty)
    SmallLabel noteCaption, infCaption;
    LabeledOnOffButton resetToggle { "" }, holdToggle { "" }, decayToggle { "" };
    AmpEnvelopeGraph holdGraph;
    EnvelopePanelGraph<EnvDataInfDecayInfRelease> sustainGraph;
    std::array<TextBoxSlider, numTimes> boxes;
    std::array<ModulationSlider, numTimes> bars;
    InfiniteTimeState holdState, decayState;
    std::array<RectangleWidget, 3> dashes;
    int shownMode = 0;   // the mode whose parts are shown

    JUCE_DECLARE_NON_COPYABLE (AmpEnvelopeRow)
};

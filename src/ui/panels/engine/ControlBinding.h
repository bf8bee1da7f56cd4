#pragma once

#include "ui/panels/engine/CustomColumnControl.h"
#include "ui/panels/engine/ValueMapping.h"
#include "ui/widgets/LabeledOnOffButton.h"
#include "ui/widgets/knobs/BaseKnob.h"
#include "ui/widgets/knobs/HighResKnobs.h"
#include "ui/widgets/sliders/DialSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// Where a binding hands a user edit, and where it reads the model's value
// again once the user lets go of the control: the owning panel, which writes
// through its data object. Message thread.
class ParameterWriter
{
public:
    virtual ~ParameterWriter() = default;
    virtual void writeFromGui (const juce::Identifier& id, int value) = 0;

    // The model's current value of the identifier, as the data-update poll reads
    // it; none where the writer reads no model (the control then shows the next
    // value the poll reports).
    virtual std::optional<int> readModelValue (const juce::Identifier&) const { return std::nullopt; }
};

// Calls a function each time the user lets go of a slider held with the
// mouse (the end of a press or a drag), the only edit during which a binding
// drops device values. A wheel step, a typed value and a double-click, which
// the slider reports as drags too, call nothing. The slider is not owned and
// must outlive it. Message thread only.
class SliderRelease : private juce::Slider::Listener
{
public:
    SliderRelease (juce::Slider& slider, std::function<void()> onRelease);
    ~SliderRelease() override;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    const std::function<void()> onRelease;
    bool held = false;   // the drag that runs is the mouse's

    JUCE_DECLARE_NON_COPYABLE (SliderRelease)
};

// One parameter control of a panel, adapted to one behaviour whatever the
// widget's own notification style:
// - a user edit (drag, wheel, typed value, double-click or Alt-click, click)
//   is written once, through exactly one of the widget's notification paths;
// - a device value is shown without notification, so it is never echoed, and
//   is dropped while the user drags the control; once the user lets go, the
//   control shows the model's value (the device's, when it changed meanwhile;
//   else the user's edit as written, not the drag's fractional position),
//   and nothing is written;
// - a knob lights its highlight on every change, and the panel's timer fades it.
// The widget is not owned and must outlive the binding. Message thread only.
class ControlBinding
{
public:
    ControlBinding (const juce::Identifier& id, ControlKind kind, ParameterWriter& writer);
    virtual ~ControlBinding() = default;

    const juce::Identifier& getIdentifier() const { return id; }
    ControlKind getKind() const { return kind; }

    virtual void showDeviceValue (int value) = 0;

    // The parameter's default, as the control's double-click and Alt-click value.
    virtual void setDefaultValue (int) {}

    // Lowers a highlight that is 0 or more by step and repaints; nothing else.
    virtual void fadeHighlight (float) {}

    // The components a right click may hit for this parameter, in hit order.
    virtual std::vector<juce::Component*> getHitComponents() const = 0;

    // Whether a right click on the control opens its parameter's menu (default yes).
    bool opensMenu() const { return menuOnRightClick; }
    void setOpensMenu (bool shouldOpen) { menuOnRightClick = shouldOpen; }

    // Whether a user edit lights the control's highlight (default yes; the
    // knobs and dials light it on device changes either way).
    bool lightsOnEdit() const { return lightOnUserEdit; }
    void setLightsOnEdit (bool shouldLight) { lightOnUserEdit = shouldLight; }

protected:
    void write (int value) { writer.writeFromGui (id, value); }

    // The user let go of the control: it shows the model's value as a device
    // value is shown, without writing. written: the device value the control's
    // own position writes; a model that holds it holds the user's edit, and the
    // highlight stays as the edit left it (no device change to light).
    void showModelValueOnRelease (int written, float& highlightLevel);

    const juce::Identifier id;
    const ControlKind kind;

private:
    ParameterWriter& writer;
    bool menuOnRightClick = true;
    bool lightOnUserEdit = true;

    JUCE_DECLARE_NON_COPYABLE (ControlBinding)
};

// A unipolar, bipolar or list knob: user edits arrive as knobValueChanged.
class KnobBinding : public ControlBinding, private BaseKnob::Listener
{
public:
    KnobBinding (BaseKnob& knob, const juce::Identifier& id, ControlKind kind, ParameterWriter& writer);
    ~KnobBinding() override;

    void showDeviceValue (int value) override;
    void setDefaultValue (int value) override;
    void fadeHighlight (float step) override;
    std::vector<juce::Component*> getHitComponents() const override { return { &knob }; }

private:
    // Message thread, from the knob on a user edit.
    void knobValueChanged (BaseKnob* changed, double value) override;
    // Message thread: the user let go of the knob.
    void released();

    BaseKnob& knob;
    SliderRelease release;
};

// A unipolar fine knob (UniHighResKnob) whose control value is the device
// value less a fixed offset: user edits arrive only through its value-change
// callback (its typed-value path calls the callback too), never as
// knobValueChanged, and write (int) c + offset, or (int) (c + offset) where
// the sum is truncated (truncateSum); a device value v shows v - offset,
// clamped to the knob, except during a drag.
class UniFineKnobBinding : public ControlBinding
{
public:
    UniFineKnobBinding (UniHighResKnob& knob, const juce::Identifier& id, int offset, ParameterWriter& writer,
                        ControlKind kind = ControlKind::fine, bool truncateSum = false);
    ~UniFineKnobBinding() override;

    void showDeviceValue (int value) override;
    void setDefaultValue (int value) override;
    void fadeHighlight (float step) override;
    std::vector<juce::Component*> getHitComponents() const override { return { &knob }; }

    // The device value a control value c writes.
    int toDevice (double c) const;

private:
    // Message thread: the user let go of the knob.
    void released();

    UniHighResKnob& knob;
    const int offset;
    const bool truncateSum;
    SliderRelease release;
};

// A fine tune knob: the device value is the control value plus the centre 0x4000.
class TuneKnobBinding : public UniFineKnobBinding
{
public:
    TuneKnobBinding (UniHighResKnob& knob, const juce::Identifier& id, ParameterWriter& writer);
};

// A fine knob of the raw device value (a modulation depth): user edits, by
// drag or typed value, arrive as knobValueChanged and are written truncated;
// a device value sets the fine value and its text, except during a drag.
class FineKnobBinding : public ControlBinding, private BaseKnob::Listener
{
public:
    FineKnobBinding (HighResKnob& knob, const juce::Identifier& id, ParameterWriter& writer);
    ~FineKnobBinding() override;

    void showDeviceValue (int value) override;
    void setDefaultValue (int value) override;
    void fadeHighlight (float step) override;
    std::vector<juce::Component*> getHitComponents() const override { return { &knob }; }

private:
    // Message thread, from the knob on a user edit.
    void knobValueChanged (BaseKnob* changed, double value) override;
    // Message thread: the user let go of the knob.
    void released();

    HighResKnob& knob;
    SliderRelease release;
};

// A picture dial (circle, cube or overdrive slider): user edits arrive as
// sliderValueChanged and are written in the binding's encoding, with the
// highlight lit when lightOnEdit; a device value lights it when it changes and
// is dropped while the user drags the dial.
class DialBinding : public ControlBinding, private juce::Slider::Listener
{
public:
    DialBinding (DialSlider& slider, const juce::Identifier& id, ControlKind kind, bool lightOnEdit,
                 ParameterWriter& writer);
    ~DialBinding() override;

    void showDeviceValue (int value) override;
    void setDefaultValue (int value) override;
    void fadeHighlight (float step) override;
    std::vector<juce::Component*> getHitComponents() const override { return { &slider }; }

private:
    // Message thread, from the slider on a user edit.
    void sliderValueChanged (juce::Slider* changed) override;
    // Message thread: the user let go of the dial.
    void released();

    DialSlider& slider;
    const bool lightOnEdit;
    SliderRelease release;
};

// The overdrive slider: 0 .. 127 shifted by 8; a user edit lights no highlight.
class OverdriveBinding : public DialBinding
{
public:
    OverdriveBinding (OverdriveSlider& slider, const juce::Identifier& id, ParameterWriter& writer);
};

// The reverb's decay, 1 .. 128 for the device's 0 .. 127 shifted by 8: a user
// edit lights the highlight fully; a device value that changes the shown one
// lights it too, and is dropped while the user drags the knob.
class ReverbDecayBinding : public ControlBinding, private juce::Slider::Listener
{
public:
    ReverbDecayBinding (ReverbDecayKnob& knob, const juce::Identifier& id, ParameterWriter& writer);
    ~ReverbDecayBinding() override;

    static int toDevice (double c) noexcept { return (static_cast<int> (c) - 1) * 256; }
    static double toControl (int v) noexcept { return (v >> 8) + 1; }

    void showDeviceValue (int value) override;
    void setDefaultValue (int value) override;
    void fadeHighlight (float step) override { knob.fadeHighlight (step); }
    std::vector<juce::Component*> getHitComponents() const override { return { &knob }; }

private:
    // Message thread, from the knob on a user edit.
    void sliderValueChanged (juce::Slider* changed) override;
    // Message thread: the user let go of the knob.
    void released();

    ReverbDecayKnob& knob;
    SliderRelease release;
};

// What an on/off switch writes when switched on and off, and which device
// values show it on.
struct SwitchCoding
{
    int on = 256;
    int off = 0;
    std::function<bool (int)> isOn;
};

// An on/off switch: a click (which has already toggled it) writes the
// coding's on or off value (256 or 0 unless a coding says otherwise).
class SwitchBinding : public ControlBinding
{
public:
    SwitchBinding (LabeledOnOffButton& button, const juce::Identifier& id, OnOffThreshold threshold,
                   ParameterWriter& writer);
    SwitchBinding (LabeledOnOffButton& button, const juce::Identifier& id, SwitchCoding coding,
                   ParameterWriter& writer);
    ~SwitchBinding() override;

    void showDeviceValue (int value) override;
    std::vector<juce::Component*> getHitComponents() const override { return { &button }; }

private:
    LabeledOnOffButton& button;
    const SwitchCoding coding;
};

// A combo box of numbered items whose item id is the device value plus an
// offset (values unshifted): a user choice writes id - offset; a device value
// v selects the item v + offset without notification, and a value without an
// item leaves the combo with no selection. Nothing is written while no item
// is selected.
class ComboBinding : public ControlBinding, private juce::ComboBox::Listener
{
public:
    ComboBinding (juce::ComboBox& combo, const juce::Identifier& id, int idOffset, ParameterWriter& writer);
    ~ComboBinding() override;

    void showDeviceValue (int value) override;
    std::vector<juce::Component*> getHitComponents() const override { return { &combo }; }

private:
    // Message thread: the user chose an item.
    void comboBoxChanged (juce::ComboBox* changed) override;

    juce::ComboBox& combo;
    const int idOffset;
};

// A control of its own: it encodes and shows values itself; the binding writes
// what it says after a user edit.
class CustomBinding : public ControlBinding
{
public:
    CustomBinding (CustomColumnControl& control, const juce::Identifier& id, ParameterWriter& writer);
    ~CustomBinding() override;

    void showDeviceValue (int value) override { control.showDeviceValue (value); }
    void setDefaultValue (int value) override { control.setDefaultValue (value); }
    void fadeHighlight (float step) override { control.fadeHighlight (step); }
    std::vector<juce::Component*> getHitComponents() const override;

private:
    CustomColumnControl& control;
};

// A control whose panel decodes device values and writes user edits itself
// (the filter panels' value boxes, selectors and graphs): the binding hands
// device values of its identifier and the parameter's default to the panel's
// functions and names the components a right click may hit (none: the
// control opens no menu).
class PanelFunctionBinding : public ControlBinding
{
public:
    PanelFunctionBinding (const juce::Identifier& id, std::vector<juce::Component*> hitComponents,
                          std::function<void (int)> show, std::function<void (int)> useDefault,
                          ParameterWriter& writer);

    void showDeviceValue (int value) override;
    void setDefaultValue (int value) override;
    std::vector<juce::Component*> getHitComponents() const override { return hits; }

private:
    const std::vector<juce::Component*> hits;
    const std::function<void (int)> show, useDefault;
};

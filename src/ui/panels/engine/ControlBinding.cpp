/*
 * Adapts each kind of panel control to one interface, so that a panel can treat knobs, dials,
 * switches, combos and custom controls alike. An edit arrives through the widget's listener or
 * callback, is encoded as a device value and goes to the ParameterWriter; device values come back
 * through showDeviceValue. The knob and dial bindings also hold a SliderRelease, which makes them
 * reread the model when a mouse hold ends. Constructors hook the widget and destructors unhook it,
 * so the widget has to outlive its binding.
 */
#include "ui/panels/engine/ControlBinding.h"

#include <utility>

namespace
{
void fadeKnob (BaseKnob& knob, float step)
{
    if (knob.highlightLevel < 0.0f)
        return;
    knob.highlightLevel -= step;
    knob.repaint();
}

void lightKnob (BaseKnob& knob)
{
    knob.highlightLevel = 1.0f;
    knob.repaint();
}

// Sets both gestures at once: a double-click, and a single click with Alt held. The value is a
// control position, so callers convert the device default first.
void setReturnValue (juce::Slider& slider, double value)
{
    slider.setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
}
}   // namespace

SliderRelease::SliderRelease (juce::Slider& sliderToUse, std::function<void()> onReleaseToUse)
    : slider (sliderToUse), onRelease (std::move (onReleaseToUse))
{
    slider.addListener (this);
}

SliderRelease::~SliderRelease()
{
    slider.removeListener (this);
}

void SliderRelease::sliderDragStarted (juce::Slider*)
{
    // A mouse press takes a thumb before the slider reports the drag's start;
    // the other edits take none.
    held = slider.getThumbBeingDragged() >= 0;
}

void SliderRelease::sliderDragEnded (juce::Slider*)
{
    // The flag is cleared as it is read, so one press gives at most one release. A drag end that
    // no held thumb started stops here.
    if (! std::exchange (held, false))
        return;
    if (onRelease)
        onRelease();
}

//==============================================================================
ControlBinding::ControlBinding (const juce::Identifier& idToUse, ControlKind kindToUse, ParameterWriter& writerToUse)
    : id (idToUse), kind (kindToUse), writer (writerToUse)
{
}

// Rereads the model and shows its value through the subclass's showDeviceValue, so the usual
// conversion and clamping apply and nothing is written.
void ControlBinding::showModelValueOnRelease (int written, float& highlightLevel)
{
    // The poll reported the model's value while the drag dropped it, and reports
    // it no more: without this the control would keep the user's value, or the
    // drag's fractional position, however long the model holds another.
    const auto value = writer.readModelValue (id);
    // Without a model to read, the control stays where the user left it.
    if (! value.has_value())
        return;
    // Saved before the call below, because showing a value may light the highlight. If the model
    // holds just what the user wrote, the only movement is the dropped fraction, and the old level
    // is put back; a different value keeps the light as a device change.
    const float level = highlightLevel;
    showDeviceValue (*value);
    if (*value == written)
        highlightLevel = level;
}

//==============================================================================
KnobBinding::KnobBinding (BaseKnob& knobToUse, const juce::Identifier& idToUse, ControlKind kindToUse,
                          ParameterWriter& writerToUse)
    : ControlBinding (idToUse, kindToUse, writerToUse), knob (knobToUse), release (knob, [this] { released(); })
{
    // The knob now reports to two listeners: this one for value changes and release for the end of
    // a mouse hold.
    knob.addListener (this);
}

KnobBinding::~KnobBinding()
{
    knob.removeListener (this);
}

// Encodes the value handed over by the knob; the highlight is set first, but the write does not
// depend on it.
void KnobBinding::knobValueChanged (BaseKnob*, double value)
{
    if (lightsOnEdit())
        lightKnob (knob);
    write (ValueMapping::toDevice (kind, value));
}

void KnobBinding::released()
{
    showModelValueOnRelease (ValueMapping::toDevice (kind, knob.getValue()), knob.highlightLevel);
}

// No drag test is made here, unlike in the fine knobs and dials, so holding back a value during a
// drag is left to setKnobValue.
void KnobBinding::showDeviceValue (int value)
{
    knob.setKnobValue (ValueMapping::toControl (kind, value), juce::dontSendNotification);
}

void KnobBinding::setDefaultValue (int value)
{
    setReturnValue (knob, ValueMapping::toControl (kind, value));
}

void KnobBinding::fadeHighlight (float step)
{
    fadeKnob (knob, step);
}

//==============================================================================
UniFineKnobBinding::UniFineKnobBinding (UniHighResKnob& knobToUse, const juce::Identifier& idToUse, int offsetToUse,
                                        ParameterWriter& writerToUse, ControlKind kindToUse, bool truncateSumToUse)
    : ControlBinding (idToUse, kindToUse, writerToUse),
      knob (knobToUse),
      offset (offsetToUse),
      truncateSum (truncateSumToUse),
      release (knob, [this] { released(); })
{
    // This takes the knob's single value-change slot, so other code must not assign onValueChange
    // while the binding lives.
    knob.onValueChange = [this] {
        if (lightsOnEdit())
            lightKnob (knob);
        write (toDevice (knob.getValue()));
    };
}

// The two forms differ only when a fraction is cut on the other side of zero. With offset 64 and c
// = -0.5, the truncated sum is (int) 63.5 = 63, while truncating first gives 0 + 64 = 64.
int UniFineKnobBinding::toDevice (double c) const
{
    return truncateSum ? static_cast<int> (c + offset) : static_cast<int> (c) + offset;
}

UniFineKnobBinding::~UniFineKnobBinding()
{
    // The callback captures this, so it must not stay in a knob that lives on after the binding.
    knob.onValueChange = nullptr;
}

// Uses the same toDevice as the edit did, so the comparison with the model is exact. With offset
// 16384, a knob left at 10.7 wrote 16394; if the model still holds that, the knob settles on 10.
void UniFineKnobBinding::released()
{
    showModelValueOnRelease (toDevice (knob.getValue()), knob.highlightLevel);
}

void UniFineKnobBinding::showDeviceValue (int value)
{
    // The knob's own setter moves its label even during a drag; neither may move then.
    if (knob.isBeingDragged())
        return;
    // Clamped here as the knob clamps its value, so the label never shows more than the knob.
    knob.setHighResValue (juce::jlimit (knob.getMinimum(), knob.getMaximum(), static_cast<double> (value - offset)));
}

void UniFineKnobBinding::setDefaultValue (int value)
{
    setReturnValue (knob, value - offset);
}

void UniFineKnobBinding::fadeHighlight (float step)
{
    fadeKnob (knob, step);
}

// The offset is whatever ValueMapping gives for position 0, which keeps the knob's centre in step
// with the mapping. At 16384, position 100 writes 16484.
TuneKnobBinding::TuneKnobBinding (UniHighResKnob& knobToUse, const juce::Identifier& idToUse,
                                  ParameterWriter& writerToUse)
    : UniFineKnobBinding (knobToUse, idToUse, static_cast<int> (ValueMapping::toDevice (ControlKind::tune, 0.0)),
                          writerToUse, ControlKind::tune)
{
}

//==============================================================================
FineKnobBinding::FineKnobBinding (HighResKnob& knobToUse, const juce::Identifier& idToUse, ParameterWriter& writerToUse)
    : ControlBinding (idToUse, ControlKind::fine, writerToUse), knob (knobToUse), release (knob, [this] { released(); })
{
    knob.addListener (this);
}

FineKnobBinding::~FineKnobBinding()
{
    knob.removeListener (this);
}

void FineKnobBinding::knobValueChanged (BaseKnob*, double value)
{
    if (lightsOnEdit())
        lightKnob (knob);
    write (ValueMapping::toDevice (kind, value));
}

void FineKnobBinding::released()
{
    showModelValueOnRelease (ValueMapping::toDevice (kind, knob.getValue()), knob.highlightLevel);
}

void FineKnobBinding::showDeviceValue (int value)
{
    // A value dropped here is not lost: released() fetches the model's current one when the drag
    // ends.
    if (knob.isBeingDragged())
        return;
    // The conversion comes before the clamp, since the limits are control positions and not device
    // values.
    knob.setHighResValue (juce::jlimit (knob.getMinimum(), knob.getMaximum(), ValueMapping::toControl (kind, value)));
}

void FineKnobBinding::setDefaultValue (int value)
{
    setReturnValue (knob, ValueMapping::toControl (kind, value));
}

void FineKnobBinding::fadeHighlight (float step)
{
    fadeKnob (knob, step);
}

//==============================================================================
DialBinding::DialBinding (DialSlider& sliderToUse, const juce::Identifier& idToUse, ControlKind kindToUse,
                          bool lightOnEditToUse, ParameterWriter& writerToUse)
    : ControlBinding (idToUse, kindToUse, writerToUse),
      slider (sliderToUse),
      lightOnEdit (lightOnEditToUse),
      release (slider, [this] { released(); })
{
    slider.addListener (this);
}

DialBinding::~DialBinding()
{
    slider.removeListener (this);
}

void DialBinding::sliderValueChanged (juce::Slider*)
{
    // The negative step raises the highlight instead of fading it. The flag given to the
    // constructor decides, so OverdriveBinding, which passes false, skips this.
    if (lightOnEdit)
        slider.fadeHighlight (-1.0f);
    write (ValueMapping::toDevice (kind, slider.getValue()));
}

// JUCE clears the dragged thumb before it reports the drag's end, so the drag test in
// showDeviceValue lets this value through.
void DialBinding::released()
{
    showModelValueOnRelease (ValueMapping::toDevice (kind, slider.getValue()), slider.highlightLevel);
}

void DialBinding::showDeviceValue (int value)
{
    // The slider's own setter applies during a drag; the user's drag wins.
    if (slider.getThumbBeingDragged() >= 0)
        return;
    slider.setKnobValue (ValueMapping::toControl (kind, value));
}

void DialBinding::setDefaultValue (int value)
{
    setReturnValue (slider, ValueMapping::toControl (kind, value));
}

void DialBinding::fadeHighlight (float step)
{
    slider.fadeHighlight (step);
}

OverdriveBinding::OverdriveBinding (OverdriveSlider& sliderToUse, const juce::Identifier& idToUse,
                                    ParameterWriter& writerToUse)
    : DialBinding (sliderToUse, idToUse, ControlKind::overdrive, false, writerToUse)
{
}

//==============================================================================
ReverbDecayBinding::ReverbDecayBinding (ReverbDecayKnob& knobToUse, const juce::Identifier& idToUse,
                                        ParameterWriter& writerToUse)
    : ControlBinding (idToUse, ControlKind::custom, writerToUse),
      knob (knobToUse),
      release (knob, [this] { released(); })
{
    knob.addListener (this);
}

ReverbDecayBinding::~ReverbDecayBinding()
{
    knob.removeListener (this);
}

void ReverbDecayBinding::sliderValueChanged (juce::Slider*)
{
    knob.fadeHighlight (-1.0f);
    // The position is truncated before scaling: 64.7 writes (64 - 1) * 256 = 16128, which
    // toControl turns back into 64.
    write (toDevice (knob.getValue()));
}

void ReverbDecayBinding::released()
{
    showModelValueOnRelease (toDevice (knob.getValue()), knob.highlightLevel);
}

void ReverbDecayBinding::showDeviceValue (int value)
{
    if (knob.getThumbBeingDragged() >= 0)
        return;
    knob.setKnobValue (toControl (value));
}

void ReverbDecayBinding::setDefaultValue (int value)
{
    setReturnValue (knob, toControl (value));
}

//==============================================================================
SwitchBinding::SwitchBinding (LabeledOnOffButton& buttonToUse, const juce::Identifier& idToUse,
                              OnOffThreshold threshold, ParameterWriter& writerToUse)
    : SwitchBinding (buttonToUse, idToUse,
                     SwitchCoding { ValueMapping::toDevice (ControlKind::onOff, 1.0),
                                    ValueMapping::toDevice (ControlKind::onOff, 0.0),
                                    [threshold] (int v) { return ValueMapping::switchIsOn (threshold, v); } },
                     writerToUse)
{
}

SwitchBinding::SwitchBinding (LabeledOnOffButton& buttonToUse, const juce::Identifier& idToUse,
                              SwitchCoding codingToUse, ParameterWriter& writerToUse)
    : ControlBinding (idToUse, ControlKind::onOff, writerToUse), button (buttonToUse), coding (std::move (codingToUse))
{
    // The button has already toggled when onClick runs, so its state is the new one and picks the
    // value to write.
    button.onClick = [this] { write (button.getToggleState() ? coding.on : coding.off); };
}

SwitchBinding::~SwitchBinding()
{
    button.onClick = nullptr;
}

void SwitchBinding::showDeviceValue (int value)
{
    // A coding without an isOn function shows every value as off; calling the empty function would
    // throw.
    button.setToggleState (coding.isOn != nullptr && coding.isOn (value), juce::dontSendNotification);
}

//==============================================================================
ComboBinding::ComboBinding (juce::ComboBox& comboToUse, const juce::Identifier& idToUse, int idOffsetToUse,
                            ParameterWriter& writerToUse)
    : ControlBinding (idToUse, ControlKind::custom, writerToUse), combo (comboToUse), idOffset (idOffsetToUse)
{
    combo.addListener (this);
}

ComboBinding::~ComboBinding()
{
    combo.removeListener (this);
}

void ComboBinding::comboBoxChanged (juce::ComboBox*)
{
    // Id 0 means that nothing is selected, and without this test it would be written as -idOffset.
    // With an offset of 1, item 3 writes 2.
    if (const int itemId = combo.getSelectedId(); itemId != 0)
        write (itemId - idOffset);
}

void ComboBinding::showDeviceValue (int value)
{
    // An id without an item shows no selection (getSelectedId then reads 0).
    combo.setSelectedId (value + idOffset, juce::dontSendNotification);
}

//==============================================================================
CustomBinding::CustomBinding (CustomColumnControl& controlToUse, const juce::Identifier& idToUse,
                              ParameterWriter& writerToUse)
    : ControlBinding (idToUse, ControlKind::custom, writerToUse), control (controlToUse)
{
    // The control decides whether an edit counts. The test is for an empty optional, so a device
    // value of 0 is still written.
    control.onUserChange = [this] {
        if (const auto value = control.valueToWrite())
            write (*value);
    };
}

CustomBinding::~CustomBinding()
{
    control.onUserChange = nullptr;
}

// Built afresh on each call, keeping the order of getParts(), which is the order in which hits are
// tried. Parts that open no menu or have no component are left out.
std::vector<juce::Component*> CustomBinding::getHitComponents() const
{
    std::vector<juce::Component*> hits;
    for (const auto& part : control.getParts())
        if (part.opensMenu && part.component != nullptr)
            hits.push_back (part.component);
    return hits;
}

PanelFunctionBinding::PanelFunctionBinding (const juce::Identifier& idToUse,
                                            std::vector<juce::Component*> hitComponents,
                                            std::function<void (int)> showToUse,
                                            std::function<void (int)> useDefaultToUse, ParameterWriter& writerToUse)
    : ControlBinding (idToUse, ControlKind::custom, writerToUse),
      hits (std::move (hitComponents)),
      show (std::move (showToUse)),
      useDefault (std::move (useDefaultToUse))
{
    // Reads the member, since the hitComponents parameter has already been moved from.
    setOpensMenu (! hits.empty());
}

void PanelFunctionBinding::showDeviceValue (int value)
{
    // Either function may be empty, in which case the value is ignored.
    if (show)
        show (value);
}

void PanelFunctionBinding::setDefaultValue (int value)
{
    if (useDefault)
        useDefault (value);
}

/*
 * Connects a rotary slider, its value label and a list of listeners. User edits on the slider
 * arrive in sliderValueChanged and typed numbers in labelTextChanged, and both pass the value to
 * notifyListeners. Device values enter through setKnobValue, which updates slider and label
 * together and gives way to a drag. Drawing is handed to the look and feel, with the range and the
 * label position deciding what is drawn and where.
 */
#include "ui/widgets/knobs/BaseKnob.h"

#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/knobs/LeadingInteger.h"

BaseKnob::BaseKnob (juce::String name) : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
    juce::Slider::setScrollWheelEnabled (false);
    setRange (-128.0, 127.0, 1.0);

    // The label has to exist before setKnobValue writes its text and before setSize makes resized
    // place it.
    valueLabel = std::make_unique<SneakyLabel>();
    setKnobValue (0.0, juce::dontSendNotification);
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);

    valueLabel->setMinimumHorizontalScale (1.0f);
    valueLabel->setEditable (false, true, false);
    valueLabel->setJustificationType (juce::Justification::centredBottom);
    valueLabel->setFont (CorvanelFonts::atPoints ("Grotesk Text 55", 10.0f));
    valueLabel->setBorderSize ({ 0, 0, 0, 0 });
    addAndMakeVisible (*valueLabel);
    valueLabel->addListener (this);
    valueLabel->setText (valueText (getValue()), juce::dontSendNotification);

    setOpaque (true);
    setSize (100, 100);
    // Registered last, so none of the set-up above comes back through sliderValueChanged.
    juce::Slider::addListener (this);
}

BaseKnob::~BaseKnob()
{
    juce::Slider::removeListener (this);
    valueLabel->removeListener (this);
}

juce::String BaseKnob::valueText (double value) const
{
    // The cast cuts off the fraction: 63.7 shows as 63 with no decimal places and as 63.7 with
    // one.
    if (decimalPlaces <= 0)
        return juce::String (static_cast<juce::int64> (value));
    return juce::String (value, decimalPlaces);
}

void BaseKnob::setKnobValue (double value, juce::NotificationType notification)
{
    if (isBeingDragged())
        return;

    // Compared before clamping, so a device value of 200 on a knob resting at its maximum of 127
    // still raises the highlight.
    if (value != getValue())
        highlightLevel = 1.0f;

    value = juce::jlimit (getMinimum(), getMaximum(), value);
    // With a sending notification type, a change comes back through sliderValueChanged and reaches
    // the knob's listeners.
    setValue (value, notification);
    valueLabel->setText (valueText (value), juce::dontSendNotification);
    repaint();
}

void BaseKnob::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void BaseKnob::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void BaseKnob::notifyListeners (double value)
{
    // Last to first, re-reading the count, so a listener may remove itself.
    for (int i = listeners.size(); --i >= 0;)
    {
        // A listener may remove several entries: if the call at index 2 leaves one listener, index
        // 1 is skipped here and index 0 is still called.
        if (i >= listeners.size())
            continue;
        listeners.getUnchecked (i)->knobValueChanged (this, value);
    }
}

void BaseKnob::setDecimalPlaces (int places)
{
    decimalPlaces = juce::jmax (0, places);
    valueLabel->setText (valueText (getValue()), juce::dontSendNotification);
}

// Changes the font at once, but the label is placed by resized, so a new box height shows in its
// position from the next resize on.
void BaseKnob::setCompact (int shouldBeCompact)
{
    compact = shouldBeCompact;
    auto font = valueLabel->getFont();
    valueLabel->setFont (font.withPointHeight (10.0f).withExtraKerningFactor (-0.04f));
}

void BaseKnob::setLabelPosition (int position)
{
    labelPosition = position;
    valueLabel->setJustificationType (position == labelRight ? juce::Justification::centredLeft
                                                             : juce::Justification::centred);
}

int BaseKnob::valueBoxHeight() const
{
    return juce::jmin (getHeight(), compact != 0 ? 70 : 100);
}

// In a compact knob of 100 by 100 the box is 70 high, so a label below sits at x = (100 - 42) / 2
// = 29 and y = 70 - 18 = 52. A box too small for the label centres it, with a negative offset; an
// unknown position gives an empty rectangle.
juce::Rectangle<int> BaseKnob::getValueLabelBounds() const
{
    const int w = getWidth();
    const int h = valueBoxHeight();

    switch (labelPosition)
    {
        case labelBelow:
            return { (w - labelWidth) / 2, h >= labelHeight ? h - labelHeight : (h - labelHeight) / 2, labelWidth,
                     labelHeight };
        case labelRight:
            return { w >= labelWidth ? w - labelWidth : (w - labelWidth) / 2, (h - labelHeight) / 2, labelWidth,
                     labelHeight };
        case labelCentred: return { (w - labelWidth) / 2, (h - labelHeight) / 2, labelWidth, labelHeight };
        default: return {};
    }
}

void BaseKnob::hideValueLabel()
{
    valueLabelInUse = false;
    valueLabel->setVisible (false);
}

void BaseKnob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDown (e);
}

void BaseKnob::mouseDrag (const juce::MouseEvent& e)
{
    // A right-button drag must not carry on a drag started earlier.
    if (e.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDrag (e);
}

void BaseKnob::mouseUp (const juce::MouseEvent& e)
{
    // A release is passed on while a drag is in progress, even with the right button down, because
    // the slider would otherwise stay in its dragging state.
    if (e.mods.isRightButtonDown() && ! isBeingDragged())
        return;
    juce::Slider::mouseUp (e);
}

void BaseKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    juce::Slider::mouseDoubleClick (e);
}

void BaseKnob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    // The label holds its own copy of the colour, so a new look has to be copied into it.
    const auto text = findColour (CorvanelColourIds::knobValueText);
    valueLabel->setColour (juce::Label::textColourId, text);
    valueLabel->setColour (juce::Label::textWhenEditingColourId, text);
}

void BaseKnob::enablementChanged()
{
    juce::Slider::enablementChanged();
    auto* parent = getParentComponent();
    valueLabel->setVisible (isEnabled() && (parent == nullptr || parent->isEnabled()));
}

void BaseKnob::drawKnob (juce::Graphics& g)
{
    g.fillAll (findColour (CorvanelColourIds::knobBackground));
    const auto text = findColour (CorvanelColourIds::knobValueText);
    valueLabel->setColour (juce::Label::textColourId, text);
    valueLabel->setColour (juce::Label::textWhenEditingColourId, text);

    auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel());
    if (methods == nullptr)
        return;

    // Moves a drawing centred on the width into the left-hand square: at 100 by 40 the shift is
    // -30, so the centre goes from 50 to 20 and leaves the right side to the label.
    if (labelPosition == labelRight)
        g.setOrigin (-(getWidth() - getHeight()) / 2, 0);

    const bool over = isMouseOver (false);
    const bool down = isMouseButtonDown (false);
    const KnobLook look { hue, highlightLevel, isCompact(), modulationAmount, modulationRangeLow, modulationRangeHigh };
    methods->drawKnobBody (g, *this, look, over, down);

    // A disabled knob shows its body without value or modulation arcs.
    if (! isEnabled())
        return;

    if (getMinimum() < 0.0)
        methods->drawBipolarValueArc (g, *this, look, over, down);
    else
        methods->drawUnipolarValueArc (g, *this, look, over, down);

    methods->drawModulationAmountArc (g, *this, look, over);
    methods->drawModulationRangeArc (g, *this, look, over);
}

void BaseKnob::paint (juce::Graphics& g)
{
    drawKnob (g);
}

void BaseKnob::resized()
{
    if (valueLabelInUse)
        valueLabel->setBounds (getValueLabelBounds());
}

void BaseKnob::sliderValueChanged (juce::Slider*)
{
    const auto value = getValue();
    notifyListeners (value);
    // setKnobValue returns at once during a drag, so the label text has to be kept up to date
    // here.
    valueLabel->setText (valueText (value), juce::dontSendNotification);
}

void BaseKnob::labelTextChanged (juce::Label* label)
{
    // A typed value reaches the listeners once: the slider is set without
    // notification and the listeners are called here.
    const int lo = static_cast<int> (getMinimum());
    const int hi = static_cast<int> (getMaximum());
    const int n = juce::jlimit (lo, hi, parseLeadingInteger (label->getText()));

    // Also writes the limited number back to the label: typing 200 on a 0 to 127 knob shows 127.
    setKnobValue (n, juce::dontSendNotification);
    notifyListeners (n);
    // The slider was set without notification and so did not call this itself.
    if (onValueChange != nullptr)
        onValueChange();
}

void BaseKnob::setScrollWheelEnabled (bool enabled)
{
    juce::Slider::setScrollWheelEnabled (enabled);
}

void BaseKnob::setTooltip (const juce::String& text)
{
    juce::Slider::setTooltip (text);
    // The label is a component of its own lying over the knob, so it needs the text as well.
    valueLabel->setTooltip (text);
}

UnidirectionalKnob::UnidirectionalKnob (juce::String name) : BaseKnob (name)
{
    // The base constructor leaves the value at 0, which is inside this range, so narrowing does
    // not move it. A minimum of 0 makes drawKnob use the unipolar arc.
    setRange (0.0, 127.0, 1.0);
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
}

DuodirectionalKnob::DuodirectionalKnob (juce::String name) : BaseKnob (name)
{
    // The negative minimum makes drawKnob choose the bipolar arc.
    setRange (-64.0, 63.0, 1.0);
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
}

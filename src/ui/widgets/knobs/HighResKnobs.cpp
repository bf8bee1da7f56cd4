/*
 * Keeps one fine value per knob and prints it in the knob's own label. Drag steps arrive in
 * snapValue and valueChanged, typed text in labelTextChanged, which converts it to slider units
 * for finishTypedValue, and device values in setHighResValue, which does not notify. Each route
 * stores fineValue before refreshLabel formats it through the subclass's getTextFromValue. For
 * HighResKnob that text depends on scale, so the label has to be refreshed after scale changes.
 */
#include "ui/widgets/knobs/HighResKnobs.h"

#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/FormatHighResValue256.h"

template <typename KnobBase>
FineValueKnob<KnobBase>::FineValueKnob (juce::String name) : KnobBase (name)
{
    ownLabel.setMinimumHorizontalScale (1.0f);
    // A single click opens the editor; the last argument, false, makes losing focus commit the
    // typed text instead of discarding it.
    ownLabel.setEditable (true, true, false);
    ownLabel.setJustificationType (juce::Justification::centred);
    ownLabel.setBorderSize ({ 0, 0, 0, 0 });
    ownLabel.setFont (CorvanelFonts::atPoints ("Grotesk Text 55", 10.0f));
    this->addAndMakeVisible (ownLabel);
    ownLabel.addListener (this);

    this->hideValueLabel();
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::setHighResValue (double value)
{
    fineValue = value;
    this->setKnobValue (value, juce::dontSendNotification);
    refreshLabel();
    this->repaint();
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::refreshLabel()
{
    ownLabel.setText (this->getTextFromValue (fineValue), juce::dontSendNotification);
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::mouseMove (const juce::MouseEvent& e)
{
    this->repaint();
    KnobBase::mouseMove (e);
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::mouseDrag (const juce::MouseEvent& e)
{
    if (this->isEnabled())
        KnobBase::mouseDrag (e);
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::mouseUp (const juce::MouseEvent& e)
{
    refreshLabel();
    this->repaint();
    KnobBase::mouseUp (e);
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::enablementChanged()
{
    // Goes straight to juce::Slider, so an enablementChanged in KnobBase does not run.
    juce::Slider::enablementChanged();
    auto* parent = this->getParentComponent();
    ownLabel.setVisible (this->isEnabled() && (parent == nullptr || parent->isEnabled()));
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::valueChanged()
{
    // The fine value follows every value the slider takes, so a value set
    // through setKnobValue or a double-click shows too.
    fineValue = this->getValue();
    refreshLabel();
}

template <typename KnobBase>
double FineValueKnob<KnobBase>::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    // Runs before the slider takes the value, so the label already follows the drag; returning the
    // value unchanged adds no snapping.
    fineValue = attemptedValue;
    refreshLabel();
    return attemptedValue;
}

template <typename KnobBase>
void FineValueKnob<KnobBase>::setTooltip (const juce::String& text)
{
    KnobBase::setTooltip (text);
    ownLabel.setTooltip (text);
}

// Stores a typed value and tells the outside about it. The value is set without notification, so
// listeners and then onValueChange are called by hand. fineValue is assigned again in case
// setKnobValue altered it, and the label is refreshed again because a listener may have changed
// it.
template <typename KnobBase>
void FineValueKnob<KnobBase>::finishTypedValue (double v)
{
    fineValue = v;
    this->setKnobValue (v, juce::dontSendNotification);
    fineValue = v;
    refreshLabel();
    this->notifyListeners (v);
    refreshLabel();
    if (this->onValueChange != nullptr)
        this->onValueChange();
    this->repaint();
}

// The member definitions live in this .cpp, so a further KnobBase needs its own line here to link.
template class FineValueKnob<DuodirectionalKnob>;
template class FineValueKnob<UnidirectionalKnob>;

//==============================================================================
HighResKnob::HighResKnob (juce::String name) : FineValueKnob<DuodirectionalKnob> (name)
{
    fineValue = 0.0;
    setKnobValue (0.0, juce::dontSendNotification);
    setRange (0.0, 32766.0, 0.0);
    scale = 128.0;
    refreshLabel();
}

juce::String HighResKnob::getTextFromValue (double value)
{
    if (scale != 128.0)
        return formatHighResValue256 (static_cast<int> (value));

    // At scale 128, one unit is 128 steps around 16384: 16576 gives o = 192, whole 1, remainder
    // 64, so "1.50"; 16320 gives "-0.50". A single step would cut to 0.00, so it is raised to 0.01
    // to stay distinct from the centre.
    const int o = static_cast<int> (value - getMinimum()) - 16384;
    if (o == 0)
        return "0.00";

    const int a = std::abs (o);
    const int whole = a / 128;
    int hundredths = std::abs ((o % 128) * 100 / 128);
    if (a < 8)
        hundredths = juce::jmax (hundredths, 1);

    return juce::String (o < 0 ? "-" : "") + juce::String (whole) + "." + juce::String (hundredths).paddedLeft ('0', 2);
}

void HighResKnob::setLabelPosition (int position)
{
    BaseKnob::setLabelPosition (position);
    ownLabel.setJustificationType (position == labelRight ? juce::Justification::centredLeft
                                                          : juce::Justification::centred);
}

void HighResKnob::resized()
{
    ownLabel.setBounds (getValueLabelBounds());
}

void HighResKnob::labelTextChanged (juce::Label* label)
{
    // The middle of the range is 16383, one below the displayed zero at 16384. The extra hundredth
    // for n >= 0 makes up for that before the floor: "0" gives 16384.28, so 16384, and "1.5" gives
    // 16576.28, so 16576, which prints as 1.50 again.
    const bool plain = (scale == 1.0);
    const double m = plain ? 256.0 : scale;
    const double c = plain ? 0.0 : (getMaximum() - getMinimum()) * 0.5;
    const double n = label->getText().getDoubleValue() * m;
    double v = c + n;
    if (n >= 0.0)
        v += m * 0.01;
    v = std::floor (juce::jlimit (getMinimum(), getMaximum(), v));
    finishTypedValue (v);
}

//==============================================================================
UniHighResKnob::UniHighResKnob (juce::String name) : FineValueKnob<UnidirectionalKnob> (name)
{
    fineValue = 0.0;
    setKnobValue (0.0, juce::dontSendNotification);
    setRange (0.0, 32512.0, 0.0);
    scale = 256.0;
    refreshLabel();
}

juce::String UniHighResKnob::getTextFromValue (double value)
{
    return formatHighResValue256 (static_cast<int> (value));
}

void UniHighResKnob::resized()
{
    ownLabel.setBounds (getValueLabelBounds().expanded (8, 0));
}

void UniHighResKnob::labelTextChanged (juce::Label* label)
{
    // Clamps in display units, 0 to 127, before scaling: "1.5" becomes 384 and "200" becomes
    // 32512. Text without a number reads as 0.
    const double n = juce::jlimit (getMinimum() / scale, getMaximum() / scale, label->getText().getDoubleValue());
    finishTypedValue (n * scale);
}

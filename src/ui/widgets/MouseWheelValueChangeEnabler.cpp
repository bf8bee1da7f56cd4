/*
 * Keeps a control's wheel switch in step with a shared value, through a listener that holds its
 * own Value referring to the source.
 */
#include "ui/widgets/MouseWheelValueChangeEnabler.h"

MouseWheelValueChangeEnabler::MouseWheelValueChangeEnabler() : internalListener (*this)
{
}

MouseWheelValueChangeEnabler::~MouseWheelValueChangeEnabler()
{
    internalListener.value.removeListener (&internalListener);
}

void MouseWheelValueChangeEnabler::referToValue (juce::Value& source)
{
    internalListener.value.referTo (source);
    internalListener.value.addListener (&internalListener);
    // The listener was added after referTo, so the current state has to be applied by hand.
    internalListener.valueChanged (source);
}

void MouseWheelValueChangeEnabler::InternalListener::valueChanged (juce::Value& v)
{
    owner->setScrollWheelEnabled (static_cast<bool> (v.getValue()));
}

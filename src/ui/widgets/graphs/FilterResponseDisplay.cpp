/*
 * Device values and user moves meet here in one curve. A setter first asks acceptDeviceValue,
 * while a control point message changes the value, rebuilds the curve and only then goes on to the
 * listeners.
 */
#include "ui/widgets/graphs/FilterResponseDisplay.h"

namespace corvanel
{
FilterResponseDisplay::FilterResponseDisplay()
{
    // The control point listens to the whole display, so a press beside the dot reaches it too.
    addMouseListener (&controlPoint, true);
    controlPoint.addChangeListener (this);
    addChildComponent (controlPoint);
    setOpaque (true);
}

FilterResponseDisplay::~FilterResponseDisplay()
{
    controlPoint.removeChangeListener (this);
    // Members are destroyed before the Component base, which would otherwise keep a pointer to a
    // dead listener.
    removeMouseListener (&controlPoint);
}

bool FilterResponseDisplay::acceptDeviceValue()
{
    if (isDragInProgress())
        return false;
    valuesArrived = true;
    return true;
}

void FilterResponseDisplay::setCutoff (float deviceValue)
{
    if (! acceptDeviceValue())
        return;
    // A device value of 16384 gives a cutoff of 64.
    cutoff = deviceValue / 256.0f;
    controlPoint.setX (cutoff);
    refresh();
}

void FilterResponseDisplay::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source != &controlPoint)
        return;
    const auto& message = source->lastMessage;
    if (message == ControlPointComponent::letGoMessage)
    {
        callListeners (letGoMessage);
        return;
    }
    // The let-go message has already been passed on above, even from a disabled display.
    if (! isEnabled() || ! controlPoint.isDragInProgress())
        return;
    if (message == ControlPointComponent::xMovedMessage)
    {
        cutoff = controlPoint.x;
        refresh();
        callListeners (cutoffMovedMessage);
    }
    else if (message == ControlPointComponent::yMovedMessage)
    {
        takeControlPointY();
        refresh();
        callListeners (levelMovedMessage);
    }
}

void FilterResponseDisplay::refresh()
{
    rebuildResponsePath();
    repaint();
}

void FilterResponseDisplay::resized()
{
    controlPoint.coverWith128UnitScale (getLocalBounds());
    // A path built for another size would no longer span the display.
    if (valuesArrived)
        rebuildResponsePath();
}
}   // namespace corvanel

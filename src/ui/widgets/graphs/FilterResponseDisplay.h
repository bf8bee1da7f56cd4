#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "ui/lookandfeel/HasHue.h"
#include "ui/widgets/graphs/ControlPointComponent.h"
#include "ui/widgets/graphs/ResponsePath.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvanel
{
// What the two filter response displays (the track's multimode filter and the
// effects block's filter) share: cutoff, resonance and Q, the response path,
// the control point that a drag on the display moves, and the setters' rule
// that a drag in progress wins over device values. A move of the control
// point's x sets the cutoff, of its y the resonance (or what the derived
// display takes from it); each tells the listeners at once with a message
// naming what it moved (cutoffMovedMessage, levelMovedMessage), so that they
// read the values of that move and write only those. The button coming up
// after a press sends letGoMessage after the moves, for the owner to show
// what the setters dropped meanwhile. The derived display builds its own curve
// (rebuildResponsePath), takes the control point's y (takeControlPointY) and
// the resonance and filter type in its own terms. Message thread only.
class FilterResponseDisplay : public juce::Component,
                              public SafeChangeListener,
                              public SafeChangeBroadcaster,
                              public HasHue,
                              public juce::SettableTooltipClient
{
public:
    static constexpr const char* cutoffMovedMessage = "cutoff";
    // The resonance moved, or the equaliser's gain.
    static constexpr const char* levelMovedMessage = "level";
    static constexpr const char* letGoMessage = "letGo";

    FilterResponseDisplay();
    ~FilterResponseDisplay() override;

    void setCutoff (float deviceValue);   // device value, 256 per step
    virtual void setResonance (float value) = 0;
    virtual void setFilterType (int type) = 0;

    virtual void rebuildResponsePath() = 0;

    // Rebuilds the curve and repaints.
    void refresh();

    bool isDragInProgress() const { return controlPoint.isDragInProgress(); }

    void resized() override;
    // Message thread: a move of the control point, or the button let go.
    void changeListenerCallback (SafeChangeBroadcaster* source) override;

    float cutoff = 0.0f;
    float resonance = 0.0f;
    float q = 0.0f;
    juce::Path responsePath;
    ControlPointComponent controlPoint;

protected:
    // The control point's y moved by the user: the derived display takes it.
    virtual void takeControlPointY() = 0;

    // A setter's first step: false while a drag is in progress (the value is
    // dropped); otherwise the curve follows resizes from now on.
    bool acceptDeviceValue();

    ResponseSamples samples;
    bool valuesArrived = false;   // a setter ran: the curve follows resizes
};
}   // namespace corvanel

/*
 * Recolours a panel's captions when its bit in the global-mode mask changes. The constructor
 * subscribes to the mask on the settings and paints nothing itself; valueChanged stores the
 * decoded bit and then repaints the captions from it.
 */
#include "ui/panels/engine/GlobalModeCaptions.h"

#include "model/tables/ParameterIds.h"
#include "ui/lookandfeel/ColourIds.h"

GlobalModeCaptions::GlobalModeCaptions (PanelContextIfc& context, int bitToUse,
                                        std::vector<SmallLabel*> captionsToPaint)
    : MachineDataObject::Listener<int, Vantu::Settings> (&context.getUpdateTimerProvider(), &context.getSettings(),
                                                         { Settings_GlobalModeMask }),
      bit (bitToUse),
      captions (std::move (captionsToPaint))
{
}

void GlobalModeCaptions::valueChanged (Vantu::Settings*, const juce::Identifier& id, int value)
{
    if (id != Settings_GlobalModeMask)
        return;

    // For bit 3 the test mask is 8: a value of 12 turns the look on, a value of 4 turns it off.
    global = (value & (1 << bit)) > 0;
    paintCaptions();
}

void GlobalModeCaptions::colourCaption (SmallLabel& caption, bool isGlobal)
{
    caption.setColour (CorvanelColourIds::smallLabelBackground, juce::Colour (isGlobal ? onBackground : offBackground));
    caption.setColour (CorvanelColourIds::smallLabelText, juce::Colour (isGlobal ? onText : offText));
}

void GlobalModeCaptions::paintCaptions()
{
    // The pointers are used unchecked, so the list must hold no null.
    for (auto* caption : captions)
        colourCaption (*caption, global);
}

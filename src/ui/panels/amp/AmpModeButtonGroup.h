#pragma once

#include "ui/widgets/RadioButtonSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The amp envelope's mode buttons: one glyph of the program's icon font per
// mode, in mode order, 24 x 20 each, without a caption. A click selects its
// button and posts an empty change message; the owner reads the mode.
// Message thread only.
class AmpModeButtonGroup : public RadioButtonSelector
{
public:
    static constexpr int glyphSize = 17;

    explicit AmpModeButtonGroup (const juce::StringArray& glyphs);

    // Shows a device mode without a message: the mode becomes the selection
    // and only its button is lit (none for a mode without a button).
    void showMode (int mode);
    int getMode() const { return selectedIndex; }
    int getModeCount() const { return buttons.size(); }
};

// The track amp's two modes: "?" attack-hold-decay, "<" attack-decay-sustain-release.
class TrackAmpModeButtonGroup : public AmpModeButtonGroup
{
public:
    TrackAmpModeButtonGroup();
};

#pragma once

#include "foundation/SafeChangeBroadcaster.h"
#include "ui/lookandfeel/HasHue.h"
#include "ui/widgets/FontButton.h"
#include "ui/widgets/Labels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The waveform selectors of the bass-drum machines' panels. A user's click
// posts an empty change message (SafeChangeBroadcaster); the owner then reads
// the selection. Message thread only.

// Waveform buttons of the bass-drum machines; the base of the two below.
class BassDrumWaveformButtons : public juce::Component,
                                public juce::Button::Listener,
                                public SafeChangeBroadcaster,
                                public juce::SettableTooltipClient,
                                public HasHue
{
public:
    // The index of the first button that is on, -1 when none is.
    int getSelectedIndex() const;

    // Shows a device value: that button on without notification (the radio
    // group switches the others off); an index out of range clears all.
    void setSelectedIndex (int index);

    void buttonClicked (juce::Button*) override;
    void setTooltip (const juce::String& text) override;
    void setHue (int newHue) override;

    std::vector<std::unique_ptr<ColourfulFontButton>> buttons;

protected:
    void addGlyphButtons (const juce::StringArray& glyphs);
};

// Five glyphs "X" "S" "y" "q" "n" in two rows.
class BassDrumSharpWaveformSelector : public BassDrumWaveformButtons
{
public:
    BassDrumSharpWaveformSelector();
    void resized() override;
};

// Caption "Waveform" over three glyphs "X" "S" "y".
class BassDrumWaveformSelector : public BassDrumWaveformButtons
{
public:
    BassDrumWaveformSelector();
    void resized() override;

    SmallLabel caption { "Waveform" };
};

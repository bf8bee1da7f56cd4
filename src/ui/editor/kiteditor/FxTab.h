#pragma once

#include "processor/PanelContextIfc.h"
#include "ui/editor/kiteditor/GlobalModeSwitches.h"
#include "ui/widgets/StaticPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

class SamplePublisher;

// The "EFFECTS" tab of the kit editor: the sections "DELAY" and "REVERB" on
// the top row, "EXT-IN MIXER" and "MIXER" below, each with a "Global Mode"
// switch at the right of its heading. A switch writes the whole global-mode
// mask from the tab's copy with only its own bit changed, so bits of the other
// tab keep the values the device last reported; the switches follow the
// device's mask without writing. Everything else is done by the section
// panels. Message thread only.
class FxTab : public juce::Component
{
public:
    enum Section
    {
        mixer = 0,
        delay,
        reverb,
        externalInput,
        sectionCount
    };

    // publisher: where the mixer's meters listen (may be null).
    FxTab (PanelContextIfc& context, SamplePublisher* publisher);
    ~FxTab() override;

    // The section's bit of "Settings_GlobalModeMask".
    static int maskBit (Section section);

    Corvanel::StaticPanel& getSection (Section section) { return sections[static_cast<size_t> (section)]; }
    LabeledOnOffButton& getSwitch (Section section) { return switches->get (section); }
    int getMaskCopy() const { return switches->getMaskCopy(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Shown again: what changed on the device while the tab was hidden shows now.
    void visibilityChanged() override;

private:
    std::array<Corvanel::StaticPanel, sectionCount> sections;
    std::optional<GlobalModeSwitches> switches;   // made after the sections, so they lie above them

    JUCE_DECLARE_NON_COPYABLE (FxTab)
};

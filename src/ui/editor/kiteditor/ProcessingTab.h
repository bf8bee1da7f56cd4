#pragma once

#include "processor/PanelContextIfc.h"
#include "ui/editor/kiteditor/GlobalModeSwitches.h"
#include "ui/widgets/StaticPanel.h"
#include "ui/widgets/StaticTabSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The "ANALOG FX BLOCK" tab of the kit editor: "GLOBAL TRACK ROUTING" and
// "DRIVE" at the top left, "MODULATION" (the block's two LFOs) below them,
// "ANALOG MULTI-MODE FILTER" in the middle and "AMP" at the right. Four
// sections have a global-mode switch in their heading ("GM" in the narrow
// "DRIVE"); everything else is done by the section panels. Message thread only.
class ProcessingTab : public juce::Component
{
public:
    enum Section
    {
        filter = 0,
        amp,
        modulation,
        routing,
        drive,
        sectionCount
    };

    // The switches, in the order of their sections' bits 4, 5, 3 and 2.
    enum Switch
    {
        ampSwitch = 0,
        modulationSwitch,
        filterSwitch,
        driveSwitch,
        switchCount
    };

    explicit ProcessingTab (PanelContextIfc& context);
    ~ProcessingTab() override;

    // The switch's bit of "Settings_GlobalModeMask".
    static int maskBit (Switch which);

    Corvanel::StaticPanel& getSection (Section section);
    LabeledOnOffButton& getSwitch (Switch which) { return switches->get (which); }
    int getMaskCopy() const { return switches->getMaskCopy(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Shown again: what changed on the device while the tab was hidden shows now.
    void visibilityChanged() override;

private:
    Corvanel::StaticPanel filterSection;
    Corvanel::StaticPanel ampSection;
    Corvanel::StaticTabSet modulationSection;
    Corvanel::StaticPanel routingSection;
    Corvanel::StaticPanel driveSection;
    std::optional<GlobalModeSwitches> switches;   // made after the sections, so they lie above them

    JUCE_DECLARE_NON_COPYABLE (ProcessingTab)
};

#pragma once

#include "processor/PanelContextIfc.h"
#include "ui/panels/engine/ValueWatch.h"
#include "ui/widgets/LabeledOnOffButton.h"

#include <memory>
#include <vector>

// A tab's "Global Mode" switches, one per section, each owning one bit of the
// project setting "Settings_GlobalModeMask". A switch writes the whole mask
// from the tab's copy with only its own bit changed, so the bits of other tabs
// keep the values the device last reported; the switches follow the device's
// mask without writing. The switches are the tab's children; the tab places
// them. Message thread only.
class GlobalModeSwitches final : private juce::Button::Listener
{
public:
    struct Switch
    {
        const char* text;
        int bit;               // 0..7
        const char* tooltip;   // translated when set
    };

    GlobalModeSwitches (juce::Component& tab, PanelContextIfc& context, const std::vector<Switch>& switches);
    ~GlobalModeSwitches() override;

    LabeledOnOffButton& get (int index) const { return *buttons[static_cast<std::size_t> (index)]; }
    int getMaskCopy() const { return maskCopy; }

private:
    // Message thread: a switch was clicked.
    void buttonClicked (juce::Button* button) override;
    // Message thread, from the data-update timer's poll: the device's mask.
    void maskChanged (const juce::Identifier& id, int value);

    std::vector<std::unique_ptr<LabeledOnOffButton>> buttons;
    std::vector<int> bits;
    int maskCopy = 0;
    const juce::Identifier maskId;
    ValueWatch<Vantu::Settings> settingsWatch;

    JUCE_DECLARE_NON_COPYABLE (GlobalModeSwitches)
};

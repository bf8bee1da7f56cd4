#pragma once

// Checks the filter panels' tests share: double-click defaults, right-click
// targets and the response display's drag kept within the frequency's range.
#include "../PanelTestSupport.h"
#include "../modulation/MenuTestSupport.h"

#include "ui/widgets/graphs/FilterResponseDisplay.h"

#include <vector>

namespace filtertest
{
struct DefaultCase
{
    juce::Slider* box;
    juce::Identifier id;
    double shown;   // the box's value at the default
    int written;
};

// Each box moved off its default, then double-clicked: it shows the default and writes it once.
inline void expectDoubleClickDefaults (paneltest::WriteRecorder& recorder, const std::vector<DefaultCase>& cases)
{
    using paneltest::Write;
    for (const auto& c : cases)
    {
        c.box->setValue (c.shown > c.box->getMinimum() ? c.shown - 1.0 : c.shown + 1.0, juce::dontSendNotification);
        recorder.clear();
        paneltest::edit::doubleClick (*c.box);
        EXPECT_EQ (c.box->getValue(), c.shown) << c.id.toString();
        EXPECT_EQ (recorder.writes(), (std::vector<Write> { { c.id, c.written } })) << c.id.toString();
    }
}

struct MenuCase
{
    juce::Component* on;
    juce::Identifier opens;   // invalid: no menu opens
    const char* what;
};

// A right click through the window's peer on the centre of each component
// opens the panel's parameter menu for its identifier, or nothing.
inline void expectMenuTargets (juce::Component& window, ParameterPanel& panel, const std::vector<MenuCase>& cases)
{
    menutest::ScopedModalStep step;
    for (const auto& c : cases)
    {
        step.shown.clear();
        paneltest::edit::clickThroughPeer (window, window.getLocalPoint (c.on, c.on->getLocalBounds().getCentre()),
                                           paneltest::edit::right);
        ASSERT_EQ (step.shown.size(), c.opens.isValid() ? 1u : 0u) << c.what;
        if (c.opens.isValid())
        {
            EXPECT_EQ (panel.getModulationMenu().getParameterId(), c.opens) << c.what;
        }
    }
}

// The response display's cutoff reaches 128, one step past the frequency's
// end: a drag there writes the frequency's maximum. Checked on the value the
// data object stores, so that no host parameter's own limit hides a wrong write.
template <typename Panel>
inline void expectDisplayDragsWithinTheFrequencyRange (Panel& panel, MachineDataObject& object,
                                                       const juce::Identifier& frequencyId)
{
    int min = 0, max = 0;
    ASSERT_TRUE (object.getRange (frequencyId, min, max));
    ASSERT_EQ (max, 32512);
    struct Case
    {
        float cutoff;
        int stored;
    };
    for (const auto& c : { Case { 64.5f, 16512 }, Case { 127.0f, 32512 }, Case { 128.0f, max }, Case { 0.0f, min } })
    {
        panel.getDisplay().cutoff = c.cutoff;
        panel.getDisplay().resonance = 10.0f;
        panel.getDisplay().sendChangeMessage (corvanel::FilterResponseDisplay::cutoffMovedMessage);
        fhtest::pumpFor (std::chrono::milliseconds (20));
        int stored = -1;
        object.getValue (frequencyId, stored);
        EXPECT_EQ (stored, c.stored) << "cutoff " << c.cutoff;
    }
}
}   // namespace filtertest

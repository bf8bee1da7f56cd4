#pragma once

// A tab's global-mode switches as tests drive them: the device's mask shown,
// a switch clicked through the window, the written mask checked, and the mask
// coming back from the device without a second write.
#include "../../panels/PanelTestSupport.h"

#include "model/tables/ParameterIds.h"

namespace paneltest
{
inline void showMask (DetachedPanelContext& context, WriteRecorder& recorder, int mask)
{
    recorder.showFromDevice (Settings_GlobalModeMask, mask);
    context.poll();
}

inline void expectSwitchClickWrites (DetachedPanelContext& context, WriteRecorder& recorder, ShownWindow& window,
                                     juce::Button& button, int deviceMask, int written)
{
    showMask (context, recorder, deviceMask);
    recorder.clear();
    edit::clickThroughPeer (window, button.getBoundsInParent().getCentre(), edit::left);
    EXPECT_EQ (recorder.writes(), (std::vector<Write> { { Settings_GlobalModeMask, written } }))
        << "mask " << deviceMask;
    recorder.clear();
    context.poll();
    EXPECT_TRUE (recorder.writes().empty()) << "the written mask comes back without a second write";
}
}   // namespace paneltest

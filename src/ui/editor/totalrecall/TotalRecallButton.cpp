/*
 * Builds the total-recall panel afresh on each click and hands it to a header pop-up, whose handle
 * the button keeps.
 */
#include "ui/editor/totalrecall/TotalRecallButton.h"

#include "foundation/Logger.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/header/HeaderPopup.h"
#include "ui/editor/totalrecall/TotalRecallComponent.h"

TotalRecallButton::TotalRecallButton (VantuAudioProcessor& processorToUse)
    : ActionButton (TRANS ("Total Recall"), {}), processor (processorToUse)
{
}

void TotalRecallButton::clicked()
{
    FH_LOG (spdlog::level::info, "User clicked total recall.");
    auto tab = std::make_unique<ActionButton> (TRANS ("Total Recall"), juce::String());
    // Only a starting size: once the panel is laid out, its resized() limits the tab to 60 by 16.
    tab->setBounds (0, 0, getWidth(), getHeight());
    auto panel = std::make_unique<TotalRecallComponent> (processor, std::move (tab));
    popup.hold (HeaderPopup::show (*this, std::move (panel), { 292, 266 }, 236, 4, 302, 276));
}

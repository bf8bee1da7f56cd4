/*
 * Brings the kit editor's tabs to the front and confirms it from the tab bar's current index.
 * Clicking a tab first goes through the wait for the first poll, and both steps reach the section
 * through the same cast.
 */
#include "KitEditorTabs.h"

#include "model/tables/ParameterIds.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"

#include <stdexcept>

namespace editorsnap
{
using namespace std::chrono_literals;

VantuKitSoundEditor& kitEditor (fhtest::EditorHarness& h)
{
    // Casting to a reference throws std::bad_cast if the section is of another type, so callers
    // need no null check.
    return dynamic_cast<VantuKitSoundEditor&> (h.content().getSection (MainContentComponent::kitEditorSection));
}

void showFirstPoll (fhtest::EditorHarness& h)
{
    auto& bar = kitEditor (h).getTabs().getTabbedButtonBar();
    h.tick();
    int activeTrack = -1;
    // The unsigned casts turn -1 into a huge number, so one comparison rejects negative and too
    // large tracks. Without a usable value nothing is waited for.
    if (h.processor().getSettings().getValue (Settings_ActiveEditTrack, activeTrack)
        && static_cast<unsigned> (activeTrack) <= static_cast<unsigned> (VantuKitSoundEditor::effectsBlockTab)
        && ! h.pumpUntil ([&] { return bar.getCurrentTabIndex() == activeTrack; }, 2s))
        throw std::runtime_error ("the kit editor never showed the device's active edit track T"
                                  + std::to_string (activeTrack + 1));
}

void clickKitEditorTab (fhtest::EditorHarness& h, int tab)
{
    auto& bar = kitEditor (h).getTabs().getTabbedButtonBar();
    showFirstPoll (h);

    // JUCE returns null for an index outside the bar.
    auto* button = bar.getTabButton (tab);
    if (button == nullptr)
        throw std::runtime_error ("the kit editor has no tab " + std::to_string (tab));
    h.click (*button);
    h.tick();
    if (! h.pumpUntil ([&] { return bar.getCurrentTabIndex() == tab; }, 2s))
        throw std::runtime_error ("the kit editor's tab " + bar.getTabNames()[tab].toStdString()
                                  + " did not come to the front");
}
}   // namespace editorsnap

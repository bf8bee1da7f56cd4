#pragma once

#include "support/EditorHarness.h"

#include <memory>

// What the views of a track's "Presets" page do to the editor before the picture.
namespace editorsnap
{
// The kit editor on T3 with its "Presets" page, a name and tags from the device.
void showPresetsPage (fhtest::EditorHarness& h);
// The same with the library menu of "Load..." open.
void showPresetsLoadMenu (fhtest::EditorHarness& h);
// The "Save..." call-out over the page.
void showPresetsSaveCallOut (fhtest::EditorHarness& h);
// The call-out after a save into the pool: its message in the footer.
void showPresetsSavedToPool (fhtest::EditorHarness& h);
// The editor with the open pop-up menus drawn over it.
std::unique_ptr<juce::Component> editorWithMenus (fhtest::EditorHarness& h);
}   // namespace editorsnap

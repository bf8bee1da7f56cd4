#pragma once

#include "support/EditorHarness.h"

class VantuKitSoundEditor;

namespace editorsnap
{
// The editor's kit editor section.
VantuKitSoundEditor& kitEditor (fhtest::EditorHarness& h);

// Brings a tab of the kit editor to the front (0 = T1) by a click on its button, as a
// user does. The editor's first data poll brings the device's active edit track to
// the front and would undo an earlier click, so the click waits for that poll.
// Throws std::runtime_error when the tab is not in front afterwards.
void clickKitEditorTab (fhtest::EditorHarness& h, int tab);
}   // namespace editorsnap

#pragma once

#include "support/EditorHarness.h"

class VantuKitSoundEditor;

namespace editorsnap
{
// The editor's kit editor section.
VantuKitSoundEditor& kitEditor (fhtest::EditorHarness& h);

// Has the editor's first data poll (a tick, if its timer has not run yet) and waits
// until it has brought the device's active edit track to the front, so that a
// picture shows the device's values rather than the widgets' own. Throws
// std::runtime_error when that track never comes to the front.
void showFirstPoll (fhtest::EditorHarness& h);

// Brings a tab of the kit editor to the front (0 = T1) by a click on its button, as a
// user does. The editor's first data poll brings the device's active edit track to
// the front and would undo an earlier click, so the click waits for that poll.
// Throws std::runtime_error when the tab is not in front afterwards.
void clickKitEditorTab (fhtest::EditorHarness& h, int tab);
}   // namespace editorsnap

#pragma once

#include "support/EditorHarness.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MachineDataObject;
class Notification;

// What the views wait for before a picture: each wait runs the message loop
// until the editor shows what the picture is for, and throws
// std::runtime_error naming it when it never does, so that no picture shows a
// half-made state.
namespace editorsnap
{
// Runs the message loop until the condition holds; throws naming `what` (what
// the picture needs, e.g. "the call-out shows") after the timeout.
void waitFor (fhtest::EditorHarness& h, const std::function<bool()>& condition, const std::string& what,
              std::chrono::milliseconds timeout = std::chrono::seconds (5));

// Has the program take up what the device announced: waits until the
// processor's model holds every value and no device job or request is
// outstanding (reads the announcements caused could still overwrite what the
// view sets next), then has a data-update poll show it.
void waitForDeviceValues (fhtest::EditorHarness& h, MachineDataObject& object,
                          const std::vector<std::pair<const juce::Identifier*, int>>& values, const std::string& what);

// Waits until the footer has a button for each notification (one of them
// shown in the footer's view).
void waitForFooter (fhtest::EditorHarness& h, const std::vector<std::shared_ptr<Notification>>& notifications);

// Whether a button shows itself pressed: a click posted to it (triggerClick)
// shows it so for a moment, on a timer of the framework's own that only a
// wait can see end.
bool isFlashing (const juce::Button& button);

// Waits until every showing tab set of the editor (a panel's row of page
// buttons) has its current page's button selected: the set selects it by a
// click that it posts.
void waitForTabSets (fhtest::EditorHarness& h);

// Ends the highlight fade of every control under root (default: the editor)
// that a device value lit: the panels' fade steps run at once where the panel
// offers them, others are waited for on their own timers.
void endHighlightFades (fhtest::EditorHarness& h, juce::Component* root = nullptr);
}   // namespace editorsnap

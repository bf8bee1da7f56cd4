#pragma once

#include "support/EditorHarness.h"

#include <chrono>
#include <functional>
#include <string>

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

// Ends the highlight fade of every control under root (default: the editor)
// that a device value lit: the panels' fade steps run at once where the panel
// offers them, others are waited for on their own timers.
void endHighlightFades (fhtest::EditorHarness& h, juce::Component* root = nullptr);
}   // namespace editorsnap

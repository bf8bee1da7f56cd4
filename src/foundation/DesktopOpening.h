#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Shows a folder or a web page with the desktop's opener found in the PATH
// (DetachedProcess::openWithDesktop), and follows the opener for a while: one that
// is not installed, cannot start, or ends with an error within followMs did not
// show the target. The log says so, at warning level, and `failed` (when given)
// is called with a short text for the user that says why. An opener still
// running after followMs is taken to show the target (some wait for the file
// manager they started). Message thread; `failed` is called on it.
namespace DesktopOpening
{
inline constexpr int followMs = 10000;
inline constexpr int lookEveryMs = 100;

using Failed = std::function<void (const juce::String& why)>;

void open (const juce::String& target, Failed failed);
}   // namespace DesktopOpening

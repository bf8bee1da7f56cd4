#pragma once

#include <juce_core/juce_core.h>

// Whether the process meets a problem for the first time: every object that
// meets the same problem (several instances reading the same file, a save tried
// again and again) logs it once. Any thread.
bool isFirstReport (const juce::String& problem);

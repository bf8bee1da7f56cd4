#pragma once

#include <string>

// Names the framework's String before the line that includes it: compiled alone
// it fails, so no precompiled framework module may be put in front of it.
struct NamesStringBeforeIncludingIt
{
    juce::String name;
};

#include <juce_core/juce_core.h>

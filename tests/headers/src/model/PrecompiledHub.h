#pragma once

#include <juce_core/juce_core.h>

// A header of src/ that the cases start from precompiled (tests/CMakeLists.txt
// precompiles it, on the framework module it reads first).
struct PrecompiledHub
{
    juce::String name;
};

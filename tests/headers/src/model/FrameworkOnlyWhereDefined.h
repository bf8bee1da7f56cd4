#pragma once

// Reads the framework only where a macro nobody defines is defined.
#ifdef FH_NEVER_DEFINED
#include <juce_core/juce_core.h>
#endif

#include <string>

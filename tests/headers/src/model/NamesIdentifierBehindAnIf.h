#pragma once

#include "FrameworkOnlyWhereDefined.h"

// Names the framework's Identifier, but the file it includes reads the
// framework only inside an #if that is not taken: compiled alone it fails, so no
// precompiled framework module may be put in front of it.
struct NamesIdentifierBehindAnIf
{
    juce::Identifier id;
};

#pragma once

#include <string>

// Names the precompiled hub's type before the line that includes it: compiled
// alone it fails, so the precompiled hub may not be put in front of it.
struct NamesHubBeforeIncludingIt
{
    PrecompiledHub hub;
    std::string where;
};

#include "PrecompiledHub.h"

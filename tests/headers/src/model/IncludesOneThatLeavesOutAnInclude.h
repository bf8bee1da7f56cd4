#pragma once

#include "NamesIdentifierWithoutFramework.h"

#include <string>

// Uses only what it includes, but the header it includes leaves out the
// framework: checked, this one's compile stops in that header's lines, and the
// check names that header, not this one.
struct IncludesOneThatLeavesOutAnInclude
{
    NamesIdentifierWithoutFramework named;
    std::string where;
};

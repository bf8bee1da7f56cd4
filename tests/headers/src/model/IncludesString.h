#pragma once

#include <string>

// Compiles alone: the header a batch checks before NamesStringAfterOneThatIncludesIt.h.
struct IncludesString
{
    std::string name;
};

#pragma once

#include <string>

// Names the framework's Identifier but includes only the standard library.
struct NamesIdentifierWithoutFramework
{
    juce::Identifier id;
    std::string where;
};

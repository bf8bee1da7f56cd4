#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace Vantu
{
// The identifier a lookup out of range answers with.
inline const juce::Identifier noIdentifier;

// "<prefix>1" to "<prefix>N"; with `last`, the N-th is named `last` instead.
template <std::size_t N>
std::array<juce::Identifier, N> numberedIds (const char* prefix, const char* last = nullptr)
{
    std::array<juce::Identifier, N> ids;
    for (std::size_t i = 0; i < N; ++i)
        ids[i] = juce::Identifier (juce::String (prefix) + juce::String (int (i) + 1));
    if (last != nullptr)
        ids[N - 1] = juce::Identifier (last);
    return ids;
}
}   // namespace Vantu

#pragma once

#include <cstddef>
#include <cstdint>

// Choices made from a fuzzer's input, the same for the same input: a hash of its
// bytes drives a generator, so that what a check builds from an input is
// reproduced by the input alone.
class InputChoices
{
public:
    InputChoices (const std::uint8_t* data, std::size_t size, std::uint32_t salt = 0) : state (2166136261u ^ salt)
    {
        for (std::size_t i = 0; i < size; ++i)
            state = (state ^ data[i]) * 16777619u;
    }

    // One of 0 .. range - 1 (range > 0).
    std::uint32_t next (std::uint32_t range)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    }

private:
    std::uint32_t state;
};

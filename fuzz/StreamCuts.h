#pragma once

// How the fuzzers cut what the engine sent into the writes or reads it arrives
// in: a count of cuts, their lengths, then the bytes, all taken from a
// FuzzedDataProvider (which takes integers from the end of its data, so a
// stream followed by one zero byte arrives whole).

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::vector<std::uint8_t>> cutIntoPieces (FuzzedDataProvider& provider)
{
    std::vector<std::size_t> lengths (provider.ConsumeIntegralInRange<std::size_t> (0, 16));
    for (auto& length : lengths)
        length = provider.ConsumeIntegralInRange<std::size_t> (1, 64);
    const auto stream = provider.ConsumeRemainingBytes<std::uint8_t>();
    std::vector<std::vector<std::uint8_t>> pieces;
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < stream.size(); ++i)
    {
        const auto n = i < lengths.size() ? std::min (lengths[i], stream.size() - pos) : stream.size() - pos;
        pieces.emplace_back (stream.begin() + static_cast<std::ptrdiff_t> (pos),
                             stream.begin() + static_cast<std::ptrdiff_t> (pos + n));
        pos += n;
    }
    return pieces;
}

inline std::vector<std::vector<std::uint8_t>> cutIntoPieces (const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider (data, size);
    return cutIntoPieces (provider);
}

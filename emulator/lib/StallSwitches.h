#pragma once

#include <optional>
#include <string>

// The emulator's stall switches: "--stall-ms MS" (a fixed stall) or "--stall-ms MIN-MAX"
// (each stall drawn from that range), and "--stall-every S" (seconds between stalls).
namespace fhemu
{
struct StallRange
{
    double minMs = 0.0;
    double maxMs = 0.0;
};

// "MS" or "MIN-MAX" in milliseconds (fractions allowed): MIN <= MAX, MAX above 0.
// Anything else is refused with a reason in `error`.
std::optional<StallRange> parseStallMs (const std::string& text, std::string& error);

// Seconds above 0 (fractions allowed); anything else is refused with a reason in `error`.
std::optional<double> parseStallEvery (const std::string& text, std::string& error);
}   // namespace fhemu

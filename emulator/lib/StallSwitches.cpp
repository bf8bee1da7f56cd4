/*
 * Turns the text of the two stall switches into numbers, or into a refusal with its reason. Both
 * parsers read amounts through parseAmount, which does not know the switch, so each caller words
 * its own message, and `error` is written only on a refusal.
 */
#include "StallSwitches.h"

#include <cmath>
#include <cstdlib>

namespace fhemu
{
namespace
{
    // The whole text as a finite number that is not negative.
    std::optional<double> parseAmount (const std::string& text)
    {
        // strtod alone would also take signs, exponents, hex, "inf" and leading spaces.
        if (text.empty() || text.find_first_not_of ("0123456789.") != std::string::npos)
            return std::nullopt;
        char* end = nullptr;
        const double value = std::strtod (text.c_str(), &end);
        // "1.2.3" passes the character check, but strtod stops at the second point and leaves
        // `end` short of the text's end.
        if (end != text.c_str() + text.size() || ! std::isfinite (value))
            return std::nullopt;
        return value;
    }
}   // namespace

std::optional<StallRange> parseStallMs (const std::string& text, std::string& error)
{
    const auto dash = text.find ('-');
    const auto low = parseAmount (text.substr (0, dash));
    // "20" has no dash, so both ends are 20. "5-" and "-5" leave one side empty, which parseAmount
    // refuses.
    const auto high = dash == std::string::npos ? low : parseAmount (text.substr (dash + 1));
    if (! low || ! high)
    {
        error = "--stall-ms takes milliseconds, MS or MIN-MAX, not '" + text + "'";
        return std::nullopt;
    }
    if (*low > *high)
    {
        error = "--stall-ms " + text + ": the shortest stall is longer than the longest";
        return std::nullopt;
    }
    if (*high <= 0.0)
    {
        error = "--stall-ms " + text + ": a stall takes more than 0 ms";
        return std::nullopt;
    }
    return StallRange { *low, *high };
}

std::optional<double> parseStallEvery (const std::string& text, std::string& error)
{
    const auto seconds = parseAmount (text);
    if (! seconds || *seconds <= 0.0)
    {
        error = "--stall-every takes the seconds between stalls (above 0), not '" + text + "'";
        return std::nullopt;
    }
    return seconds;
}
}   // namespace fhemu

/*
 * Converts between control values and device integers with two switches over the same kinds, so a
 * change to a case in one needs its inverse in the other.
 */
#include "ui/panels/engine/ValueMapping.h"

#include <algorithm>

namespace
{
constexpr int centre = 0x4000;
constexpr int one = 256;
}   // namespace

namespace ValueMapping
{
int toDevice (ControlKind kind, double x) noexcept
{
    const int n = static_cast<int> (x);   // toward zero

    switch (kind)
    {
        // The offset makes the range start at zero: -64 gives 0, 0 gives 16384 and 63 gives 32512.
        case ControlKind::bipolar: return n * one + centre;
        case ControlKind::tune: return n + centre;
        case ControlKind::fine: return n;
        // Tests x rather than the truncated n, so 0.5 still counts as on.
        case ControlKind::onOff: return x != 0.0 ? one : 0;
        case ControlKind::fromOne: return (n - 1) * one;
        case ControlKind::unipolar:
        case ControlKind::list:
        case ControlKind::overdrive:
        case ControlKind::custom:
        default: return n * one;
    }
}

double toControl (ControlKind kind, int v) noexcept
{
    switch (kind)
    {
        case ControlKind::bipolar: return (v >> 8) - 64;
        case ControlKind::tune: return v - centre;
        case ControlKind::fine: return v;
        case ControlKind::onOff: return v != 0 ? 1.0 : 0.0;
        // Dividing as a double keeps the fraction: 128 shows as 1.5.
        case ControlKind::fromOne: return v / 256.0 + 1.0;
        case ControlKind::unipolar:
        case ControlKind::list:
        case ControlKind::overdrive:
        case ControlKind::custom:
        default: return v >> 8;
    }
}

bool switchIsOn (OnOffThreshold threshold, int v) noexcept
{
    // A value of 128 is off under shiftedNonZero and on under nonZero.
    return threshold == OnOffThreshold::shiftedNonZero ? (v >> 8) != 0 : v != 0;
}

int selectorIndex (int v, int buttonCount) noexcept
{
    // The inner max keeps the upper bound from falling to -1 without buttons, as std::clamp needs
    // low <= high; the result is then 0.
    return std::clamp (v >> 8, 0, std::max (0, buttonCount - 1));
}

int selectorToDevice (int index) noexcept
{
    return index * one;
}
}   // namespace ValueMapping

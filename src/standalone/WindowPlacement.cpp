#include "standalone/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace corvanel
{
namespace
{
    // The length of [start, start + size) that lies within [otherStart, otherStart +
    // otherSize), in 64 bits: a stored position near the integer limit plus a width
    // must not wrap round onto the screens.
    std::int64_t overlap (int start, int size, int otherStart, int otherSize)
    {
        const auto first = std::max<std::int64_t> (start, otherStart);
        const auto end = std::min (static_cast<std::int64_t> (start) + size,
                                   static_cast<std::int64_t> (otherStart) + otherSize);
        return std::max<std::int64_t> (0, end - first);
    }
}   // namespace

bool titleBarIsReachable (juce::Rectangle<int> titleBar, const juce::Array<juce::Rectangle<int>>& screens,
                          juce::Point<int> minimumVisible)
{
    for (const auto& screen : screens)
    {
        const auto width = overlap (titleBar.getX(), titleBar.getWidth(), screen.getX(), screen.getWidth());
        const auto height = overlap (titleBar.getY(), titleBar.getHeight(), screen.getY(), screen.getHeight());
        if (width >= minimumVisible.x && height >= minimumVisible.y)
            return true;
    }
    return false;
}
}   // namespace corvanel

#include "standalone/WindowPlacement.h"

namespace corvanel
{
bool titleBarIsReachable (juce::Rectangle<int> titleBar, const juce::Array<juce::Rectangle<int>>& screens,
                          juce::Point<int> minimumVisible)
{
    for (const auto& screen : screens)
    {
        const auto visible = titleBar.getIntersection (screen);
        if (visible.getWidth() >= minimumVisible.x && visible.getHeight() >= minimumVisible.y)
            return true;
    }
    return false;
}
}   // namespace corvanel

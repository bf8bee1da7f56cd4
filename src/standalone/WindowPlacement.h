#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvanel
{
// Whether a window whose title bar covers titleBar can still be taken and moved:
// at least minimumVisible of it (width and height) lies on one of the screens'
// areas. A stored position that fails this (a screen that went away, a window
// pushed almost off the edge, a position near the integer limit) is not restored.
bool titleBarIsReachable (juce::Rectangle<int> titleBar, const juce::Array<juce::Rectangle<int>>& screens,
                          juce::Point<int> minimumVisible = { 100, 20 });
}   // namespace corvanel

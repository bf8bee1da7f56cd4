#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where a row of centred captions shows whole and apart. Each caption comes
// with the bounds its column gives it and the width of its text; a caption
// whose text is wider than its bounds is widened about its centre, and where
// two neighbouring texts would come closer than the gap, the captions move
// apart as little as they can (by least squares, each keeping its order).
// Captions that need neither keep their bounds. A row whose texts cannot all
// fit the width keeps every caption's bounds: there is no room to spread into.
struct CaptionLine
{
    juce::Rectangle<int> bounds;
    float textWidth = 0.0f;
};

std::vector<juce::Rectangle<int>> spreadCaptions (const std::vector<CaptionLine>& captions, int rowWidth, float gap);

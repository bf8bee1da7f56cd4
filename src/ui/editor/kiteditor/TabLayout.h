#pragma once

#include "model/Kit.h"

#include <juce_graphics/juce_graphics.h>

// What the kit editor's tabs lay out alike: the hues of their section headings,
// the room a heading keeps for its "Global Mode" switch, and a section's inset.
namespace tablayout
{
constexpr int filterHue = 11;
constexpr int ampHue = 13;
constexpr int modulationHue = 12;

// The heading room a "Global Mode" switch takes.
constexpr int switchRoom = 97;

// The effects block is addressed as the track after the last one.
constexpr int effectsTrack = Vantu::Kit::numTracks;

// A section's rectangle: 2 pixels in on every side, never below zero.
inline juce::Rectangle<int> sectionBounds (juce::Rectangle<int> r)
{
    return { r.getX() + 2, r.getY() + 2, juce::jmax (0, r.getWidth() - 4), juce::jmax (0, r.getHeight() - 4) };
}
}   // namespace tablayout

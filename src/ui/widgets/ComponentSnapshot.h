#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Renders a component (with its children) at targetWidth pixels wide, the height
// scaled alike, and saves it as "<name>.png" in the user's documents folder; when
// that name is taken, as "<name>(2).png", "<name>(3).png" and so on. Message
// thread. Returns the file written, or juce::File() when nothing was saved (the
// reason is logged): a component without size, a bad width, or a write error (a
// full disk), which leaves no file.
juce::File saveComponentSnapshot (juce::Component& component, juce::String name, float targetWidth);

// Writes the image as a new PNG file (never over anything at its name), whole or not
// at all: false, with problem saying why (a full disk), leaves no file.
bool writePngFile (const juce::Image& image, const juce::File& file, juce::String& problem);

// The picture's pixel area for a component of the given size drawn at scale: the
// smallest integer rectangle holding the scaled bounds, where an edge within
// 1/1000 pixel of an integer counts as that integer (single-precision scaling
// lands a hair above it, which would add a pixel column).
juce::Rectangle<int> snapshotImageArea (int width, int height, float scale);

// Whether the key is keyCode with exactly Ctrl and Shift held, as the keys that save snapshots are.
bool isCtrlShiftKey (const juce::KeyPress& key, int keyCode);

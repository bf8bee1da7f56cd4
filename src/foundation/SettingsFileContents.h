#pragma once

#include <juce_core/juce_core.h>

// The values of a settings file (the framework's property-file formats) as a
// copy of their own: what a load hands over and what a save writes. The copy
// is read and written without any lock of the caller's objects held.
struct SettingsFileContents
{
    juce::StringPairArray values { false };   // key names are case-sensitive
    bool readable = true;                     // false: the file exists but is no settings file
    juce::String problem;                     // why it was not read, when readable is false

    // The framework loads a settings file in time that grows with the square of its
    // entries (50,000 took over a minute). A file larger than this, or holding more
    // entries, is refused before it is parsed; the program's own file holds a few dozen.
    static constexpr juce::int64 maxFileBytes = 256 * 1024;
    static constexpr int maxEntries = 2000;

    // A missing file gives no values and counts as readable; one over the limits above
    // is not readable.
    static SettingsFileContents read (const juce::File& file);

    // Replaces the file in one step (a temporary beside it, then a rename) in the
    // framework's XML format, creating its folder; false when it cannot be written.
    static bool write (const juce::File& file, const juce::StringPairArray& values);
};

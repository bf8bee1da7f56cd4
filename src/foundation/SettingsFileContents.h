#pragma once

#include <juce_core/juce_core.h>

// The values of a settings file (the framework's property-file formats) as a
// copy of their own: what a load hands over and what a save writes. The copy
// is read and written without any lock of the caller's objects held.
struct SettingsFileContents
{
    juce::StringPairArray values { false };   // key names are case-sensitive
    bool readable = true;                     // false: the file exists but is no settings file

    // A missing file gives no values and counts as readable.
    static SettingsFileContents read (const juce::File& file);

    // Replaces the file in one step (a temporary beside it, then a rename) in the
    // framework's XML format, creating its folder; false when it cannot be written.
    static bool write (const juce::File& file, const juce::StringPairArray& values);
};

#pragma once

#include <juce_core/juce_core.h>

// The values of a settings file (the framework's property-file formats) as a
// copy of their own: what a load hands over and what a save writes. The copy
// is read and written without any lock of the caller's objects held.
struct SettingsFileContents
{
    juce::StringPairArray values { false };   // key names are case-sensitive
    bool readable = true;                     // false: the file exists but is no settings file
    bool refused = false;                     // not read at all: not a regular file, or over the limits
    juce::String problem;                     // why it was not read, when readable is false

    // The framework loads a settings file in time that grows with the square of its
    // entries (50,000 took over a minute). A file larger than the reader's limit, or
    // holding more entries than this, is refused before it is parsed; the program's
    // own files hold a few dozen. Global.settings may be this large:
    static constexpr juce::int64 maxFileBytes = 256 * 1024;
    static constexpr int maxEntries = 2000;

    // Reads the file through one descriptor opened without blocking. A missing file
    // gives no values and counts as readable; anything but a regular file (a folder,
    // a FIFO, a device), and a file over the limits, is refused unread; at most
    // maxBytes + 1 bytes are ever read.
    static SettingsFileContents read (const juce::File& file, juce::int64 maxBytes = maxFileBytes);

    // Replaces the file in one step (a temporary beside it, then a rename over it, so
    // that a reader sees the old file or the new one, never part of one) in the
    // framework's XML format, creating its folder; false when it cannot be written.
    static bool write (const juce::File& file, const juce::StringPairArray& values);

    // Where an unreadable file is kept: "<name>.corrupt" beside it.
    static juce::File keptCopyOf (const juce::File& file);

    // Renames whatever stands at the file's place (a file, a link, a FIFO, a folder)
    // to keptCopyOf (file), replacing an earlier copy; false when nothing could be moved.
    static bool moveAside (const juce::File& file);
};

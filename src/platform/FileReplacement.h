#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Replaces a file in one step: the new bytes are written whole as a temporary
// file beside it (WholeFileWrite), which a rename then puts in its place, so a
// reader sees the old file or the new one, never part of one, and a save that
// cannot complete replaces nothing.
//
// The temporary is "<name>.saving-<16 hex digits>" (for "Global.settings",
// "Global.settings.saving-0123456789abcdef"). Its writer holds a flock on it
// from the moment it is made, before its first byte, until the rename, so a
// process killed meanwhile leaves an unlocked file that removeLeftovers() takes
// away the next time it is called, and one still being written is never taken.
//
// Any thread.
struct FileReplacement
{
    // Runs once the new file is written whole, before it takes the file's place;
    // false (with problem set) replaces nothing.
    using BeforeReplacing = std::function<bool (juce::String& problem)>;

    // false, with problem set, when the file was not replaced; no temporary is then left.
    static bool replace (const juce::File& file, const void* data, std::size_t size, juce::String& problem,
                         const BeforeReplacing& beforeReplacing = {});

    // Whether `name` is that of a temporary of a replacement of `file`: this
    // writer's, or the framework's that saved such files before it
    // ("<name without extension>_temp<1 to 8 hex digits><extension>", e.g.
    // "Global_temp1a2b3c4d.settings").
    static bool isTemporaryName (const juce::File& file, const juce::String& name);

    // Removes the temporaries of replacements of `file` that were never finished:
    // regular files of this user under a temporary's name that nobody holds
    // locked (it is tried without waiting). This writer's temporaries that hold
    // any bytes go at once; empty ones (their writer may not have locked them
    // yet), the framework's (which carry no lock) and any on a file system
    // without flock only once last written at least minimumAgeSeconds ago. The
    // files removed, and why others that qualified could not be.
    struct Leftovers
    {
        juce::Array<juce::File> removed;
        juce::StringArray problems;
    };
    static Leftovers removeLeftovers (const juce::File& file, int minimumAgeSeconds);
};

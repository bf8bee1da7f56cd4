#pragma once

#include "foundation/SettingsFileLimits.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

// The values of a settings file (the framework's property-file layouts) as a copy
// of their own: what a load hands over and what a save writes. A file is read
// once, into memory, and its bytes are parsed by the strict XML reader
// (PropertiesXml) or, in the framework's binary layouts, by a reader of their
// own; the framework's XML reader never sees them. The limits of what a file may
// hold (SettingsFileLimits) are the same for every reader and for the writer. The
// copy is read and written without any lock of the caller's objects held.
struct SettingsFileContents
{
    juce::StringPairArray values { false };   // key names are case-sensitive
    bool readable = true;                     // false: the file exists but was not read as settings
    juce::String problem;                     // why it was not read, when readable is false
    juce::StringArray dropped;                // entries of a readable file left out, each with why
    juce::StringArray changed;                // entries read with U+FFFD in place of what a settings file cannot hold

    // Whether what stands in the file's place must be kept aside before a save
    // replaces it: it was not read, or not read as it is.
    bool keepBeforeSaving() const { return ! readable || ! dropped.isEmpty() || ! changed.isEmpty(); }

    // The log lines that name what of a readable file was not read as it is (none
    // when all was): the entries left out, and the values read with U+FFFD;
    // `keptAside`: they say that the file is kept before it is next written.
    juce::StringArray notReadAsItIs (const juce::File& file, bool keptAside) const;

    // Reads the file through one descriptor opened without blocking. A missing file
    // gives no values and counts as readable; anything but a regular file (a folder,
    // a FIFO, a device), and a file over the limits, is not read, unparsed; at most
    // limits.maxFileBytes() + 1 bytes are ever read. A file with no settings to
    // read (no <PROPERTIES> element: another outer element, text before it, empty)
    // is not readable. One value that cannot be read costs that value alone, and
    // what a file holds beside its entries is left out too (each listed in dropped
    // or changed), never the file.
    static SettingsFileContents read (const juce::File& file, const SettingsFileLimits& limits = {});

    // What read() makes of a file's bytes.
    static SettingsFileContents parse (const void* data, std::size_t size, const SettingsFileLimits& limits = {});

    // The text write() writes: the framework's XML layout, <PROPERTIES> with one
    // <VALUE name= val=> per entry. A value that is an element in the very form the
    // framework's settings file hands over (shallow, no text) is written as that
    // element inside its VALUE, else as the val attribute; either way the
    // framework's own load and read() give back the same string. A character that
    // XML cannot hold is written as U+FFFD (alteredKeys); an entry whose name,
    // so altered, would take another entry's place is left out (leftOut).
    // `problem` is set, and nothing written, when the values are over the limits.
    struct Layout
    {
        std::string text;
        juce::String problem;
        juce::StringArray alteredKeys;   // names, as written, of values holding U+FFFD in place of what XML cannot hold
        juce::StringArray leftOut;       // names of the entries left out
    };
    static Layout layout (const juce::StringPairArray& values, const SettingsFileLimits& limits = {});

    // Replaces the file in one step (FileReplacement: a temporary beside it, written
    // whole with every write, the sync and the close checked, then a rename over it, so
    // that a reader sees the old file or the new one, never part of one), creating its
    // folder; false, with `problem` saying why, when it cannot be written (a full disk):
    // nothing is then replaced and no temporary is left. `keepWhatIsThere`, when given,
    // runs once the new file is written whole beside the old one and before it takes
    // its place: when it returns false (its problem set), nothing is replaced.
    using Keeping = std::function<bool (juce::String& problem)>;
    static bool write (const juce::File& file, const juce::StringPairArray& values,
                       const SettingsFileLimits& limits = {}, juce::String* problem = nullptr,
                       const Keeping& keepWhatIsThere = {});
};

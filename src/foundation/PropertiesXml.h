#pragma once

#include "foundation/SettingsEntries.h"
#include "foundation/SettingsFileLimits.h"

#include <juce_core/juce_core.h>

#include <cstddef>

// The framework's XML layout of a settings file, read at least as far as the
// framework's own load reads it: each <VALUE> with a name in <PROPERTIES> is an
// entry, whose value is its first child (an element as its one-line text, or text
// as the framework writes it) or else its val attribute. The document is split once
// into the parts of <PROPERTIES> (PropertiesEntrySplit), and each <VALUE> is read on
// its own by the strict reader, so one it refuses costs that entry alone; references
// to characters XML cannot hold become U+FFFD in each entry (CharacterReferenceRepair).
// Everything left out is named in `dropped`, by its name where it has one. A file is
// not read at all only when it has no <PROPERTIES> to read, or for the limits.
//
// Any thread.
struct PropertiesXml
{
    enum class Outcome
    {
        read,
        notSettings,   // not the layout of a settings file
        overLimits,
    };

    struct Read
    {
        Outcome outcome = Outcome::read;
        juce::String problem;        // why it was not read
        SettingsEntries entries;     // what was read
        juce::StringArray dropped;   // what was left out: "\"name\" (line 12: why)"
    };

    static Read read (const char* data, std::size_t size, const SettingsFileLimits& limits);
};

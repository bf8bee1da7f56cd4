#pragma once

#include "foundation/SettingsEntries.h"
#include "foundation/SettingsFileLimits.h"

#include <juce_core/juce_core.h>

#include <cstddef>

// The framework's XML layout of a settings file, read as the framework's load
// takes it: the outer element is <PROPERTIES>; each of its <VALUE> elements with a
// name is an entry, whose value is its first child (an element as its one-line
// text, or text as the framework writes it) or else its val attribute; everything
// else is read past.
//
// One value that the strict reader cannot take costs that value alone: references
// to characters XML cannot hold become U+FFFD before the reader sees the bytes
// (CharacterReferenceRepair), and an entry that still cannot be read (an element
// name the framework allowed, such as <3/>, a repeated attribute, a stray byte, a
// quote left open) is left out whole, from its '<' to its end as the structure of
// the document gives it (whatever lines it takes, with what it holds nested), and
// the rest is read on from there. What stands in a comment, a CDATA section or
// inside an entry is never read as an entry of its own. A document whose outer
// structure cannot be read (no <PROPERTIES>, something wrong between the entries,
// an unclosed comment, cut short) is not read at all. A file is read in one pass;
// one that holds what the strict reader cannot take is split into its entries by
// one lexical pass and read on after each entry left out, so that, whatever it
// holds, each byte is read a bounded number of times.
//
// Any thread.
struct PropertiesXml
{
    enum class Outcome
    {
        read,
        notSettings,   // not the layout of a settings file, or cut short
        overLimits,
    };

    struct Read
    {
        Outcome outcome = Outcome::read;
        juce::String problem;        // why it was not read
        SettingsEntries entries;     // what was read
        juce::StringArray dropped;   // the entries left out: "\"name\" (line 12: why)"
    };

    static Read read (const char* data, std::size_t size, const SettingsFileLimits& limits);
};

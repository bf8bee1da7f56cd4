#pragma once

#include "foundation/SettingsEntries.h"
#include "foundation/SettingsFileLimits.h"

#include <juce_core/juce_core.h>

#include <cstddef>

// The framework's XML layout of a settings file, read at least as far as the
// framework's own load reads it: the outer element is <PROPERTIES>; each of its
// <VALUE> elements with a name is an entry, whose value is its first child (an
// element as its one-line text, or text as the framework writes it) or else its
// val attribute. A byte-order mark, UTF-16 with one, white space, comments,
// processing instructions and declarations (never expanded, nothing loaded from
// outside the file) before, between and after the elements are read past.
//
// The document is split once into the parts of <PROPERTIES> (PropertiesEntrySplit,
// the one judge of where each ends), and each <VALUE> is read on its own by the
// strict reader: one it refuses costs that entry alone. References to characters
// XML cannot hold become U+FFFD in each entry as the reader is given it
// (CharacterReferenceRepair), so that only a CDATA section of that entry hides one
// from the repair, never what the split judged text or another part. Everything left
// out is named in `dropped`, by its name where its start tag gives one: an entry
// the strict reader refuses (an element name the framework allowed, such as <3/>,
// a repeated attribute, a stray byte, an entity, a quote left open), an element
// never closed, an element other than <VALUE>, an end tag that closes nothing,
// text beside the entries, what follows </PROPERTIES>, and the end of a file cut
// short (whose whole entries are read). A file is not read at all only when it has
// no <PROPERTIES> to read (none, another outer element, text or an unclosed part
// before it, UTF-16 or UTF-32 without a byte-order mark), or for the limits.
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

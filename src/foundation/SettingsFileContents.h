#pragma once

#include "foundation/XmlEscaping.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

// The values of a settings file (the framework's property-file layouts) as a copy
// of their own: what a load hands over and what a save writes. A file is read
// once, into memory, and its bytes are parsed by the strict XML reader
// (StrictXmlReader) or, in the framework's binary layouts, by a reader of their
// own; the framework's XML reader never sees them. The copy is read and written
// without any lock of the caller's objects held.
struct SettingsFileContents
{
    juce::StringPairArray values { false };   // key names are case-sensitive
    bool readable = true;                     // false: the file exists but was not read as settings
    juce::String problem;                     // why it was not read, when readable is false
    juce::StringArray dropped;                // entries of a readable file that could not be read, as named in the log

    // Whether what stands in the file's place must be kept aside before a save
    // replaces it: it was not read, or not read whole.
    bool keepBeforeSaving() const { return ! readable || ! dropped.isEmpty(); }

    // What a settings file may hold: its entries' names and values, counted in UTF-8
    // bytes (a value stored as an element counts as its text, see SingleLineXml), and
    // its entries. The program's own files hold a few dozen entries and a few kB;
    // Global.settings and a program's preferences may hold maxContentBytes. A file is
    // refused whole when it holds more; a save writes no more than it reads back.
    static constexpr juce::int64 maxContentBytes = 256 * 1024;
    static constexpr int maxEntries = 2000;
    // The reader holds an entry per open element: a file of open tags up to its size
    // limit would take gigabytes. Nothing the program writes nests more than a few levels.
    static constexpr int maxNesting = 100000;

    // The largest file a save writes of contents within the limits (each byte of a
    // name or value at most XmlEscaping::maxGrowth bytes in the file, and the layout
    // around each entry): the reader takes files up to this size.
    static constexpr juce::int64 entryLayoutBytes = 32;
    static constexpr juce::int64 documentLayoutBytes = 128;
    static constexpr juce::int64 fileBytesFor (juce::int64 contentBytes)
    {
        return (juce::int64) XmlEscaping::maxGrowth * contentBytes + maxEntries * entryLayoutBytes
            + documentLayoutBytes;
    }
    static constexpr juce::int64 maxFileBytes = (juce::int64) XmlEscaping::maxGrowth * maxContentBytes
        + maxEntries * entryLayoutBytes + documentLayoutBytes;

    // Reads the file through one descriptor opened without blocking. A missing file
    // gives no values and counts as readable; anything but a regular file (a folder,
    // a FIFO, a device), and a file over the limits, is refused unparsed; at most
    // fileBytesFor (maxContent) + 1 bytes are ever read. A file that is no settings
    // file (not well-formed UTF-8 XML, another outer element, a document type, cut
    // short, empty) is not readable. What one value holds never refuses a file.
    static SettingsFileContents read (const juce::File& file, juce::int64 maxContent = maxContentBytes);

    // What read() makes of a file's bytes.
    static SettingsFileContents parse (const void* data, std::size_t size, juce::int64 maxContent = maxContentBytes);

    // The text write() writes: the framework's XML layout, <PROPERTIES> with one
    // <VALUE name= val=> per entry. A value that is an element in the very form the
    // framework's settings file hands over (shallow, no text) is written as that
    // element inside its VALUE, else as the val attribute; either way the
    // framework's own load and read() give back the same string. `problem` is set,
    // and nothing written, when the values are over the limits.
    struct Layout
    {
        std::string text;
        juce::String problem;
        juce::StringArray alteredKeys;   // values holding characters XML cannot hold (written as U+FFFD)
    };
    static Layout layout (const juce::StringPairArray& values, juce::int64 maxContent = maxContentBytes);

    // Replaces the file in one step (FileReplacement: a temporary beside it, written
    // whole with every write, the sync and the close checked, then a rename over it, so
    // that a reader sees the old file or the new one, never part of one), creating its
    // folder; false, with `problem` saying why, when it cannot be written (a full disk):
    // nothing is then replaced and no temporary is left. `keepWhatIsThere`, when given,
    // runs once the new file is written whole beside the old one and before it takes
    // its place: when it returns false (its problem set), nothing is replaced.
    using Keeping = std::function<bool (juce::String& problem)>;
    static bool write (const juce::File& file, const juce::StringPairArray& values,
                       juce::int64 maxContent = maxContentBytes, juce::String* problem = nullptr,
                       const Keeping& keepWhatIsThere = {});

    // Where refused and unreadable entries are kept beside the file: number 0 is
    // "<name>.corrupt", then "<name>.corrupt.1", "<name>.corrupt.2" and on.
    static juce::File keptCopyName (const juce::File& file, int number);
    static constexpr int maxKeptCopies = 10000;

    // Where an entry was kept: keptAs is juce::File() when it was not, and problem says why.
    struct Kept
    {
        juce::File keptAs;
        juce::String problem;

        bool wasKept() const { return keptAs != juce::File(); }
    };

    // Renames whatever stands at the file's place (a file, a link, a FIFO, a folder)
    // to the first kept name that nothing holds, so it is kept byte for byte. An
    // earlier copy of any kind is never replaced, and two processes never take the
    // same name.
    static Kept moveAside (const juce::File& file);

    // moveAside() for a file that was not read, but an empty regular file, which
    // holds nothing to keep, and nothing at all (removed since it was read): these
    // are left to be written over (keptAs and problem empty).
    static Kept keepUnread (const juce::File& file);
    static bool mayWriteOver (const Kept& kept) { return kept.wasKept() || kept.problem.isEmpty(); }
};

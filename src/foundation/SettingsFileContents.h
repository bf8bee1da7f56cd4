#pragma once

#include <juce_core/juce_core.h>

#include <memory>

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
    // holding more entries than this, is refused before its entries are taken; the program's
    // own files hold a few dozen. Global.settings may be this large:
    static constexpr juce::int64 maxFileBytes = 256 * 1024;
    static constexpr int maxEntries = 2000;

    // Reads the file through one descriptor opened without blocking. A missing file
    // gives no values and counts as readable; anything but a regular file (a folder,
    // a FIFO, a device), and a file over the limits, is refused unread; at most
    // maxBytes + 1 bytes are ever read. A file whose XML the framework's reader
    // must not be given (XmlNestingCheck: nested too deep, or markup the settings
    // never hold) is refused before it is parsed, and so is one holding a value
    // whose own XML fails that check at maxValueDepth (a save parses every value).
    static SettingsFileContents read (const juce::File& file, juce::int64 maxBytes = maxFileBytes);

    // What read() makes of a file's bytes.
    static SettingsFileContents parse (const void* data, std::size_t size, juce::int64 maxBytes = maxFileBytes);

    // Replaces the file in one step (a temporary beside it, then a rename over it, so
    // that a reader sees the old file or the new one, never part of one) in the
    // framework's XML format, creating its folder; false when it cannot be written.
    // A value is written as an element when it is XML that the check of read()
    // passes inside the file, else as text.
    static bool write (const juce::File& file, const juce::StringPairArray& values);

    // The document write() writes.
    static std::unique_ptr<juce::XmlElement> document (const juce::StringPairArray& values);

    // The deepest nesting of a value's own XML: inside <PROPERTIES> and its <VALUE>
    // it still passes the file's check (XmlNestingCheck::maxDepth).
    static constexpr int maxValueDepth = 30;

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
    // to the first kept name that nothing holds. An earlier copy of any kind is never
    // replaced, and two processes never take the same name.
    static Kept moveAside (const juce::File& file);

    // Copies a regular file of at most maxBytes to the first kept name that nothing
    // holds, in the same way.
    static Kept keepCopy (const juce::File& file, juce::int64 maxBytes = maxFileBytes);
};

#pragma once

#include <juce_core/juce_core.h>

// Reads a file that must be a regular file, never blocking and never reading
// more than asked: a FIFO, a device, a socket or a folder in its place is
// refused without being read (a FIFO is never opened, so a read cannot wait
// for a writer, and a device cannot feed it without end), and a regular file
// is read up to one byte past the limit, so a file over it is known to be one
// without reading it all. The file is examined again once open, so a file
// swapped for another kind between the look and the open is refused too.
//
// Any thread.
struct RegularFileRead
{
    enum class Outcome
    {
        read,         // bytes holds the whole file
        missing,      // nothing there (or a link to nothing)
        notRegular,   // problem says what is there instead
        tooLarge,     // more than maxBytes; bytes holds the first maxBytes + 1
        failed,       // could not be opened or read; problem says why
    };

    Outcome outcome = Outcome::missing;
    juce::MemoryBlock bytes;
    juce::int64 reportedSize = 0;   // the size the open file claimed (a regular file's)
    juce::String problem;

    static RegularFileRead of (const juce::File& file, juce::int64 maxBytes);
};

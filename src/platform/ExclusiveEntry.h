#pragma once

#include <juce_core/juce_core.h>

// Puts an entry under a name that nothing holds, never replacing what is there
// (a file, a folder, a link or a FIFO of that name): a rename that refuses an
// existing target. Two processes after the same name never both get it.
//
// Any thread.
struct ExclusiveEntry
{
    enum class Outcome
    {
        done,
        taken,    // something is there already; nothing changed
        failed,   // problem says why
    };

    struct Result
    {
        Outcome outcome = Outcome::failed;
        juce::String problem;
    };

    // Renames whatever is at `from` (the entry itself: a link is moved, not what
    // it points to; a FIFO is never opened) to `to`.
    static Result move (const juce::File& from, const juce::File& to);
};

#pragma once

#include <juce_core/juce_core.h>

// A new regular file written whole, or not at all: the file is made (never
// over anything that stands at its name), written, synced and closed, each step
// checked, and when any of them fails what was made is removed again. A full
// disk thus leaves no cut file that looks like a whole one.
//
// Any thread.
struct WholeFileWrite
{
    // Writes the bytes as `file`, which must not exist yet. false, with problem
    // set (e.g. "writing failed (No space left on device)"), when it was not
    // written whole; nothing of it is then left.
    //
    // With heldLock, the new file is locked (an exclusive flock) from the moment
    // it is made, and once it is written whole *heldLock is a descriptor of it
    // that keeps the lock until the caller closes it; on failure nothing is held.
    static bool create (const juce::File& file, const void* data, std::size_t size, juce::String& problem,
                        int* heldLock = nullptr);
};

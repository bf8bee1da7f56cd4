#pragma once

#include "model/IdentifierHash.h"

#include <juce_core/juce_core.h>

#include <mutex>
#include <unordered_map>

namespace Vantu
{
// Whether the values of a record that the device takes whole (a sound's setup,
// the kit's name) are the device's, and the user's edits held while they are
// not. Such a record carries fields nobody edited; sent while they are defaults
// or values of another time, it would overwrite the device's. So an edit is
// held until the record is read, then put back over the values read and sent
// with them.
//
// The record is awaiting the open (an open reads the whole model: its reads do
// not count one by one, only the open's end does), awaiting a read (a read of
// it after the open failed: the next read of it counts), or read. Thread-safe.
class RecordReadGate
{
public:
    struct HeldEdits
    {
        std::unordered_map<juce::Identifier, int, IdentifierHash> values;
        std::unordered_map<juce::Identifier, juce::String, IdentifierHash> texts;
        bool empty() const { return values.empty() && texts.empty(); }
    };

    // The edit of id (its value, or its text) is held when the record is not
    // read: true then, and the caller sends nothing; false when it is read.
    bool holdUnlessRead (const juce::Identifier& id, int value);
    bool holdUnlessRead (const juce::Identifier& id, const juce::String& text);
    // The same, keeping a value already held for id (the edit's own value, held
    // when it was made, rather than what a read has put in the model since).
    bool keepUnlessRead (const juce::Identifier& id, int value);

    // An open begins to read the whole model (or the device closed): the record
    // waits for the open to have read it.
    void awaitOpen();
    // A read of the record after the open failed for good: the next read of it
    // counts (a record still awaiting its open stays so).
    void awaitRead();

    // The open has read the whole model: the record is read. The edits held
    // come back, and are held no more.
    HeldEdits openRead();
    // A read of the record was applied: the record is read unless it awaits its
    // open. The edits held come back when this made it read.
    HeldEdits recordRead();

    bool isRead() const;

private:
    enum class State
    {
        awaitingOpen,
        awaitingRead,
        read
    };

    mutable std::mutex lock;
    State state = State::awaitingOpen;
    HeldEdits held;
};
}   // namespace Vantu

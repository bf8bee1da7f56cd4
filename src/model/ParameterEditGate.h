#pragma once

#include "model/IdentifierHash.h"
#include "model/RecordReadGate.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace Vantu
{
// Whether the single parameter writes of one data object (the rows of the
// device parameter table) may go to the device, and the user's edits of them
// that have not reached it.
//
// An edit belongs to the device the gate is for when it is made (its uid; 0
// for none) and reaches that device only, once an open of it has read the
// model: made while no device is open, or while the open device's model is not
// read, it waits, over a close and a reopen of that device. The open of
// another device, the device given up and the end drop the edits kept, and
// hand them back to be named. A queued write of a parameter with no edit kept
// (dropped, or on the device already) goes nowhere. Thread-safe.
class ParameterEditGate
{
public:
    enum class Outcome
    {
        sent,      // written
        failed,    // the write failed; the edit stays kept
        held,      // the model is not read: the edit waits for it
        notOwned   // no edit of the parameter is kept: nothing to send
    };

    // The editing thread: an edit of id was stored (its value; sentAlready: the
    // device has that value, which is then queued for nothing).
    void edited (const juce::Identifier& id, int value, bool sentAlready);

    // The transmit thread: a queued write of value to id. While the model is read
    // and an edit of id is kept, write() sends it and says whether it went out;
    // once the value sent is the edit's own, the edit is no longer kept. The
    // model stops being read only once a write under way has finished, so no
    // write follows the open of another device.
    template <typename Write>
    Outcome send (const juce::Identifier& id, int value, Write&& write)
    {
        const std::shared_lock<std::shared_mutex> sending (sendLock);
        if (const auto notNow = refusal (id))
            return *notNow;
        if (! write())
            return Outcome::failed;
        reached (id, value);
        return Outcome::sent;
    }

    // The transmit thread: the device has value for id (sent, or the last value
    // sent or received): an edit of that value is no longer kept.
    void reached (const juce::Identifier& id, int value);

    // An open of `device` begins to read the whole model: the writes wait for
    // the open to have read it. With another device than before, the edits kept
    // are dropped and come back (nullopt for the same device: nothing changes hands).
    std::optional<RecordReadGate::Edits> awaitOpen (std::uint64_t device);
    // The device closed: the writes wait for its next open; its edits are kept.
    void awaitReopen();
    // `device` was given up (the user chose another device, or none): its edits
    // are dropped and come back, and the writes wait for an open; an edit made
    // from now on belongs to no device. nullopt when the gate is for another device.
    std::optional<RecordReadGate::Edits> giveUp (std::uint64_t device);
    // Every edit kept is dropped and comes back.
    RecordReadGate::Edits dropAll();

    // The open has read the whole model: the writes go out. The edits kept come
    // back, to go out over the values read; they stay kept until they have.
    RecordReadGate::Edits openRead();

    bool isRead() const;

private:
    // Why a write of id may not go out now; nullopt when it may.
    std::optional<Outcome> refusal (const juce::Identifier& id) const;
    RecordReadGate::Edits keptEdits() const;   // under lock
    RecordReadGate::Edits takeEdits();         // under lock

    std::shared_mutex sendLock;   // taken before lock
    mutable std::mutex lock;
    bool read = false;
    std::uint64_t device = 0;
    std::unordered_map<juce::Identifier, int, IdentifierHash> kept;
};
}   // namespace Vantu

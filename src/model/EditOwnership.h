#pragma once

#include "model/IdentifierHash.h"
#include "model/ValueWord.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace Vantu
{
// Which device the edits kept by one gate belong to, and when they change
// hands. An edit belongs to the device the gate is for when it is made (its
// uid; 0 for none) and is kept for it over a close and a reopen of that
// device. The open of another device, the device given up and the end drop
// the edits kept and hand them back to be named. At an open, a close and a
// give-up the gate's writes stop until an open has read the model, and none of
// them happens while a write of the gate is under way: no write follows the
// open of another device. Thread-safe.
class EditOwnership
{
public:
    // Edits that have not reached the device, and the device they were made on.
    struct Edits
    {
        std::unordered_map<juce::Identifier, int, IdentifierHash> values;
        // The numbers of the parameter edits among values that carry one (ValueWord).
        std::unordered_map<juce::Identifier, ValueWord::Number, IdentifierHash> numbers;
        std::unordered_map<juce::Identifier, juce::String, IdentifierHash> texts;
        std::uint64_t device = 0;
        bool empty() const { return values.empty() && texts.empty(); }
    };

    virtual ~EditOwnership() = default;

    // An open of `device` begins to read the whole model. With another device
    // than before, the edits kept are dropped and come back (nullopt for the
    // same device: nothing changes hands).
    std::optional<Edits> awaitOpen (std::uint64_t device);
    // The device closed: its edits are kept for its next open.
    void awaitReopen();
    // `device` was given up (the user chose another device, or none): its edits
    // are dropped and come back, and an edit made from now on belongs to no
    // device. nullopt when the gate is for another device.
    std::optional<Edits> giveUp (std::uint64_t device);
    // The end: every edit kept is dropped and comes back.
    Edits dropAll();

protected:
    // Held while a write of the gate goes out: the hands do not change meanwhile.
    std::shared_lock<std::shared_mutex> writeUnderWay() { return std::shared_lock<std::shared_mutex> (sendLock); }
    // Held while the gate's state changes in a way no write may overlap.
    std::unique_lock<std::shared_mutex> noWriteUnderWay() { return std::unique_lock<std::shared_mutex> (sendLock); }

    // Called with no write under way and `lock` held. The gate waits for an
    // open to read the model.
    virtual void awaitingOpen() = 0;
    // Every edit kept, taken out of the gate (their device is filled in here).
    virtual Edits takeKept() = 0;

    std::uint64_t owner() const { return device; }   // under lock

    mutable std::mutex lock;   // taken after sendLock

private:
    Edits takeOwned();   // under lock

    std::shared_mutex sendLock;
    std::uint64_t device = 0;
};
}   // namespace Vantu

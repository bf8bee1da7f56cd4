#pragma once

#include "model/DroppedEdits.h"

#include <cstdint>
#include <vector>

class WriteRound;

namespace Vantu
{
class VantuDataObject;

// The data objects whose edits follow the device, walked in one place for each
// of its events, each event beginning one round of their writes (the objects
// share one sink, and so its round). The objects outlive this list. Any thread,
// one event at a time.
class EditOwners
{
public:
    EditOwners() = default;
    explicit EditOwners (std::vector<VantuDataObject*> objects);

    const std::vector<VantuDataObject*>& list() const { return objects; }

    // Each event on every object (VantuDataObject::editsAwaitOpen and the rest);
    // the edits dropped, gathered to be named in one line.
    DroppedEdits awaitOpen (std::uint64_t device) const;
    DroppedEdits awaitReopen() const;
    DroppedEdits read() const;
    DroppedEdits giveUp (std::uint64_t device) const;
    DroppedEdits dropAll() const;

private:
    WriteRound* rounds() const;

    std::vector<VantuDataObject*> objects;
};
}   // namespace Vantu

#pragma once

#include "model/DroppedEdits.h"

#include <cstdint>
#include <vector>

namespace Vantu
{
class VantuDataObject;

// The data objects whose edits follow the device, walked in one place for each
// of its events (VantuDataObject::editsAwaitOpen and the rest). The objects
// outlive this list. Any thread, as the objects' own events.
class EditOwners
{
public:
    EditOwners() = default;
    explicit EditOwners (std::vector<VantuDataObject*> objects);

    const std::vector<VantuDataObject*>& list() const { return objects; }

    // Each event on every object; the edits dropped, gathered to be named in one line.
    DroppedEdits awaitOpen (std::uint64_t device) const;
    void awaitReopen() const;
    void read() const;
    DroppedEdits giveUp (std::uint64_t device) const;
    DroppedEdits dropAll() const;

private:
    std::vector<VantuDataObject*> objects;
};
}   // namespace Vantu

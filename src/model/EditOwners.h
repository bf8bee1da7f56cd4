#pragma once

#include "engine/WriteRound.h"
#include "model/DroppedEdits.h"

#include <cstdint>
#include <vector>

namespace Vantu
{
class VantuDataObject;

// The data objects whose edits follow the device, walked in one place for each
// of its events, each event beginning one round of their writes (the objects
// share one sink, and so its round). A round is entered once every object has
// applied its event: a write made meanwhile belongs to the round before. The
// objects outlive this list. Any thread, one event at a time.
class EditOwners
{
public:
    EditOwners() = default;
    explicit EditOwners (std::vector<VantuDataObject*> objects);

    const std::vector<VantuDataObject*>& list() const { return objects; }

    // Each event on every object (MachineDataObject::opened and the rest); the
    // edits that never reach their device now, gathered to be named in one line.
    DroppedEdits awaitOpen (std::uint64_t device) const;
    DroppedEdits awaitReopen() const;
    void read() const;
    DroppedEdits giveUp (std::uint64_t device) const;
    // The program ends: no round is an open one from now on.
    void programEnds() const;
    // After the end: every edit that never went out.
    DroppedEdits dropAll() const;

private:
    WriteRound* rounds() const;
    // The round `stamp` begins: `event` on every object, then the round entered.
    template <typename Event>
    DroppedEdits begin (WriteStamp stamp, Event&& event) const;

    std::vector<VantuDataObject*> objects;
};
}   // namespace Vantu

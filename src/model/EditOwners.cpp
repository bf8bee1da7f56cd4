#include "model/EditOwners.h"

#include "model/VantuDataObject.h"

namespace Vantu
{
namespace
{
    // The event on every object, the edits it drops gathered.
    template <typename Event>
    DroppedEdits gatherDropped (const std::vector<VantuDataObject*>& objects, Event&& event)
    {
        DroppedEdits dropped;
        for (auto* object : objects)
            event (*object, dropped);
        return dropped;
    }
}   // namespace

EditOwners::EditOwners (std::vector<VantuDataObject*> objectsToWalk) : objects (std::move (objectsToWalk))
{
}

WriteRound* EditOwners::rounds() const
{
    return objects.empty() ? nullptr : &objects.front()->writeRound();
}

DroppedEdits EditOwners::awaitOpen (std::uint64_t device) const
{
    if (objects.empty())
        return {};
    const auto round = rounds()->opened (device);
    return gatherDropped (objects, [round] (VantuDataObject& o, DroppedEdits& d) { o.editsAwaitOpen (round, d); });
}

DroppedEdits EditOwners::awaitReopen() const
{
    if (objects.empty())
        return {};
    const auto round = rounds()->closed();
    return gatherDropped (objects, [round] (VantuDataObject& o, DroppedEdits& d) { o.editsAwaitReopen (round, d); });
}

DroppedEdits EditOwners::read() const
{
    return gatherDropped (objects, [] (VantuDataObject& o, DroppedEdits& d) { o.editsRead (d); });
}

DroppedEdits EditOwners::giveUp (std::uint64_t device) const
{
    if (objects.empty())
        return {};
    const auto round = rounds()->givenUp (device);
    return gatherDropped (objects,
                          [device, round] (VantuDataObject& o, DroppedEdits& d) { o.editsGivenUp (device, round, d); });
}

DroppedEdits EditOwners::dropAll() const
{
    return gatherDropped (objects, [] (VantuDataObject& o, DroppedEdits& d) { o.dropUnsentEdits (d); });
}
}   // namespace Vantu

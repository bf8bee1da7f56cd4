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

DroppedEdits EditOwners::awaitOpen (std::uint64_t device) const
{
    return gatherDropped (objects, [device] (VantuDataObject& o, DroppedEdits& d) { o.editsAwaitOpen (device, d); });
}

void EditOwners::awaitReopen() const
{
    for (auto* object : objects)
        object->editsAwaitReopen();
}

void EditOwners::read() const
{
    for (auto* object : objects)
        object->editsRead();
}

DroppedEdits EditOwners::giveUp (std::uint64_t device) const
{
    return gatherDropped (objects, [device] (VantuDataObject& o, DroppedEdits& d) { o.editsGivenUp (device, d); });
}

DroppedEdits EditOwners::dropAll() const
{
    return gatherDropped (objects, [] (VantuDataObject& o, DroppedEdits& d) { o.dropUnsentEdits (d); });
}
}   // namespace Vantu

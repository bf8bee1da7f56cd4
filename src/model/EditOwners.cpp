/*
 * Carries one device event to a list of data objects and gathers the edits it drops. begin() is
 * the common path: the stamp comes from the first object's round, every object applies the event
 * with it, and only then is the round entered and the dropped edits named. Reading and the final
 * drop begin no round; they just walk the list.
 */
#include "model/EditOwners.h"

#include "model/VantuDataObject.h"

#include <utility>

namespace Vantu
{
EditOwners::EditOwners (std::vector<VantuDataObject*> objectsToWalk) : objects (std::move (objectsToWalk))
{
}

WriteRound* EditOwners::rounds() const
{
    // Null only for an empty list, which each caller of begin() tests for before asking for a
    // stamp.
    return objects.empty() ? nullptr : &objects.front()->writeRound();
}

template <typename Event>
DroppedEdits EditOwners::begin (WriteStamp stamp, Event&& event) const
{
    // Slot i holds what objects[i] gave back, so that each object names its own edits below.
    std::vector<std::vector<WriteRule::Named>> named;
    named.reserve (objects.size());
    for (auto* object : objects)
        named.push_back (event (*object, stamp));
    rounds()->enter (stamp);
    // Named once the round stands: naming asks the rounds for the devices.
    DroppedEdits dropped;
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->addNamed (dropped, named[i]);
    return dropped;
}

DroppedEdits EditOwners::awaitOpen (std::uint64_t device) const
{
    if (objects.empty())
        return {};
    return begin (rounds()->nextOpened (device), [] (VantuDataObject& o, WriteStamp s) { return o.opened (s); });
}

DroppedEdits EditOwners::awaitReopen() const
{
    if (objects.empty())
        return {};
    return begin (rounds()->nextClosed(), [] (VantuDataObject& o, WriteStamp s) { return o.closed (s); });
}

void EditOwners::read() const
{
    for (auto* object : objects)
        object->modelRead();
}

DroppedEdits EditOwners::giveUp (std::uint64_t device) const
{
    if (objects.empty())
        return {};
    return begin (rounds()->nextGivenUp (device), [] (VantuDataObject& o, WriteStamp s) { return o.givenUp (s); });
}

void EditOwners::programEnds() const
{
    if (! objects.empty())
        begin (rounds()->nextEnded(), [] (VantuDataObject& o, WriteStamp s) { return o.closed (s); });
}

DroppedEdits EditOwners::dropAll() const
{
    DroppedEdits dropped;
    for (auto* object : objects)
        object->addNamed (dropped, object->dropAll());
    return dropped;
}
}   // namespace Vantu

/*
 * Plays a device's open, close, read and give-up events to a fixed list of data objects through
 * one Vantu::EditOwners. Events that can drop edits pass their result through named(), which logs
 * it with a reason and hands it back. openedAndRead() runs the open before the read and discards
 * what the open dropped.
 */
#include "support/DeviceEvents.h"

#include "model/Kit.h"
#include "model/VantuDataObject.h"

namespace fhtest
{
DeviceEvents::DeviceEvents (std::vector<Vantu::VantuDataObject*> objects) : owners (std::move (objects))
{
}

DeviceEvents::DeviceEvents (Vantu::Kit& kit, std::vector<Vantu::VantuDataObject*> more)
    : owners ([&] {
          auto objects = kit.editOwners().list();
          objects.insert (objects.end(), more.begin(), more.end());
          return Vantu::EditOwners (std::move (objects));
      }())
{
}

Vantu::DroppedEdits DeviceEvents::named (Vantu::DroppedEdits dropped, const std::string& why) const
{
    dropped.log (why);
    return dropped;
}

std::uint64_t DeviceEvents::currentDevice() const
{
    const auto& objects = owners.list();
    // The first object answers for the list, since the objects share one sink; an empty list gives
    // 0.
    return objects.empty() ? 0 : objects.front()->writeRound().currentDevice();
}

Vantu::DroppedEdits DeviceEvents::opened (std::uint64_t device)
{
    return named (owners.awaitOpen (device), Vantu::DroppedEdits::becauseOpened (device));
}

Vantu::DroppedEdits DeviceEvents::closed()
{
    return named (owners.awaitReopen(), Vantu::DroppedEdits::becauseOpened (currentDevice()));
}

void DeviceEvents::read()
{
    owners.read();
}

Vantu::DroppedEdits DeviceEvents::givenUp (std::uint64_t device)
{
    return named (owners.giveUp (device), Vantu::DroppedEdits::becauseGivenUp (device));
}

void DeviceEvents::openedAndRead (std::uint64_t device)
{
    opened (device);
    read();
}
}   // namespace fhtest

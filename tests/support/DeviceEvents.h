#pragma once

// The device's events on data objects built without the device interface, driven
// as the device interface drives them (Vantu::VantuInterface): each event is one
// walk of Vantu::EditOwners over the objects, beginning its round of their
// writes, and the edits it drops are named in one log line with the reason the
// program gives. Any thread, one event at a time.
#include "model/DroppedEdits.h"
#include "model/EditOwners.h"

#include <cstdint>
#include <vector>

namespace Vantu
{
class Kit;
class VantuDataObject;
}   // namespace Vantu

namespace fhtest
{
class DeviceEvents
{
public:
    // The objects, which outlive this; they share one sink (and so its rounds).
    explicit DeviceEvents (std::vector<Vantu::VantuDataObject*> objects);
    // The kit with its effects block and its sounds, then `more` (the settings),
    // in the order the device interface walks them.
    explicit DeviceEvents (Vantu::Kit& kit, std::vector<Vantu::VantuDataObject*> more = {});

    // An open of `device` begins to read the model (the edits kept for another
    // device are dropped).
    Vantu::DroppedEdits opened (std::uint64_t device);
    // The device closed: its edits are kept for its next open.
    Vantu::DroppedEdits closed();
    // The open has read the model: the edits kept go out over the values read.
    void read();
    // The user gave `device` up: its edits are dropped.
    Vantu::DroppedEdits givenUp (std::uint64_t device);

    // An open of `device` that has read the model.
    void openedAndRead (std::uint64_t device);

private:
    Vantu::DroppedEdits named (Vantu::DroppedEdits dropped, const std::string& why) const;
    std::uint64_t currentDevice() const;

    Vantu::EditOwners owners;
};
}   // namespace fhtest

#pragma once

#include <cstdint>

namespace Vantu
{
// Told when an open of a device began to read the model and edits kept for
// another device, or made with no device open, were dropped for it (the log
// names them). Called on the thread that reports the open (the device client's
// job thread), after the drop; it must return quickly and not call back into
// the device model.
class DroppedEditsListener
{
public:
    virtual ~DroppedEditsListener() = default;
    virtual void editsDroppedAtOpen (std::uint64_t device) = 0;
};
}   // namespace Vantu

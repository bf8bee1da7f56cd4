/*
 * Changes which device the kept edits belong to. Each change first takes sendLock exclusively,
 * waiting out the writes that hold it shared, then the state lock, and only then touches the gate.
 * Edits that lose their device are returned to the caller.
 */
#include "model/EditOwnership.h"

namespace Vantu
{
std::optional<EditOwnership::Edits> EditOwnership::awaitOpen (std::uint64_t openedDevice)
{
    const auto sending = noWriteUnderWay();
    const std::lock_guard<std::mutex> sl (lock);
    awaitingOpen();
    if (openedDevice == device)
        return std::nullopt;
    // Must run before the new device is stored: takeOwned() labels the edits with the device they
    // were made for.
    auto dropped = takeOwned();
    device = openedDevice;
    return dropped;
}

void EditOwnership::awaitReopen()
{
    const auto sending = noWriteUnderWay();
    const std::lock_guard<std::mutex> sl (lock);
    awaitingOpen();
}

std::optional<EditOwnership::Edits> EditOwnership::giveUp (std::uint64_t givenUp)
{
    const auto sending = noWriteUnderWay();
    const std::lock_guard<std::mutex> sl (lock);
    if (givenUp != device)
        return std::nullopt;
    // What the model holds now is nobody's until an open has read it.
    awaitingOpen();
    auto dropped = takeOwned();
    device = 0;
    return dropped;
}

EditOwnership::Edits EditOwnership::dropAll()
{
    const auto sending = noWriteUnderWay();
    const std::lock_guard<std::mutex> sl (lock);
    return takeOwned();
}

EditOwnership::Edits EditOwnership::takeOwned()
{
    auto out = takeKept();
    out.device = device;
    return out;
}
}   // namespace Vantu

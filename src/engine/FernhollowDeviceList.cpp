/*
 * Keeps a table of supported devices by uid, replaced as a whole by each successful fetch over the
 * message connection. One mutex guards the table and the connection pointer, but it is not held
 * during the request, so lookups need not wait for the engine. Lookups hand out copies, and a
 * refresh may come between two of them.
 */
#include "engine/FernhollowDeviceList.h"

FernhollowDeviceList::FernhollowDeviceList (std::set<int> ids) : supportedProductIds (std::move (ids))
{
}

void FernhollowDeviceList::setMessageConnection (std::shared_ptr<RemoteIpcMessageConnectionIfc> connection)
{
    std::lock_guard lock (mutex);
    // The flag decides, not the pointer: even a null connection handed over first shuts out later
    // ones.
    if (connectionHandedOver.load())
        return;
    messageConnection = std::move (connection);
    connectionHandedOver = true;
}

bool FernhollowDeviceList::refresh()
{
    const bool fetched = fetchDeviceList();
    // Sent after the fetch has released the lock, and after a failed fetch too, so the message
    // alone does not prove that the table is new.
    sendChangeMessage (juce::String());
    return fetched;
}

bool FernhollowDeviceList::fetchDeviceList()
{
    std::shared_ptr<RemoteIpcMessageConnectionIfc> connection;
    {
        std::lock_guard lock (mutex);
        // The copied shared pointer keeps the connection alive through the request, which runs
        // without the lock.
        connection = messageConnection;
    }
    if (connection == nullptr)
        return false;

    std::vector<DeviceDescription> received;
    if (! connection->requestDeviceList (received))
        return false;

    std::lock_guard lock (mutex);
    // Cleared and refilled under one lock, so no reader sees a half-filled table. Devices missing
    // from the new list disappear, and if a uid comes twice the later supported entry stays.
    devices.clear();
    for (auto& d : received)
        if (supportedProductIds.count (d.productId) > 0)
            devices[d.uid] = std::move (d);
    return true;
}

// The order is that of the hash map, so callers must not rely on it.
std::vector<std::uint64_t> FernhollowDeviceList::getDeviceUids() const
{
    std::lock_guard lock (mutex);
    std::vector<std::uint64_t> uids;
    for (auto& [uid, d] : devices)
        uids.push_back (uid);
    return uids;
}

std::vector<std::uint64_t> FernhollowDeviceList::getIncompatibleDeviceUids() const
{
    std::lock_guard lock (mutex);
    std::vector<std::uint64_t> uids;
    // Any difference counts, newer versions included: 124 and 126 are both listed.
    for (auto& [uid, d] : devices)
        if (d.fernhollowProtocolVersion != kRequiredDeviceProtocolVersion)
            uids.push_back (uid);
    return uids;
}

std::optional<juce::String> FernhollowDeviceList::getDeviceName (std::uint64_t uid) const
{
    std::lock_guard lock (mutex);
    if (auto it = devices.find (uid); it != devices.end())
        return it->second.name;
    // Tells an unlisted device apart from one whose name is empty.
    return std::nullopt;
}

std::uint16_t FernhollowDeviceList::getNumberOfAudioClients (std::uint64_t uid) const
{
    std::lock_guard lock (mutex);
    auto it = devices.find (uid);
    // 0 can mean no clients or an unlisted device; hasDevice tells which.
    return it != devices.end() ? it->second.numberOfAudioClients : 0;
}

bool FernhollowDeviceList::hasDevice (std::uint64_t uid) const
{
    std::lock_guard lock (mutex);
    return devices.count (uid) > 0;
}

std::uint16_t FernhollowDeviceList::getProtocolVersion (std::uint64_t uid) const
{
    std::lock_guard lock (mutex);
    auto it = devices.find (uid);
    return it != devices.end() ? it->second.fernhollowProtocolVersion : 0;
}

std::int32_t FernhollowDeviceList::getProductId (std::uint64_t uid) const
{
    std::lock_guard lock (mutex);
    auto it = devices.find (uid);
    return it != devices.end() ? it->second.productId : 0;
}

std::vector<std::string> FernhollowDeviceList::getDeviceDescriptions() const
{
    std::lock_guard lock (mutex);
    std::vector<std::string> texts;
    for (auto& [uid, d] : devices)
        texts.push_back (describeDeviceInfo (d));
    return texts;
}

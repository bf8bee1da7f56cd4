/*
 * Hooks a project and its responder to a server, then undoes both links on destruction, since the
 * responder holds a raw project pointer and the connection handler captures this.
 */
#include "VirtualDevice.h"

namespace fhemu
{
VirtualDevice::VirtualDevice (AsyncDataServer& s, std::shared_ptr<VirtualProject> p)
    : server (s), project (p != nullptr ? std::move (p) : std::make_shared<VirtualProject>()), responder (s)
{
    responder.setProject (project.get());
    server.setConnectionHandler ([this] { responder.sendEngineReady(); });
}

VirtualDevice::~VirtualDevice()
{
    server.setConnectionHandler ({});
    responder.setProject (nullptr);
}

bool VirtualDevice::announce (const std::vector<DeviceNotification>& notifications)
{
    // An empty list returns false before sending.
    return ! notifications.empty() && responder.sendNotifications (notifications);
}
}   // namespace fhemu

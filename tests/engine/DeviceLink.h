#pragma once

// The program's asynchronous data worker on a device's data port, wired the way
// the remote device client wires it: frames go out on the socket, received bytes
// go to the worker's I/O processor. Used by the engine tests and the benchmarks.
#include "engine/AsyncIoProcessor.h"
#include "engine/EngineLimits.h"
#include "engine/FhAsyncDataWorker.h"
#include "engine/IpcConnectionAsyncData.h"
#include "engine/IpcSocket.h"
#include "foundation/ThreadStop.h"

#include <memory>
#include <vector>

namespace enginetest
{
// Hands what the connection receives to the worker's I/O processor, on the
// connection's reader thread.
struct FramesToWorker : public IpcConnectionAsyncData::Client
{
    explicit FramesToWorker (FhAsyncDataWorker& w) : worker (w) {}
    void asyncDataReceived (IpcConnectionAsyncData*, const std::vector<std::uint8_t>& payload) override
    {
        worker.getIoProcessor().handleReceivedData (payload.data(), static_cast<int> (payload.size()));
    }
    FhAsyncDataWorker& worker;
};

class DeviceLink
{
public:
    DeviceLink() : connection (std::make_unique<IpcSocket>()), worker (&connection.getSocket())
    {
        connection.setClient (&forwarder);
    }

    ~DeviceLink()
    {
        connection.stop();
        ThreadStop::stop (worker, 5000);
        ThreadStop::stop (worker.getIoProcessor(), 5000);
    }

    // The worker runs before the socket connects, as in the program: data that
    // arrives before the I/O processor's thread runs would be dropped, and an
    // engine may say it is ready as soon as the connection stands.
    bool connect (int port)
    {
        worker.getIoProcessor().startThread();
        worker.startThread();
        if (! connection.getSocket().connect (EngineLimits::engineHost, port))
            return false;
        connection.notifyConnectionResult (connection.getConnectResult());
        connection.startThread();
        return true;
    }

    IpcConnectionAsyncData connection;   // its socket is the worker's transport, as in the program
    FhAsyncDataWorker worker;

private:
    FramesToWorker forwarder { worker };
};
}   // namespace enginetest

/*
 * Joins an AsyncIoProcessor to the emulator's server through a real loopback socket, and supplies
 * the polling wait and the test bytes. Frames read by the connection's thread pass through the
 * forwarder into the processor, and takeReceived collects the finished transactions.
 */
#include "EngineLoopback.h"

#include "support/SanitizerBuild.h"

#include "foundation/ThreadStop.h"
#include "engine/EngineLimits.h"

#include <thread>

namespace enginetest
{
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + fhtest::stretchedForSanitizer (timeout);
    // The condition is tested before the deadline, so it is evaluated at least once even with a
    // time-out of zero.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (1ms);
    }
    return true;
}

Loopback::Loopback()
    : server (0), connection (std::make_unique<IpcSocket>()), processor (&connection.getSocket(), &arrivals)
{
    connection.setClient (&forwarder);
    connection.addListener (&connectionListener);
}

Loopback::~Loopback()
{
    connection.removeListener (&connectionListener);
    // The connection stops before the processor, so that its reader thread is not handing over
    // frames while the processor ends.
    connection.stop();
    ThreadStop::stop (processor, 5000);
}

bool Loopback::connect()
{
    if (! server.isListening())
        return false;
    if (! connection.getSocket().connect (EngineLimits::engineHost, server.port()))
        return false;
    connection.notifyConnectionResult (connection.getConnectResult());
    connection.startThread();
    return server.waitForConnection (10000ms);
}

std::vector<ReceivedTransaction> Loopback::takeReceived (std::size_t atLeast, std::chrono::milliseconds timeout)
{
    // The result is ignored: after a time-out the caller gets what has come so far. The list grows
    // over calls, so atLeast counts from the first transaction, not from this call.
    waitUntil (
        [&] {
            ReceivedTransaction t;
            while (processor.popReceivedTransaction (t))
                received.push_back (std::move (t));
            return received.size() >= atLeast;
        },
        timeout);
    return received;
}

std::vector<std::uint8_t> patternBytes (std::size_t length, std::uint8_t seed)
{
    std::vector<std::uint8_t> out (length);
    // With 251 the pattern does not line up with blocks of 256: for seed 0, byte 256 is 5 and not
    // 0, so swapped or repeated blocks show up.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<std::uint8_t> ((i + seed) % 251);
    return out;
}
}   // namespace enginetest

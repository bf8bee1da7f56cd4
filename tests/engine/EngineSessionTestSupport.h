/*
 * Gives session tests a message channel to an emulated engine, together with ways to watch it. A
 * test starts an engine with emulatorOnFreePort, passes the port it got to makeChannel and then
 * connects the channel itself. RecordingChannelListener keeps the channel's events for later
 * checks, and CountingTransport can be passed in to see how often the channel tries to connect.
 */
#pragma once

#include "engine/RemoteIpcMessageConnection.h"
#include "engine/CorvanelInterProcessConnection.h"
#include "engine/IpcSocketConnectionIfc.h"
#include "platform/Clock.h"

#include "EmulatorSession.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fhtest
{
// Records every call of the message channel's listener, with its thread's events in order.
class RecordingChannelListener : public RemoteIpcMessageConnectionIfc::Listener
{
public:
    void deviceAttached (std::uint64_t uid) override { add ("attached", uid); }
    void deviceDetached (std::uint64_t uid) override { add ("detached", uid); }
    void deviceDescriptionUpdated (std::uint64_t uid) override { add ("updated", uid); }
    void valueMessageReceived (std::uint32_t value) override { add ("value", value); }
    // The two outcomes are stored under different names, so count can tell them apart; events
    // without a value of their own are stored with 0.
    void connectionStateChanged (bool ok) override { add (ok ? "protocol ok" : "protocol not ok", 0); }
    void disconnected() override { add ("disconnected", 0); }

    int count (const std::string& what) const
    {
        std::lock_guard lock (mutex);
        int n = 0;
        for (auto& e : events)
            n += e.first == what ? 1 : 0;
        return n;
    }

    // Returns a copy made under the lock, so a test can walk through it while further events are
    // being added.
    std::vector<std::pair<std::string, std::uint64_t>> all() const
    {
        std::lock_guard lock (mutex);
        return events;
    }

private:
    void add (const std::string& what, std::uint64_t value)
    {
        std::lock_guard lock (mutex);
        events.emplace_back (what, value);
    }

    mutable std::mutex mutex;
    std::vector<std::pair<std::string, std::uint64_t>> events;
};

inline fhemu::EmulatorSession::Settings emulatorOnFreePort()
{
    fhemu::EmulatorSession::Settings settings;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. The
    // real port is known only after the engine has started.
    settings.messagePort = 0;
    return settings;
}

// The program's transport of the message channel, counting the channel's attempts to connect.
class CountingTransport final : public IpcSocketConnectionIfc
{
public:
    int attempts() const { return connectAttempts.load(); }

    void setClient (Client* client) override { transport.setClient (client); }
    bool sendMessage (const juce::MemoryBlock& message) override { return transport.sendMessage (message); }
    bool connectToSocket (const std::string& host, int port, int timeoutMs) override
    {
        // Counted before the call, so attempts that fail or are still waiting are included.
        ++connectAttempts;
        return transport.connectToSocket (host, port, timeoutMs);
    }
    void disconnect() override { transport.disconnect(); }
    void closeFromReaderThread() override { transport.closeFromReaderThread(); }

private:
    CorvanelInterProcessConnection transport;
    std::atomic<int> connectAttempts { 0 };
};

// responseClock: where the response time-out runs (the program's: the system's monotonic clock);
// transport: the channel's (null: the program's).
inline std::shared_ptr<RemoteIpcMessageConnection> makeChannel (
    int port, std::chrono::milliseconds responseTimeout = std::chrono::milliseconds (5000),
    std::chrono::milliseconds handshakeTimeout = std::chrono::milliseconds (5000),
    const Clock* responseClock = &Clock::system(), std::unique_ptr<IpcSocketConnectionIfc> transport = nullptr)
{
    // The clock is passed on as a pointer, so a test that supplies its own must keep it alive
    // longer than the channel. The channel is returned unconnected.
    RemoteIpcMessageConnection::Settings settings;
    settings.port = port;
    settings.responseTimeout = responseTimeout;
    settings.handshakeTimeout = handshakeTimeout;
    settings.responseClock = responseClock;
    // A null default stands for the program's transport, which is then created here for each
    // channel.
    if (transport == nullptr)
        transport = std::make_unique<CorvanelInterProcessConnection>();
    return std::make_shared<RemoteIpcMessageConnection> (std::move (transport), "127.0.0.1", 0, settings);
}
}   // namespace fhtest

/*
 * Plays the engine's side of a message channel on top of EmulatorFramedServer. New clients are
 * greeted on the accept thread; each payload they send is stored by handleFrame on that client's
 * reader thread and then, if it is a request with a responder, answered on the same connection.
 * responderMutex covers the responders and the counts of requests to ignore, receivedMutex the
 * stored payloads. The rest sends to all clients or counts and waits on what was stored.
 */
#include "EmulatorMessageChannel.h"

#include <chrono>

namespace fhemu
{
EmulatorMessageChannel::EmulatorMessageChannel()
{
    server.setConnectionHandler ([this] (const EmulatorFramedServer::ConnectionPtr& c, bool connected) {
        if (connected)
        {
            ++accepted;
            if (sendHandshake.load())
                c->sendFrame (makeHandshake (handshakeVersion.load()));
        }
    });
    server.setFrameHandler (
        [this] (const EmulatorFramedServer::ConnectionPtr& c, std::vector<std::uint8_t>& p) { handleFrame (c, p); });
}

EmulatorMessageChannel::~EmulatorMessageChannel()
{
    // server is declared first and so destroyed last; without this stop its reader threads could
    // still use mutexes that are already gone.
    stop();
}

bool EmulatorMessageChannel::start (int port)
{
    return server.start (port);
}

void EmulatorMessageChannel::stop()
{
    server.stop();
}

void EmulatorMessageChannel::setListResponder (ListResponder responder)
{
    // handleFrame runs the responder under this mutex, so once this returns the old one is no
    // longer running; a responder must not call this itself.
    std::lock_guard lock (responderMutex);
    listResponder = std::move (responder);
}

void EmulatorMessageChannel::setConnectionResponder (ConnectionResponder responder)
{
    std::lock_guard lock (responderMutex);
    connectionResponder = std::move (responder);
}

std::vector<std::uint8_t> EmulatorMessageChannel::makeHandshake (std::uint32_t version)
{
    std::vector<std::uint8_t> p;
    appendU32 (p, 1);
    appendU32 (p, version);
    return p;
}

std::vector<std::uint8_t> EmulatorMessageChannel::rawFrame (std::uint32_t declaredLength,
                                                            const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> bytes;
    appendU32 (bytes, kMagic);
    appendU32 (bytes, declaredLength);
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

void EmulatorMessageChannel::handleFrame (const EmulatorFramedServer::ConnectionPtr& connection,
                                          std::vector<std::uint8_t>& payload)
{
    {
        // Stored before any decision to answer, so ignored requests are still counted and waited
        // for.
        std::lock_guard lock (receivedMutex);
        receivedPayloads.push_back (payload);
    }
    receivedCondition.notify_all();

    if (! answerRequests.load())
        return;

    const auto type = readU32 (payload, 0);
    std::vector<std::uint8_t> answer;
    {
        std::lock_guard lock (responderMutex);
        // A type not seen before gets a count of 0 here and is answered. After a count of 2, two
        // requests pass unanswered and the third gets its reply.
        if (auto& unanswered = unansweredRequests[type]; unanswered > 0)
        {
            --unanswered;
            return;
        }
        // The uid follows the type and a second 32-bit word, the layout reportDevice writes; bytes
        // missing from a short payload read as zero.
        if (type == 4 && listResponder)
            answer = listResponder();
        else if (type == 7 && connectionResponder)
            answer = connectionResponder (readU64 (payload, 8), connection);
    }
    if (! answer.empty())
        connection->sendFrame (answer);
}

void EmulatorMessageChannel::leaveNextRequestsUnanswered (std::uint32_t type, int count)
{
    std::lock_guard lock (responderMutex);
    // Replaces what is left of an earlier count; 0 cancels it.
    unansweredRequests[type] = count;
}

void EmulatorMessageChannel::sendToAll (const std::vector<std::uint8_t>& payload)
{
    for (auto& c : server.connections())
        c->sendFrame (payload);
}

void EmulatorMessageChannel::sendRawToAll (const std::vector<std::uint8_t>& bytes)
{
    for (auto& c : server.connections())
        c->sendRaw (bytes.data(), bytes.size());
}

void EmulatorMessageChannel::reportDevice (std::uint32_t type, std::uint64_t uid)
{
    std::vector<std::uint8_t> p;
    appendU32 (p, type);
    appendU32 (p, 0);
    appendU64 (p, uid);
    sendToAll (p);
}

void EmulatorMessageChannel::dropClients()
{
    server.closeConnections();
}

int EmulatorMessageChannel::numConnectionsAccepted() const
{
    return accepted.load();
}

std::vector<std::vector<std::uint8_t>> EmulatorMessageChannel::received() const
{
    std::lock_guard lock (receivedMutex);
    return receivedPayloads;
}

int EmulatorMessageChannel::countReceived (std::uint32_t type) const
{
    std::lock_guard lock (receivedMutex);
    int n = 0;
    for (auto& p : receivedPayloads)
        n += readU32 (p, 0) == type ? 1 : 0;
    return n;
}

bool EmulatorMessageChannel::waitForReceived (std::uint32_t type, int count, int timeoutMs) const
{
    std::unique_lock lock (receivedMutex);
    // Counts the whole history, not just new arrivals: with two of the type stored, a count of 3
    // waits for one more. The counting is done here because countReceived would lock receivedMutex
    // again.
    return receivedCondition.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] {
        int n = 0;
        for (auto& p : receivedPayloads)
            n += readU32 (p, 0) == type ? 1 : 0;
        return n >= count;
    });
}
}   // namespace fhemu

/*
 * Runs the server end of a framed TCP connection on a thread of its own. That thread accepts one
 * client, reads its frames until an error or a disconnect, decodes and logs them, lets the handler
 * take up the finished transactions and then runs the replies. Other threads send, wait for a
 * change of state or hold the reader back. The stream, the handlers and the hold are shared under
 * stateLock, with stateChanged announcing changes, while stallLock keeps the writes of different
 * threads apart.
 */
#include "AsyncDataServer.h"
#include "EmuThreadName.h"

#include "EmuLog.h"

namespace fhemu
{
AsyncDataServer::AsyncDataServer (int port)
{
    start (port);
}

AsyncDataServer::~AsyncDataServer()
{
    stop();
}

bool AsyncDataServer::start (int port)
{
    // A stopped server can be started again, since stop() joins the thread and clears listening.
    if (listening || thread.joinable())
        return false;

    listening = listener.listen (port);
    if (! listening)
    {
        fhemu::log (LogLevel::error, "data channel: cannot listen on port " + std::to_string (port));
        return false;
    }
    fhemu::log (LogLevel::info, "data channel: listening on port " + std::to_string (listener.port()));
    // Must come before the thread starts: after an earlier stop() the flag is still true and
    // serve() would return at once.
    stopping = false;
    thread = std::thread ([this] {
        nameThisThread ("emu async");
        serve();
    });
    return true;
}

void AsyncDataServer::stop()
{
    {
        // Clearing the hold lets a reader waiting in waitWhileHeld() go on; otherwise the join
        // below would not return. Do not call stop() from a handler or a reply, as they run on the
        // thread that is joined here.
        std::lock_guard<std::mutex> l (stateLock);
        stopping = true;
        holding = false;
    }
    stateChanged.notify_all();
    listener.wake();
    // Ends a blocked read. If the reader publishes a new stream only after this call, stopping is
    // already set and readConnection() returns without reading.
    dropConnection();
    if (thread.joinable())
        thread.join();
    // Closed only after the join, because serve() uses the listener until it ends.
    listener.close();
    listening = false;
}

void AsyncDataServer::serve()
{
    while (! stopping)
    {
        auto accepted = listener.accept (50);
        if (accepted == nullptr)
            continue;

        // Shared, so that a sender that took the stream from currentStream() can finish with it
        // after this thread has let it go.
        std::shared_ptr<TcpStream> s (std::move (accepted));
        {
            std::lock_guard<std::mutex> l (stateLock);
            stream = s;
            ++this->accepted;
            // A transaction left incomplete by the last client must not be continued with this
            // one's bytes, and a stall applies to one connection only.
            decoder.reset();
            stalled = false;
        }
        stateChanged.notify_all();
        fhemu::log (LogLevel::info, "data channel: client connected");
        std::function<void()> onConnect;
        {
            // The handler is copied under the lock and called outside it. It may therefore send or
            // ask for the connection's state, which takes the same non-recursive lock.
            std::lock_guard<std::mutex> l (stateLock);
            onConnect = connectionHandler;
        }
        if (onConnect)
            onConnect();

        readConnection (s);

        {
            std::lock_guard<std::mutex> l (stateLock);
            if (stream == s)
                stream.reset();
        }
        s->shutdown();
        stateChanged.notify_all();
        fhemu::log (LogLevel::info, "data channel: client disconnected");
    }
}

void AsyncDataServer::readConnection (const std::shared_ptr<TcpStream>& s)
{
    while (! stopping)
    {
        std::uint8_t header[wire::frameHeaderSize];
        if (! s->receiveExactly (header, sizeof (header)))
            return;

        RecordedFrame frame;
        frame.magic = wire::getLe32 (header);
        frame.length = static_cast<std::int32_t> (wire::getLe32 (header + 4));

        if (frame.magic != wire::frameMagic)
        {
            // Without the right magic there is no telling where the next frame begins, so the
            // frame is logged and the connection ends.
            log.addErrors ({ "frame with wrong magic " + std::to_string (frame.magic) });
            log.addFrame (std::move (frame));
            return;
        }
        if (frame.length <= 0 || frame.length > maxFrameLength)
        {
            // A length of zero or less has no payload to skip, so reading goes on with the next
            // header. A length of exactly 16777216 is still accepted; one more ends the
            // connection.
            const bool tooLong = frame.length > maxFrameLength;
            log.addErrors ({ "frame with length " + std::to_string (frame.length) });
            log.addFrame (std::move (frame));
            if (tooLong)
                return;   // the stream can no longer be followed
            continue;
        }

        frame.payload.resize (static_cast<std::size_t> (frame.length));
        if (! s->receiveExactly (frame.payload.data(), frame.payload.size()))
            return;

        std::vector<RecordedTransaction> done;
        std::vector<std::string> errors;
        // The frame counter runs on across connections. The payload has to be decoded before the
        // frame is moved into the log.
        decoder.feedFrame (frame.payload, frameCounter++, done, errors);

        for (const auto& e : errors)
            fhemu::log (LogLevel::warn, "data channel: " + e);
        for (const auto& t : done)
            fhemu::log (LogLevel::debug,
                        "data channel: received " + t.header.describe() + " payload "
                            + std::to_string (t.payload.size()) + " bytes");

        log.addFrame (std::move (frame));
        log.addErrors (std::move (errors));

        // A frame that completes no transaction passes the hold. The handler is fetched after it,
        // so one set during the hold already serves these transactions.
        if (! done.empty())
            waitWhileHeld();
        TransactionHandler h;
        {
            std::lock_guard<std::mutex> l (stateLock);
            h = handler;
        }
        std::vector<Reply> replies;
        log.addTransactions (std::move (done), [&] (const RecordedTransaction& t) {
            if (h)
                replies.push_back (h (t));
        });
        // Run after the whole batch has been through the log and with stateLock free, so a reply
        // can use the send methods.
        for (auto& reply : replies)
            if (reply)
                reply();
    }
}

void AsyncDataServer::waitWhileHeld()
{
    std::unique_lock<std::mutex> l (stateLock);
    if (! holding)
        return;
    standingAtHold = true;
    // All waiters are woken because they share one condition variable for different conditions;
    // waking a single one could pick a thread that waits for something else.
    stateChanged.notify_all();
    stateChanged.wait (l, [&] { return ! holding; });
    standingAtHold = false;
}

void AsyncDataServer::holdTransactions()
{
    // Needs no notification, as nothing waits for a hold to begin. The reader notices it at its
    // next finished transaction.
    std::lock_guard<std::mutex> l (stateLock);
    holding = true;
}

void AsyncDataServer::releaseTransactions()
{
    {
        std::lock_guard<std::mutex> l (stateLock);
        holding = false;
    }
    stateChanged.notify_all();
}

bool AsyncDataServer::waitUntilHeld (std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> l (stateLock);
    return stateChanged.wait_for (l, timeout, [&] { return standingAtHold; });
}

std::shared_ptr<TcpStream> AsyncDataServer::currentStream() const
{
    std::lock_guard<std::mutex> l (stateLock);
    return stream;
}

bool AsyncDataServer::waitForConnection (std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> l (stateLock);
    // Tests the state and not the event, so it returns at once when a client is already connected.
    return stateChanged.wait_for (l, timeout, [&] { return stream != nullptr; });
}

bool AsyncDataServer::waitForDisconnect (std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> l (stateLock);
    return stateChanged.wait_for (l, timeout, [&] { return stream == nullptr; });
}

bool AsyncDataServer::isClientConnected() const
{
    return currentStream() != nullptr;
}

int AsyncDataServer::numConnectionsAccepted() const
{
    // Counts connections since construction, closed ones included; stop() and start() do not reset
    // it.
    std::lock_guard<std::mutex> l (stateLock);
    return accepted;
}

void AsyncDataServer::setTransactionHandler (TransactionHandler h)
{
    std::lock_guard<std::mutex> l (stateLock);
    handler = std::move (h);
}

void AsyncDataServer::setConnectionHandler (std::function<void()> h)
{
    std::lock_guard<std::mutex> l (stateLock);
    connectionHandler = std::move (h);
}

bool AsyncDataServer::sendRaw (const Bytes& bytes)
{
    return sendUnlessStalled (bytes, false);
}

bool AsyncDataServer::sendStalledFrame (std::int32_t declaredLength, std::size_t bytesSent)
{
    return sendUnlessStalled (wire::frame (Bytes (bytesSent, 0x5A), wire::frameMagic, declaredLength), true);
}

bool AsyncDataServer::sendUnlessStalled (const Bytes& bytes, bool stallAfter,
                                         const std::vector<std::size_t>& pieceSizes, std::chrono::milliseconds pause)
{
    auto s = currentStream();
    // The stall is checked and set under one lock with the whole write, pauses
    // included: no frame of another thread lands between the pieces of one or
    // follows a partial one on the wire.
    const std::lock_guard lock (stallLock);
    bool sent = s != nullptr && ! stalled.load();
    std::size_t pos = 0;
    for (auto size : pieceSizes)
    {
        // Ten bytes with sizes 3 and 4 go out as 3, 4 and a last write of 3. With sizes 6 and 8
        // the second is cut to 4 and no last write follows.
        const auto n = std::min (size, bytes.size() - pos);
        if (! sent || (n > 0 && ! s->sendAll (bytes.data() + pos, n)))
        {
            sent = false;
            break;
        }
        pos += n;
        std::this_thread::sleep_for (pause);
    }
    sent = sent && (pos >= bytes.size() || s->sendAll (bytes.data() + pos, bytes.size() - pos));
    // Set even when the write failed. Later sends then return false until serve() takes the next
    // connection.
    if (stallAfter)
        stalled = true;
    return sent;
}

bool AsyncDataServer::sendInPieces (const Bytes& bytes, const std::vector<std::size_t>& pieceSizes,
                                    std::chrono::milliseconds pause)
{
    return sendUnlessStalled (bytes, false, pieceSizes, pause);
}

bool AsyncDataServer::sendFrame (const Bytes& payload)
{
    return sendRaw (wire::frame (payload));
}

bool AsyncDataServer::sendTransaction (const OutgoingTransaction& transaction)
{
    // Each chunk takes the lock anew, so another thread's frame may go out between two of them.
    // After a failure the earlier chunks have already been sent.
    for (const auto& chunk : encodeChunks (transaction))
        if (! sendFrame (chunk))
            return false;
    return true;
}

bool AsyncDataServer::sendPacked (const std::vector<OutgoingTransaction>& transactions)
{
    Bytes payload;
    for (const auto& t : transactions)
        for (const auto& chunk : encodeChunks (t))
            payload.insert (payload.end(), chunk.begin(), chunk.end());
    return sendFrame (payload);
}

void AsyncDataServer::dropConnection()
{
    // Only shuts the socket down. The reader thread then fails its read and clears the stream, so
    // isClientConnected() can stay true for a moment; waitForDisconnect() waits for that.
    if (auto s = currentStream())
        s->shutdown();
}
}   // namespace fhemu

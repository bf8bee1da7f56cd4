/*
 * Keeps the engine's reads moving on one worker thread and routes what comes back. A read enters
 * newRequests from any thread, moves to inFlight on the worker, goes out once its deadline is due,
 * and leaves when it is answered, fails or is discarded. Each pass handles received transactions
 * first, then takes in new reads, then either sends or counts the wait for the engine's ready.
 * Answers find their read by the sequence number of its latest transmission, so a late answer to
 * an earlier one matches nothing. The two lists have a lock each, and neither is taken while the
 * other is held.
 */
#include "engine/FhAsyncDataWorker.h"

#include "engine/AsyncReadName.h"
#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"

#include <algorithm>

// In the initialiser list `transport` is the parameter, not the member: ioProcessor is declared
// before that member, so it is built while the member is still unset.
FhAsyncDataWorker::FhAsyncDataWorker (IpcAsyncOutputStream::AsyncInterface* transport)
    : juce::Thread ("FhAsyncDataWorker"), ioProcessor (transport, this), transport (transport)
{
}

FhAsyncDataWorker::~FhAsyncDataWorker()
{
    // The worker stops first because its loop pops from and sends through ioProcessor. Both stops
    // belong in this body: the members that run() uses are destroyed right after it.
    ThreadStop::stop (*this, 5000);
    ThreadStop::stop (ioProcessor, 5000);
    // The lists go with the members: every unanswered future reports a broken promise.
}

// Signed milliseconds, so that differences can be compared with the time-outs and noReadyWait, the
// smallest value, can stand for "no wait".
std::int64_t FhAsyncDataWorker::nowMs() const noexcept
{
    return static_cast<std::int64_t> (clock.load()->nowMs());
}

// The lock is released before the wake-up, so the woken worker does not run into it. The notify is
// required: with nothing pending the worker waits without a time limit.
void FhAsyncDataWorker::enqueue (std::shared_ptr<AbstractReadRequest> request)
{
    {
        const juce::ScopedLock sl (newRequestLock);
        newRequests.push_back (std::move (request));
    }
    notify();
}

// Null and repeated registrations are ignored, so a listener hears each notification once.
void FhAsyncDataWorker::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void FhAsyncDataWorker::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

// Without a transport the generation is 0, so a ready fed in directly still counts as heard on the
// current connection.
std::uint32_t FhAsyncDataWorker::currentConnection() const
{
    return transport != nullptr ? transport->connectionGeneration() : 0u;
}

bool FhAsyncDataWorker::isEngineReady() const
{
    // The generation is widened to 64 bits, so no 32-bit value can equal neverReady (-1). A ready
    // heard on generation 3 stops counting as soon as the transport reports 4.
    const auto ready = readyConnection.load();
    return ready != neverReady && ready == static_cast<std::int64_t> (currentConnection());
}

// Call with inFlightLock held for writing. The atomic copy lets other threads read the count
// without that lock.
void FhAsyncDataWorker::republishCount()
{
    pendingCount.store (static_cast<int> (inFlight.size()));
}

void FhAsyncDataWorker::discardRequests()
{
    // Declared ahead of the lock scopes so that the requests outlive both locks.
    std::deque<std::shared_ptr<AbstractReadRequest>> queued;
    std::vector<std::shared_ptr<AbstractReadRequest>> sent;
    {
        const juce::ScopedLock sl (newRequestLock);
        queued.swap (newRequests);
    }
    {
        const juce::ScopedWriteLock wl (inFlightLock);
        sent.swap (inFlight);
        // The reads asked for next are an open's: their one wait for the ready begins.
        readyWaitSince = nowMs();
        readyWaitsCounted = 0;
        // If the worker's last pass ended with reads pending, it sees the zero at the end of a
        // later pass and calls readsEndedHandler there.
        republishCount();
    }

    if (const auto count = queued.size() + sent.size(); count > 0)
        FH_LOG (spdlog::level::info, "Discarded {} outstanding read requests", count);
    // The requests go here, outside the locks: each waiting future reports a broken promise.
}

void FhAsyncDataWorker::run()
{
    while (! threadShouldExit())
    {
        ReceivedTransaction transaction;
        bool intakeEmptied = false;
        // The limit keeps a burst from holding up sends and time-outs. With 40 transactions
        // queued, one pass handles 32 and goes on without waiting; the next handles 8, finds the
        // queue empty and may wait.
        for (int i = 0; i < maxRequestsPerPass && ! threadShouldExit(); ++i)
        {
            if (! ioProcessor.popReceivedTransaction (transaction))
            {
                intakeEmptied = true;
                break;
            }
            // Answers are handled before anything is sent, so a read whose answer is already
            // queued within this pass's limit is not transmitted again.
            handleTransaction (transaction);
        }

        takeNewRequests();

        if (isEngineReady())
            sendDueRequests();
        else
            countWaitsForReady();

        // Compares the ends of two passes, so the handler is called once when the count goes from
        // some to none, not on every idle pass. While reads are pending the wait is only 10 ms,
        // because a deadline wakes nobody by itself.
        const bool pending = pendingCount.load() != 0;
        if (hadPending && ! pending && readsEndedHandler)
            readsEndedHandler();
        hadPending = pending;

        // A burst longer than one pass leaves transactions queued whose wake-ups
        // were already spent: the next pass takes them without waiting.
        if (intakeEmptied)
            wait (pendingCount.load() == 0 ? -1 : 10);
    }
}

// Moves the reads over one at a time, in the order they were asked for. newRequestLock is released
// before inFlightLock is taken, so there is no lock order to keep.
void FhAsyncDataWorker::takeNewRequests()
{
    for (;;)
    {
        std::shared_ptr<AbstractReadRequest> request;
        {
            const juce::ScopedLock sl (newRequestLock);
            if (newRequests.empty())
                break;
            request = std::move (newRequests.front());
            newRequests.pop_front();
        }
        // The wait for the ready is measured from here, not from the call to read.
        request->waitingSince = nowMs();
        const juce::ScopedWriteLock wl (inFlightLock);
        inFlight.push_back (std::move (request));
        republishCount();
    }
}

// Two counts run side by side: one per read, and one shared by all waiting reads. With 30 s
// time-outs and a wait starting at 0 s, the shared count reaches 4 at about 120 s. A read taken in
// at 100 s fails then too, although its own count is still 0. One taken in later fails in its
// first pass here, until a ready or a discard resets the shared count.
void FhAsyncDataWorker::countWaitsForReady()
{
    std::vector<std::shared_ptr<AbstractReadRequest>> failed;
    int counted = 0;
    bool waitRanOut = false;
    {
        const juce::ScopedWriteLock wl (inFlightLock);
        const auto now = nowMs();
        const auto timeout = responseTimeoutMs.load();
        // Without a discard since the engine was last ready, the wait begins with
        // the first read that waits unsent.
        if (readyWaitSince == noReadyWait)
            for (const auto& request : inFlight)
                if (request->deadline <= now)
                    readyWaitSince = std::min (readyWaitSince == noReadyWait ? now : readyWaitSince,
                                               request->waitingSince);
        // The start moves to now, not on by one time-out, so a long gap between passes counts as
        // one wait.
        if (readyWaitSince != noReadyWait && readyWaitsCounted < defaultMaxTries && now - readyWaitSince >= timeout)
        {
            readyWaitSince = now;
            ++readyWaitsCounted;
        }
        waitRanOut = readyWaitsCounted >= defaultMaxTries;

        for (auto it = inFlight.begin(); it != inFlight.end();)
        {
            auto& request = **it;
            // A transmission that still awaits its answer.
            if (request.deadline > now)
            {
                ++it;
                continue;
            }
            if (now - request.waitingSince >= timeout)
            {
                request.waitingSince = now;
                ++request.tries;
                ++counted;
            }
            if (request.tries < request.maxTries && ! waitRanOut)
            {
                ++it;
                continue;
            }
            // The pointer is moved out before the erase, which keeps the request alive for the
            // report below.
            failed.push_back (std::move (*it));
            it = inFlight.erase (it);
        }
        republishCount();
    }
    if (counted > 0)
        FH_LOG (spdlog::level::warn,
                "The engine has not said it is ready on the data connection: {} read(s) waited {} ms unsent, each "
                "counted as a transmission without answer",
                counted, responseTimeoutMs.load());
    if (waitRanOut && ! failed.empty())
        FH_LOG (spdlog::level::err,
                "No ready from the engine in {} waits of {} ms since the reads began to wait: {} read(s) waiting fail",
                defaultMaxTries, responseTimeoutMs.load(), failed.size());
    // Reported after inFlightLock is released, so the handler does not hold up a thread that is
    // discarding reads.
    reportFailed (failed);
}

// With 30 s time-outs, an unanswered read goes out at about 0, 30, 60 and 90 s and fails at 120 s,
// when it is due again with no tries left.
void FhAsyncDataWorker::sendDueRequests()
{
    std::vector<std::shared_ptr<AbstractReadRequest>> failed;
    {
        const juce::ScopedWriteLock wl (inFlightLock);
        const auto now = nowMs();
        // The engine is ready: a later wait for its ready is a wait of its own.
        readyWaitSince = noReadyWait;
        readyWaitsCounted = 0;

        for (auto it = inFlight.begin(); it != inFlight.end();)
        {
            auto& request = **it;
            if (request.deadline > now)
            {
                ++it;
                continue;
            }
            if (request.tries < request.maxTries)
            {
                sendRequest (request);
                // Three due reads therefore take three passes. A read that did not go out keeps
                // its place and is tried first next time.
                break;   // at most one per pass (sent or not)
            }
            FH_LOG (spdlog::level::warn, "Warning: Read request discarded (too many retries)");
            failed.push_back (std::move (*it));
            it = inFlight.erase (it);
        }
        republishCount();
    }
    reportFailed (failed);
}

void FhAsyncDataWorker::reportFailed (const std::vector<std::shared_ptr<AbstractReadRequest>>& failed) const
{
    for (const auto& request : failed)
    {
        // The number of tries also includes the waits counted by countWaitsForReady, during which
        // nothing was sent.
        FH_LOG (spdlog::level::err, "The read of {} (type={}) failed: no usable answer in {} transmissions",
                describeAsyncRead (request->dataType, request->index), request->dataType, request->tries);
        if (failedReadHandler)
            failedReadHandler (request->dataType, request->index);
    }
}

bool FhAsyncDataWorker::sendRequest (AbstractReadRequest& request)
{
    if (request.sequenceNumber != AbstractReadRequest::neverSent)
        FH_LOG (spdlog::level::debug, "Re-transmitting request! Previous SeqNr (which will now be killed) was: {} ",
                request.sequenceNumber);

    // Each attempt uses up a number, even one that does not go out. The request takes the new
    // number only after a successful send.
    const auto sequence = ioProcessor.takeSequenceNumber();
    std::uint64_t frame = 0;
    if (! ioProcessor.getChannel1().sendU32Pair (sequence, AsyncCommand::read, request.dataType,
                                                 static_cast<std::uint16_t> (request.index), request.argument.first,
                                                 request.argument.second, &frame))
    {
        // Its frame did not go out (the connection went, or refused it): no answer
        // can come, so it is no transmission and waits for no time-out. It stays
        // due and goes at the next pass the connection can carry it (the engine
        // has said it is ready on it).
        FH_LOG (spdlog::level::debug, "The read of {} did not go out; it is sent again",
                describeAsyncRead (request.dataType, request.index));
        return false;
    }
    // Only the latest transmission is answered: its frame places the answer.
    if (frame > 0)
        request.framesBefore = frame - 1;
    ioProcessor.notify();
    // Setting this after the send is early enough: answers are matched on this same thread, in a
    // later pass.
    request.sequenceNumber = sequence;
    request.deadline = nowMs() + responseTimeoutMs.load();
    // Should the connection go unanswered, its next wait for a ready begins then.
    request.waitingSince = request.deadline;
    ++request.tries;
    return true;
}

void FhAsyncDataWorker::handleTransaction (const ReceivedTransaction& transaction)
{
    const auto& header = transaction.header;

    // A new connection numbers its transactions afresh: no loss between two connections.
    if (const auto generation = transport != nullptr ? transport->connectionGeneration() : 0u;
        generation != sequenceGeneration)
    {
        sequenceGeneration = generation;
        // Zero means that no number has been seen yet, which turns off the gap check for the next
        // transaction.
        lastSequence = { 0, 0 };
    }

    if (header.channel == FhAsyncDataHeader::channelByte (0) || header.channel == FhAsyncDataHeader::channelByte (1))
    {
        // The channel test above keeps the index within the two entries: 0xE1 - 0xE0 gives 1.
        auto& last = lastSequence[static_cast<std::size_t> (header.channel - FhAsyncDataHeader::channelByteBase)];
        if (header.sequenceNumber != 0 && last != 0 && header.sequenceNumber != last + 1)
            FH_LOG (spdlog::level::warn, "Warning: async packet loss! SeqNr went from {} to {}", last,
                    header.sequenceNumber);
        // Stored even after a gap, so one loss is logged once: 7 then 9 warns, and a following 10
        // does not.
        last = header.sequenceNumber;
    }

    switch (header.command)
    {
        case AsyncCommand::engineReady: readyConnection.store (currentConnection()); break;
        case AsyncCommand::readData: handleReadData (transaction); break;
        case AsyncCommand::busy: completeRequest (header.replySequence, false, true); break;
        case AsyncCommand::refused:
            FH_LOG (spdlog::level::err, "Read NAK response! Failure on type={}", header.subType);
            // A refused read with tries left stays in flight and goes again at its deadline; one
            // without any fails now.
            completeRequest (header.replySequence, false, false);
            break;
        case AsyncCommand::parameterNotification: handleParameterNotification (transaction); break;
        default: FH_LOG (spdlog::level::err, "Unhandled Async CMD: {}", header.command); break;
    }
}

void FhAsyncDataWorker::handleReadData (const ReceivedTransaction& transaction)
{
    const auto& header = transaction.header;
    // This value marks a read that was never sent, so without the check such an answer would match
    // the first unsent one.
    if (header.replySequence == AbstractReadRequest::neverSent)
        return;

    std::shared_ptr<AbstractReadRequest> request;
    {
        const juce::ScopedReadLock rl (inFlightLock);
        for (const auto& r : inFlight)
            if (r != nullptr && r->sequenceNumber == header.replySequence)
            {
                // The copied pointer keeps the request alive once the lock is released, even if
                // another thread discards it.
                request = r;
                break;
            }
    }

    if (request == nullptr)
        return;   // the answer to a request that timed out

    // An answer that cannot be used leaves the read in flight: it is sent again
    // at its deadline, under a new sequence number.
    if (header.subType != request->dataType)
    {
        FH_LOG (spdlog::level::err, "Wrong data type in read response!");
        return;
    }

    if (transaction.undecodable)
    {
        // Never handed to the request: an empty payload would become a zeroed record.
        FH_LOG (spdlog::level::err, "Read answer of type={} could not be decompressed", header.subType);
        return;
    }

    if (request->place != nullptr)
    {
        // Written before handleResponse, because fulfilling the future lets its owner read the
        // place at once. If the payload is rejected, the next answer overwrites both values.
        request->place->framesBefore.store (request->framesBefore);
        request->place->ownValuesBefore.store (ownValues.load());
    }
    if (! request->handleResponse (transaction.payload.data(), static_cast<int> (transaction.payload.size())))
    {
        FH_LOG (spdlog::level::err, "Could not handle response data!");
        return;
    }

    // Looks the read up again by its number. If it was discarded in the meantime, nothing matches
    // and only a warning is logged.
    completeRequest (header.replySequence, true, false);
}

void FhAsyncDataWorker::handleParameterNotification (const ReceivedTransaction& transaction)
{
    // A shorter payload would be read past its end by fromWire. In a longer one, only the first 6
    // bytes are used.
    if (transaction.payload.size() < FhAsyncParamData::size)
    {
        FH_LOG (spdlog::level::err, "Dropped a parameter notification of {} bytes (type={})",
                transaction.payload.size(), transaction.header.subType);
        return;
    }

    auto data = std::make_shared<FhAsyncParamData> (FhAsyncParamData::fromWire (transaction.payload.data()));
    // Counted before the listeners are called, so during the first notification
    // ownValuesReceived() gives 1. The listeners all receive the same record object.
    ownValues.fetch_add (1);
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->asyncNotificationReceived (transaction.header.subType, transaction.header.argument,
                                                               data);
}

// On success the read is removed. Otherwise it fails if its tries are used up, even on a busy
// answer, or stays in flight to be sent again.
void FhAsyncDataWorker::completeRequest (std::uint32_t replySequence, bool success, bool busy)
{
    bool matched = false;
    std::vector<std::shared_ptr<AbstractReadRequest>> failed;
    {
        const juce::ScopedWriteLock wl (inFlightLock);
        for (auto it = inFlight.begin(); it != inFlight.end();)
        {
            if (*it == nullptr)
            {
                FH_LOG (spdlog::level::debug, "Empty request!");
                it = inFlight.erase (it);
                continue;
            }

            auto& request = **it;
            // Reads not yet sent share the neverSent number, so an answer carrying it must match
            // none of them.
            if (replySequence == AbstractReadRequest::neverSent || request.sequenceNumber != replySequence)
            {
                ++it;
                continue;
            }

            matched = true;
            if (success)
            {
                if (request.tries > 1)
                    FH_LOG (spdlog::level::warn,
                            "Read request successful, but after {} transmissions. Normal if device was busy!",
                            request.tries);
                it = inFlight.erase (it);
            }
            else if (request.tries >= request.maxTries)
            {
                failed.push_back (std::move (*it));
                it = inFlight.erase (it);
            }
            else
            {
                if (busy)
                {
                    // A busy answer does not use up a try: 1 of 4 becomes 1 of 5, which leaves
                    // four more transmissions. The deadline is also replaced by the busy delay,
                    // while a refusal keeps the old one.
                    ++request.maxTries;
                    request.deadline = nowMs() + busyDelayMs.load();
                }
                ++it;
            }
        }
        republishCount();
    }
    reportFailed (failed);

    if (! matched)
        FH_LOG (spdlog::level::warn, "Received alien read response! SeqNr={}.Probably from a timed out request!",
                replySequence);
}

#include "engine/AsyncIoProcessor.h"

#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <tuple>

namespace
{
constexpr std::size_t intakeReservation = 2048;
constexpr std::uint8_t realtimeSubType = 2;
constexpr std::uint8_t noteSubType = 3;
constexpr std::size_t parameterTransactionSize = FhAsyncDataHeader::size + FhAsyncParamData::size;   // 34
// A frame of parameter changes is never filled to the byte, so a stream emptied
// without a flush that sent it tells of a connection that ended (noteLostFrame).
static_assert (IpcAsyncOutputStream::capacity % parameterTransactionSize != 0);
constexpr std::size_t largestSingleTransaction = FhAsyncDataHeader::size + RealtimeControllerRecord::size;

// One whole transaction on channel 0 (a single chunk) into `wire`.
void buildChannel0Transaction (std::uint8_t* wire, std::uint32_t sequenceNumber, std::uint8_t command,
                               std::uint8_t subType, std::uint16_t argument, const std::uint8_t* payload,
                               std::size_t length)
{
    FhAsyncDataHeader header;
    header.channel = FhAsyncDataHeader::channelByte (0);
    header.sequenceNumber = sequenceNumber;
    header.command = command;
    header.subType = subType;
    header.argument = argument;
    header.totalLength = static_cast<std::uint32_t> (length);
    header.chunkLength = static_cast<std::uint16_t> (length);
    header.checksum = computeTransactionChecksum (payload, length);
    header.toWire (wire);
    std::copy (payload, payload + length, wire + FhAsyncDataHeader::size);
}
}   // namespace

AsyncIoProcessor::AsyncIoProcessor (IpcAsyncOutputStream::AsyncInterface* t, Listener* l)
    : juce::Thread ("AsyncIoProcessor"),
      transport (t),
      listener (l),
      stream0 (t),
      stream1 (t),
      channel0 (0, false, stream0),
      channel1 (1, true, stream1)
{
    intake.reserve (intakeReservation);
    collected.reserve (maxEntriesPerPass);
    framed.reserve (maxEntriesPerPass);
    sent.reserve (maxEntriesPerPass);
    sentFrames.reserve (maxEntriesPerPass);
    oneFrame.reserve (maxEntriesPerPass);
    connectionEnded.reserve (maxEntriesPerPass);
    endedInQueue.reserve (maxEntriesPerPass);
    notSent.reserve (maxEntriesPerPass);
    givenUpAtStop.reserve (maxEntriesPerPass);
    if (transport != nullptr)
        intakeGeneration = transport->connectionGeneration();
    // An open's round stands on the connection the transport carries when it opens.
    writeRound().setConnectionSource ([this] { return currentGeneration(); });

    auto callback = [this] (std::uint8_t channel, const FhAsyncDataHeader& header, const std::uint8_t* payload,
                            std::size_t length) { handleReceivedTransaction (channel, header, payload, length); };
    channel0.getReceiver().setCallback (callback);
    channel1.getReceiver().setCallback (callback);
    addListener (this);
}

AsyncIoProcessor::~AsyncIoProcessor()
{
    // The owner stops the thread first; this only makes sure.
    ThreadStop::stop (*this, 5000);
    removeListener (this);
}

void AsyncIoProcessor::exitSignalSent()
{
    wake.wakeAlways();
}

//==============================================================================
SinkAnswer AsyncIoProcessor::pushParameterChange (std::uint8_t dataType, int argument, const FhAsyncParamData& data,
                                                  WriteStamp round, std::uint64_t tag)
{
    // Only a write of the open round goes out, on the connection that open stands on.
    if (! round.isOpen() || ! writeRound().isCurrent (round))
        return SinkAnswer::roundEnded;
    auto entry = ParameterChangeEntry::of (dataType, argument, data);
    entry.round = round;
    entry.tag = tag;
    if (! automationQueue.push (entry))
        return SinkAnswer::noRoom;
    wake.wake();
    return SinkAnswer::sent;
}

bool AsyncIoProcessor::hasChangesToSend() const
{
    return isThreadRunning() && (automationQueue.size() > 0 || passWithChanges.load());
}

ParameterSink::RecordWritten AsyncIoProcessor::sendRecordWrite (std::uint8_t dataType, int argument,
                                                                const std::uint8_t* body, int length, WriteStamp round)
{
    if (! round.isOpen() || ! writeRound().isCurrent (round))
        return { SinkAnswer::roundEnded, 0 };
    // Placed as its last chunk's frame went out: a read's request that goes out on
    // the connection after it is placed after it, one that went before, before.
    std::uint64_t frame = 0;
    if (! channel1.send (takeSequenceNumber(), AsyncCommand::write, dataType, static_cast<std::uint16_t> (argument),
                         body, length, AsyncTransactionChannel::InRound { &writeRound(), round }, &frame))
        return { writeRound().isCurrent (round) ? SinkAnswer::failed : SinkAnswer::roundEnded, 0 };
    return { SinkAnswer::sent, frame };
}

void AsyncIoProcessor::pushRealtimeController (int track, std::uint16_t value, bool channelPressure, bool modWheel,
                                               bool pitchBend, bool breath)
{
    if (track < 0 || track >= RealtimeControllerRecord::numTracks)
        return;

    QueuedController queued;
    queued.generation = currentGeneration();
    auto& record = queued.record;
    const auto slot = RealtimeControllerRecord::slotWord (track);
    record.words[0] = static_cast<std::uint16_t> (1u << track);

    std::uint16_t kind = 0;
    if (channelPressure)
    {
        kind |= RealtimeControllerRecord::kindChannelPressure;
        record.words[slot + 1] = value;
    }
    if (modWheel)
    {
        kind |= RealtimeControllerRecord::kindModWheel;
        record.words[slot + 2] = value;
    }
    if (pitchBend)
    {
        kind |= RealtimeControllerRecord::kindPitchBend;
        record.words[slot + 3] = value;
    }
    if (breath)
    {
        kind |= RealtimeControllerRecord::kindBreath;
        record.words[slot + 4] = value;
    }
    if (kind == 0)
        return;

    record.words[slot] = kind;
    if (realtimeQueue.push (queued))
        wake.wake();
}

void AsyncIoProcessor::pushChannel16Note (unsigned int noteNumber)
{
    if (noteNumber >= 128)
        return;
    if (noteQueue.push (QueuedNote { static_cast<std::uint8_t> (noteNumber), currentGeneration() }))
        wake.wake();
}

//==============================================================================
void AsyncIoProcessor::run()
{
    // The system refuses a thread name longer than 15 characters (the framework's
    // attempt leaves the thread unnamed): its first 15, for profilers and tests.
    setCurrentThreadName (getThreadName().substring (0, 15));

    while (! threadShouldExit())
    {
        // Every queue gets its turn in each pass.
        const bool realtime = sendRealtimeRecord();
        const bool note = sendChannel16Note();
        const bool changes = sendParameterChanges();
        if (threadShouldExit())
            break;

        // Woken from a sleep, the new work goes out at once; otherwise (work was
        // sent, or was queued while the sleep was announced) the pass interval
        // lets further changes gather and merge.
        if (realtime || note || changes || ! wake.sleepUnless ([this] { return hasQueuedWork(); }))
            wait (passIntervalMs);
    }
}

std::vector<ParameterChangeEntry> AsyncIoProcessor::takeUnsentChanges()
{
    jassert (! isThreadRunning());
    auto unsent = std::move (givenUpAtStop);
    givenUpAtStop.clear();
    ParameterChangeEntry entry;
    while (takeChange (entry))
        unsent.push_back (entry);
    return unsent;
}

bool AsyncIoProcessor::hasQueuedWork() const
{
    return threadShouldExit() || heldOver.has_value() || automationQueue.size() > 0 || realtimeQueue.size() > 0
        || noteQueue.size() > 0;
}

AsyncIoProcessor::Written AsyncIoProcessor::writeTransaction (std::uint32_t generation, const WriteStamp* round,
                                                              const std::uint8_t* wire, std::size_t size)
{
    stream0.beginTransaction();
    noteLostFrame();
    const auto stands = [&] {
        return round != nullptr ? roundStands (*round, stream0.getGeneration()) : stream0.getGeneration() == generation;
    };
    if (! stands())
        return Written::stale;

    if (stream0.getFreeSpace() < size)
    {
        if (! (framed.empty() ? stream0.flush() : flushFramedChanges()))
        {
            noteLostFrame();
            return stands() ? Written::failed : Written::stale;
        }
    }

    // The transaction fits, so the stream can only flush after its last byte: on
    // a failure the transaction's own bytes are all that is removed.
    const auto mark = stream0.getNumBuffered();
    if (stream0.write (wire, size))
        return Written::yes;

    stream0.discardFrom (mark);
    return Written::failed;
}

void AsyncIoProcessor::noteLostFrame()
{
    // Only a connection that ended empties the stream without a flush that
    // sent it (a frame holds whole transactions and is never filled to the byte).
    if (framed.empty() || stream0.getNumBuffered() > 0)
        return;
    connectionEnded.insert (connectionEnded.end(), framed.begin(), framed.end());
    framed.clear();
}

AsyncIoProcessor::Written AsyncIoProcessor::sendWithRetries (std::uint32_t generation, std::uint8_t command,
                                                             std::uint8_t subType, const std::uint8_t* payload,
                                                             int length)
{
    std::array<std::uint8_t, largestSingleTransaction> wire {};
    const auto size = FhAsyncDataHeader::size + static_cast<std::size_t> (length);
    jassert (size <= wire.size());
    buildChannel0Transaction (wire.data(), takeSequenceNumber(), command, subType, 0, payload,
                              static_cast<std::size_t> (length));

    for (int attempt = 0; attempt < maxSendAttempts; ++attempt)
    {
        if (attempt > 0)
        {
            if (threadShouldExit())
                return Written::failed;
            wait (1);
        }
        const auto written = writeTransaction (generation, nullptr, wire.data(), size);
        if (written == Written::stale)
            return written;
        if (written == Written::failed)
            continue;
        if (stream0.flush())
            return Written::yes;
        if (stream0.getNumBuffered() == 0)
            return Written::stale;   // the stream threw the frame away: its connection ended
        stream0.clear();
    }
    return Written::failed;
}

bool AsyncIoProcessor::sendRealtimeRecord()
{
    QueuedController queued;
    if (! realtimeQueue.pop (queued))
        return false;

    std::array<std::uint8_t, RealtimeControllerRecord::size> payload {};
    queued.record.toWire (payload.data());

    const auto written = sendWithRetries (queued.generation, AsyncCommand::realtimeControllers, realtimeSubType,
                                          payload.data(), static_cast<int> (payload.size()));
    if (written == Written::stale)
        FH_LOG (spdlog::level::debug, "Dropped a realtime controller record queued for a connection that ended");
    else if (written == Written::failed && ! threadShouldExit())
        FH_LOG (spdlog::level::err, "Realtime controller queue flush failed!");
    return true;
}

bool AsyncIoProcessor::sendChannel16Note()
{
    QueuedNote note;
    if (! noteQueue.pop (note))
        return false;

    const auto written = sendWithRetries (note.generation, AsyncCommand::channel16Note, noteSubType, &note.number, 1);
    if (written == Written::stale)
        FH_LOG (spdlog::level::debug, "Dropped a channel 16 note queued for a connection that ended");
    else if (written == Written::failed && ! threadShouldExit())
        FH_LOG (spdlog::level::err, "Automation queue flush failed!");
    return true;
}

AsyncIoProcessor::Written AsyncIoProcessor::writeParameterEntry (const ParameterChangeEntry& entry,
                                                                 std::uint32_t sequenceNumber)
{
    std::array<std::uint8_t, parameterTransactionSize> wire {};
    std::array<std::uint8_t, FhAsyncParamData::size> payload {};
    const FhAsyncParamData data { entry.index, entry.objectId, entry.value };
    data.toWire (payload.data());
    buildChannel0Transaction (wire.data(), sequenceNumber, AsyncCommand::write, entry.dataType,
                              static_cast<std::uint16_t> (entry.argument & 0xFFFF), payload.data(), payload.size());

    const auto written = writeTransaction (0, &entry.round, wire.data(), wire.size());
    if (written == Written::yes)
        framed.push_back (entry);
    return written;
}

bool AsyncIoProcessor::flushFramedChanges()
{
    // A frame holds the changes of one round: each was current when it was written.
    if (! stream0.flushInRound (writeRound(), framed.front().round))
        return false;
    sent.insert (sent.end(), framed.begin(), framed.end());
    sentFrames.push_back ({ framed.size(), stream0.lastFramePlace() });
    framed.clear();
    return true;
}

bool AsyncIoProcessor::isOfAnEndedRound (const ParameterChangeEntry& entry) const
{
    return ! roundStands (entry.round, currentGeneration());
}

bool AsyncIoProcessor::takeChange (ParameterChangeEntry& entry)
{
    if (! heldOver.has_value())
        return automationQueue.pop (entry);
    entry = *heldOver;
    heldOver.reset();
    return true;
}

void AsyncIoProcessor::takeOutChangesOfEndedRounds (std::size_t& endedTaken)
{
    ParameterChangeEntry entry;
    while (endedTaken < maxEndedPerPass && takeChange (entry))
    {
        if (! isOfAnEndedRound (entry))
        {
            heldOver = entry;   // the first of the next pass
            return;
        }
        endedInQueue.push_back (entry);
        ++endedTaken;
    }
}

void AsyncIoProcessor::mergeDroppedChanges (std::vector<ParameterChangeEntry>& changes)
{
    // As in the queue: a change of one round and parameter merges with a later
    // one, keeping the first one's place and the later one's value and number.
    if (changes.size() < 2)
        return;
    const auto key = [&changes] (std::uint32_t i) {
        const auto& c = changes[i];
        return std::make_tuple (c.round.word, c.dataType, c.argument, c.index, c.objectId, i);
    };
    mergeOrder.resize (changes.size());
    std::iota (mergeOrder.begin(), mergeOrder.end(), 0u);
    std::sort (mergeOrder.begin(), mergeOrder.end(),
               [&key] (std::uint32_t a, std::uint32_t b) { return key (a) < key (b); });

    mergedAway.assign (changes.size(), false);
    for (std::size_t first = 0; first < mergeOrder.size();)
    {
        auto last = first;
        while (last + 1 < mergeOrder.size() && changes[mergeOrder[last + 1]].round == changes[mergeOrder[first]].round
               && changes[mergeOrder[last + 1]].addressesSameParameter (changes[mergeOrder[first]]))
        {
            ++last;
            mergedAway[mergeOrder[last]] = true;
        }
        auto& kept = changes[mergeOrder[first]];
        kept.value = changes[mergeOrder[last]].value;
        kept.tag = changes[mergeOrder[last]].tag;
        first = last + 1;
    }

    std::size_t out = 0;
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (! mergedAway[i])
            changes[out++] = changes[i];
    changes.resize (out);
}

bool AsyncIoProcessor::sendParameterChanges()
{
    collected.clear();
    int discarded = 0;
    std::size_t endedTaken = 0;
    ParameterChangeEntry entry;

    // Marked before the first pop and cleared at the pass's end (handUpChanges):
    // hasChangesToSend never sees the queue emptied by a change still on its way out.
    passWithChanges.store (true);
    for (int taken = 0; taken < maxEntriesPerPass && endedTaken < maxEndedPerPass && ! threadShouldExit();)
    {
        if (! takeChange (entry))
            break;

        // A change of a round that has ended goes nowhere: it is dropped as its
        // connection's end drops it, and it takes no room of the changes to write.
        if (isOfAnEndedRound (entry))
        {
            endedInQueue.push_back (entry);
            ++endedTaken;
            continue;
        }
        ++taken;

        // A change merges only with one of its own round.
        bool merged = false;
        for (auto& existing : collected)
        {
            if (existing.round == entry.round && existing.addressesSameParameter (entry))
            {
                existing.value = entry.value;
                existing.tag = entry.tag;
                merged = true;
                ++discarded;
                break;
            }
        }
        if (! merged)
            collected.push_back (entry);
    }

    if (discarded > 0)
        FH_LOG (spdlog::level::debug, "Merged automation! ({} discarded values)", discarded);

    if (collected.empty())
    {
        const bool tookAny = ! endedInQueue.empty();
        handUpChanges();
        return tookAny;
    }

    for (const auto& item : collected)
    {
        const auto sequenceNumber = takeSequenceNumber();
        auto written = Written::failed;

        for (int attempt = 0; attempt < maxSendAttempts && written == Written::failed; ++attempt)
        {
            if (attempt > 0)
            {
                if (threadShouldExit())
                    break;
                wait (1);
            }
            written = writeParameterEntry (item, sequenceNumber);
        }

        if (written == Written::stale)
        {
            connectionEnded.push_back (item);
        }
        else if (written == Written::failed)
        {
            if (threadShouldExit())
                givenUpAtStop.push_back (item);
            else
            {
                FH_LOG (spdlog::level::err, "Automation queue flush failed!");
                notSent.push_back (item);
            }
        }
    }

    for (int attempt = 0; attempt < maxSendAttempts && ! framed.empty(); ++attempt)
    {
        if (attempt > 0)
        {
            if (threadShouldExit())
                break;
            wait (1);
        }
        if (! flushFramedChanges())
            noteLostFrame();
    }

    if (! framed.empty())
    {
        if (threadShouldExit())
            givenUpAtStop.insert (givenUpAtStop.end(), framed.begin(), framed.end());
        else
        {
            FH_LOG (spdlog::level::err, "Automation Queue flush failed!");
            notSent.insert (notSent.end(), framed.begin(), framed.end());
        }
        framed.clear();
    }
    // These changes are given up: they must not go out later, behind newer ones.
    stream0.clear();

    // A round that ended during the pass took the changes it still has queued
    // with it: they are dropped with the pass's, so that one end is named once.
    if (! connectionEnded.empty() || ! endedInQueue.empty())
        takeOutChangesOfEndedRounds (endedTaken);

    handUpChanges();
    return true;
}

void AsyncIoProcessor::handUpChanges()
{
    using Reason = DroppedChangesListener::Reason;
    auto* l = droppedChangesListener.load();
    if (l != nullptr)
    {
        // Frame by frame, each change at the place of the frame that carried it.
        auto from = sent.begin();
        for (const auto& frame : sentFrames)
        {
            const auto to = from + static_cast<std::ptrdiff_t> (frame.changes);
            oneFrame.assign (from, to);
            l->queuedChangesSent (oneFrame, frame.place);
            from = to;
        }
    }
    sent.clear();
    sentFrames.clear();

    const auto handUp = [l] (std::vector<ParameterChangeEntry>& changes, Reason why) {
        if (changes.empty())
            return;
        if (l != nullptr)
            l->queuedChangesDropped (changes, why);
        else
            FH_LOG (spdlog::level::warn, "{} queued parameter changes were dropped ({})", changes.size(),
                    why == Reason::connectionEnded ? "their connection ended"
                        : why == Reason::notSent   ? "not sent"
                                                   : "the program ends");
        changes.clear();
    };
    // Those taken from the queue were taken after those the pass wrote.
    connectionEnded.insert (connectionEnded.end(), endedInQueue.begin(), endedInQueue.end());
    endedInQueue.clear();
    mergeDroppedChanges (connectionEnded);
    // A round ends at the program's end as it ends at a close.
    handUp (connectionEnded, writeRound().hasEnded() ? Reason::programEnds : Reason::connectionEnded);
    handUp (notSent, Reason::notSent);
    passWithChanges.store (heldOver.has_value());
}

//==============================================================================
void AsyncIoProcessor::resetIntakeIfConnectionChanged()
{
    if (transport == nullptr)
        return;

    const auto current = transport->connectionGeneration();
    if (current == intakeGeneration)
        return;

    // Bytes of a transaction cut off when the previous connection went away
    // must not be joined with the first bytes of the new one.
    intakeGeneration = current;
    if (! intake.empty())
        FH_LOG (spdlog::level::debug, "Dropped {} received bytes of a previous connection", intake.size());
    intake.clear();
    channel0.getReceiver().reset();
    channel1.getReceiver().reset();
}

bool AsyncIoProcessor::handleReceivedData (const void* data, int length)
{
    if (! isThreadRunning() || threadShouldExit())
    {
        FH_LOG (spdlog::level::warn, "Received async data after Worker closure!");
        return false;
    }
    if (data == nullptr || length < 0)
        return false;

    resetIntakeIfConnectionChanged();

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    intake.insert (intake.end(), bytes, bytes + length);

    std::size_t pos = 0;
    while (intake.size() - pos >= FhAsyncDataHeader::size)
    {
        const auto* start = intake.data() + pos;
        const auto header = FhAsyncDataHeader::fromWire (start);
        const std::size_t transactionSize = FhAsyncDataHeader::size + header.chunkLength;

        if (intake.size() - pos < transactionSize)
        {
            // Waiting for the rest is only worth it for a header we understand;
            // anything else means the stream is out of step.
            const bool known = (header.channel == FhAsyncDataHeader::channelByte (0)
                                || header.channel == FhAsyncDataHeader::channelByte (1))
                && header.version == FhAsyncDataHeader::protocolVersion;
            if (! known)
            {
                FH_LOG (spdlog::level::err,
                        "Unrecognised async transaction header (channel byte {:#04x}, version {}); "
                        "dropped {} received bytes",
                        header.channel, header.version, intake.size() - pos);
                pos = intake.size();
            }
            break;
        }

        const int size = static_cast<int> (transactionSize);
        if (! channel0.getReceiver().handleAsyncData (start, size))
            channel1.getReceiver().handleAsyncData (start, size);

        pos += transactionSize;
    }

    intake.erase (intake.begin(), intake.begin() + static_cast<std::ptrdiff_t> (pos));

    if (intake.capacity() > intakeReservation && intake.size() < intake.capacity() / 2)
    {
        std::vector<std::uint8_t> smaller;
        smaller.reserve (std::max (intake.size(), intakeReservation));
        smaller.assign (intake.begin(), intake.end());
        intake.swap (smaller);
    }
    return true;
}

void AsyncIoProcessor::handleReceivedTransaction (std::uint8_t, const FhAsyncDataHeader& header,
                                                  const std::uint8_t* payload, std::size_t length)
{
    ReceivedTransaction transaction;
    transaction.header = header;

    if (header.isCompressed())
    {
        if (! lz4DecompressFrame (payload, length, transaction.payload))
        {
            FH_LOG (spdlog::level::err, "Failed to decompress async packet payload");
            transaction.undecodable = true;
        }
    }
    else
    {
        transaction.payload.assign (payload, payload + length);
    }

    receivedQueue.push (std::move (transaction));

    if (listener != nullptr)
        listener->asyncDataArrived();
}

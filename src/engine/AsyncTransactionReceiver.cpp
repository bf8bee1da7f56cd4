/*
 * Walks a received buffer header by header, handing single-chunk transactions straight to the
 * callback and collecting the others in handleLongTransaction. The collected bytes, the first
 * header and the reassembling flag persist between calls, so a long transaction may spread over
 * several buffers. Its chunks must come in order, and only one transaction is assembled at a time.
 * The payload pointer given to the callback points into the caller's buffer or into reassembly, so
 * it holds only during the call.
 */
#include "engine/AsyncTransactionReceiver.h"

#include "engine/EngineLimits.h"
#include "foundation/Logger.h"

#include <algorithm>

namespace
{
// Storage reserved up front for a long transaction; more grows as chunks arrive,
// so a header that claims a huge length costs nothing until the bytes come.
constexpr std::size_t maxUpfrontReservation = 1024 * 1024;
}   // namespace

AsyncTransactionReceiver::AsyncTransactionReceiver (std::uint8_t channel) : channelNumber (channel)
{
}

void AsyncTransactionReceiver::reset()
{
    abortLongTransaction();
}

void AsyncTransactionReceiver::abortLongTransaction()
{
    // firstHeader keeps its old contents; the cleared flag is what stops a later chunk from being
    // matched against it.
    reassembly.clear();
    reassembling = false;
}

bool AsyncTransactionReceiver::handleAsyncData (const std::uint8_t* data, int length)
{
    // Tested before the length, so a null pointer gives false even with length 0, while an empty
    // buffer that is not null gives true.
    if (data == nullptr)
        return false;
    if (length <= 0)
        return true;

    const auto total = static_cast<std::size_t> (length);
    std::size_t pos = 0;
    int handled = 0;

    while (pos < total)
    {
        const std::uint8_t* start = data + pos;

        // Leaving the loop here still returns true: the transactions before the cut-off tail were
        // already delivered.
        if (total - pos < FhAsyncDataHeader::size)
        {
            // Never read a header beyond what arrived.
            FH_LOG (spdlog::level::err, "handleAsyncData(): Header points beyond received data!");
            break;
        }

        const auto header = FhAsyncDataHeader::fromWire (start);

        // Transactions earlier in the buffer stay delivered; whatever follows this one is not
        // looked at.
        if (header.channel != FhAsyncDataHeader::channelByte (channelNumber))
            return false;

        if (header.version != FhAsyncDataHeader::protocolVersion)
        {
            FH_LOG (spdlog::level::err, "Wrong protocol version: {}", header.version);
            return false;
        }

        if (FhAsyncDataHeader::size + header.chunkLength > total - pos)
        {
            FH_LOG (spdlog::level::err, "handleAsyncData(): Header points beyond received data!");
            break;
        }

        ++handled;
        const std::uint8_t* chunk = start + FhAsyncDataHeader::size;

        if (header.isSingleChunk())
        {
            if (callback)
                callback (channelNumber, header, chunk, header.chunkLength);
        }
        else if (! handleLongTransaction (header, chunk))
        {
            return false;
        }

        pos += FhAsyncDataHeader::size + header.chunkLength;
    }

    if (handled > 1)
        FH_LOG (spdlog::level::info, "Processed {} async transactions in one packet!", handled);
    return true;
}

bool AsyncTransactionReceiver::handleLongTransaction (const FhAsyncDataHeader& header, const std::uint8_t* chunk)
{
    if (header.chunkOffset == 0)
    {
        // A first chunk always starts over, dropping any half-assembled transaction.
        abortLongTransaction();

        // Refused before reassembling is set, so the later chunks of an oversized transaction fail
        // the offset test below.
        if (header.payloadLength() > EngineLimits::maxTransactionLength)
        {
            FH_LOG (spdlog::level::err, "Long transaction of {} bytes exceeds the limit of {} bytes. Aborting...",
                    header.payloadLength(), EngineLimits::maxTransactionLength);
            return false;
        }

        firstHeader = header;
        reassembling = true;
        reassembly.reserve (std::min<std::size_t> (header.payloadLength(), maxUpfrontReservation));
    }

    // The bytes collected so far give the only offset accepted next: after chunks of 600 and 400
    // bytes it must be 1000. A gap or a repeated chunk at 600 aborts, whereas offset 0 has already
    // started over above.
    if (! reassembling || reassembly.size() != header.chunkOffset)
    {
        FH_LOG (spdlog::level::err, "Long transaction offset mismatch! (at offset {}). Aborting...",
                header.chunkOffset);
        abortLongTransaction();
        return false;
    }

    // A first chunk is compared with itself and passes. The argument and checksum of later chunks
    // are not compared; the first header's values are the ones used.
    if (header.channel != firstHeader.channel || header.version != firstHeader.version
        || header.sequenceNumber != firstHeader.sequenceNumber || header.replySequence != firstHeader.replySequence
        || header.command != firstHeader.command || header.subType != firstHeader.subType
        || header.totalLength != firstHeader.totalLength)
    {
        FH_LOG (spdlog::level::err, "Long transaction header mismatch! (at offset {}). Aborting...",
                header.chunkOffset);
        abortLongTransaction();
        return false;
    }

    reassembly.insert (reassembly.end(), chunk, chunk + header.chunkLength);
    const std::size_t expected = firstHeader.payloadLength();

    // Checked after the append, so the buffer can exceed the expected length by no more than one
    // chunk.
    if (reassembly.size() > expected)
    {
        FH_LOG (spdlog::level::err,
                "Too much data received! Expected {} bytes, received {} bytes. Aborting long transaction.", expected,
                reassembly.size());
        abortLongTransaction();
        return false;
    }

    // True here means the chunk was accepted and more are awaited, not that the transaction is
    // complete.
    if (reassembly.size() < expected)
        return true;

    if (computeTransactionChecksum (reassembly.data(), reassembly.size()) != firstHeader.checksum)
    {
        FH_LOG (spdlog::level::err, "CRC mismatch of complete transaction data! Aborting");
        abortLongTransaction();
        return false;
    }

    // Runs before the buffer is cleared, since the callback reads from it. The header passed is
    // the first chunk's, so its chunkLength covers that chunk only; the full length is the last
    // argument.
    if (callback)
        callback (channelNumber, firstHeader, reassembly.data(), reassembly.size());
    abortLongTransaction();
    return true;
}

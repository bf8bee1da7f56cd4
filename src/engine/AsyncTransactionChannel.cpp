/*
 * Cuts a payload into header-plus-chunk pieces and sends each through the output stream in a flush
 * of its own. send compresses where the channel allows it, sums the bytes as they will travel and
 * loops over writeChunk; sendU32Pair goes through send, while sendHeaderOnly fills its own header
 * and calls writeChunk directly. Both hold sendLock to the end, since a transaction's chunks must
 * not mix with another's. A false result can come after earlier chunks have already gone out.
 */
#include "engine/AsyncTransactionChannel.h"

#include "foundation/Logger.h"

#include <algorithm>
#include <array>

AsyncTransactionChannel::AsyncTransactionChannel (int channel, bool shouldCompress, IpcAsyncOutputStream& s)
    : channelNumber (channel), compress (shouldCompress), stream (s), receiver (static_cast<std::uint8_t> (channel))
{
}

bool AsyncTransactionChannel::flush (InRound inRound)
{
    return inRound.rounds != nullptr ? stream.flushInRound (*inRound.rounds, inRound.round) : stream.flush();
}

bool AsyncTransactionChannel::writeChunk (const FhAsyncDataHeader& header, const std::uint8_t* chunk, InRound inRound)
{
    // Taken before the header is written, so a failure in either write or in the flush drops
    // header and chunk together and leaves bytes buffered earlier in place.
    const auto mark = stream.getNumBuffered();
    std::array<std::uint8_t, FhAsyncDataHeader::size> wire {};
    header.toWire (wire.data());

    if (stream.write (wire.data(), wire.size()) && stream.write (chunk, header.chunkLength) && flush (inRound))
        return true;

    stream.discardFrom (mark);
    return false;
}

bool AsyncTransactionChannel::send (std::uint32_t sequenceNumber, std::uint8_t command, std::uint8_t subType,
                                    std::uint16_t argument, const std::uint8_t* payload, int length, InRound inRound,
                                    std::uint64_t* frame)
{
    if (length < 0 || (payload == nullptr && length > 0))
    {
        FH_LOG (spdlog::level::err, "Invalid async transaction payload ({} bytes)", length);
        return false;
    }

    std::lock_guard<std::mutex> lock (sendLock);

    const std::uint8_t* data = payload;
    std::size_t size = static_cast<std::size_t> (length);
    std::uint32_t totalLength = static_cast<std::uint32_t> (size);

    // A payload of exactly 400 bytes goes out as it is; 401 is the first length tried. If
    // compression fails, data, size and totalLength still describe the raw payload and it is sent
    // uncompressed.
    if (compress && length > compressionThreshold)
    {
        if (compressor.compress (payload, size, compressedPayload))
        {
            FH_LOG (spdlog::level::debug, "Compressed transaction from {} bytes to {} bytes", size,
                    compressedPayload.size());
            data = compressedPayload.data();
            size = compressedPayload.size();
            // Carries the compressed size, not the original one: 1000 bytes packed into 300 give
            // 300 with the flag set.
            totalLength = static_cast<std::uint32_t> (size) | FhAsyncDataHeader::compressedFlag;
        }
    }

    // Must follow compression, because the receiver sums the reassembled bytes just as they
    // arrived.
    const auto checksum = computeTransactionChecksum (data, size);

    // An empty payload counts as sent though nothing goes out, and *frame keeps its old value.
    if (size == 0)
        return true;

    FhAsyncDataHeader header;
    header.channel = FhAsyncDataHeader::channelByte (channelNumber);
    header.sequenceNumber = sequenceNumber;
    header.command = command;
    header.subType = subType;
    header.argument = argument;
    header.totalLength = totalLength;
    header.checksum = checksum;

    stream.beginTransaction();
    bool ok = true;

    for (std::size_t offset = 0; offset < size;)
    {
        // Room for the header alone is not enough: a chunk of 0 bytes would never advance offset,
        // and with less room the subtraction below would wrap around.
        if (stream.getFreeSpace() <= FhAsyncDataHeader::size && ! flush (inRound))
        {
            ok = false;
            break;
        }

        // With 1000 bytes to send and room for a header plus 600 each time, the chunks are 600
        // bytes at offset 0 and 400 at offset 600.
        const auto chunk = std::min (size - offset, stream.getFreeSpace() - FhAsyncDataHeader::size);
        header.chunkOffset = static_cast<std::uint32_t> (offset);
        header.chunkLength = static_cast<std::uint16_t> (chunk);

        if (! writeChunk (header, data + offset, inRound))
        {
            ok = false;
            break;
        }
        offset += chunk;
    }

    // Only after the loop, since data may point into this buffer.
    compressedPayload.clear();
    // Each chunk was flushed in a frame of its own: the stream's last is the last chunk's.
    if (ok && frame != nullptr)
        *frame = stream.lastFramePlace();
    return ok;
}

bool AsyncTransactionChannel::sendU32Pair (std::uint32_t sequenceNumber, std::uint8_t command, std::uint8_t subType,
                                           std::uint16_t argument, std::uint32_t first, std::uint32_t second,
                                           std::uint64_t* frame)
{
    std::array<std::uint8_t, 8> payload {};
    BigEndian::write32 (payload.data(), first);
    BigEndian::write32 (payload.data() + 4, second);
    // The empty round lets the pair go out whatever round is current; 8 bytes stay under the
    // threshold, so they are never compressed.
    return send (sequenceNumber, command, subType, argument, payload.data(), static_cast<int> (payload.size()), {},
                 frame);
}

bool AsyncTransactionChannel::sendHeaderOnly (std::uint32_t sequenceNumber, std::uint8_t subType,
                                              std::uint16_t argument)
{
    std::lock_guard<std::mutex> lock (sendLock);

    FhAsyncDataHeader header;
    header.channel = FhAsyncDataHeader::channelByte (channelNumber);
    header.sequenceNumber = sequenceNumber;
    header.command = AsyncCommand::poolRemove;
    header.subType = subType;
    header.argument = argument;

    stream.beginTransaction();
    if (stream.getFreeSpace() <= FhAsyncDataHeader::size && ! stream.flush())
        return false;
    return writeChunk (header, nullptr);
}

/*
 * Translates between chunks on the wire and whole transactions. For decoding, feedFrame walks a
 * frame chunk by chunk and gathers the data per channel byte in `pending`, which outlives the
 * call, so a transaction may span frames; finish then checks, unpacks and delivers it.
 * encodeChunks goes the other way, and the builders at the end prepare its input. Most errors are
 * only noted and decoding goes on, so a delivered transaction can be a flawed one.
 */
#include "TransactionCodec.h"

#include "EmuLz4.h"

#include <algorithm>

namespace fhemu
{
void TransactionDecoder::feedFrame (const Bytes& frame, std::size_t frameIndex,
                                    std::vector<RecordedTransaction>& completed, std::vector<std::string>& errors)
{
    std::size_t pos = 0;
    while (pos < frame.size())
    {
        // Without a whole header the next chunk's start is unknown, so the rest of the frame is
        // given up. Transactions already pending stay.
        if (frame.size() - pos < wire::transactionHeaderSize)
        {
            errors.push_back ("frame " + std::to_string (frameIndex) + ": " + std::to_string (frame.size() - pos)
                              + " bytes left, too few for a header");
            return;
        }

        const auto header = TransactionHeader::parse (frame.data() + pos);
        // With the 28-byte header, a chunk of 100 bytes at position 0 ends at 128; in a frame of
        // 120 bytes it is refused and none of its data is kept.
        const auto end = pos + wire::transactionHeaderSize + header.chunkLength;
        if (end > frame.size())
        {
            errors.push_back ("frame " + std::to_string (frameIndex) + ": chunk crosses the end of the frame ("
                              + header.describe() + ")");
            return;
        }

        Bytes raw (frame.begin() + static_cast<std::ptrdiff_t> (pos),
                   frame.begin() + static_cast<std::ptrdiff_t> (end));
        const auto* data = frame.data() + pos + wire::transactionHeaderSize;
        // Moved on before the checks below, so that their `continue` goes to the next chunk
        // instead of reading this one again.
        pos = end;

        if (header.version != wire::version)
            errors.push_back ("version " + std::to_string (header.version) + " in " + header.describe());

        auto it = pending.find (header.channelByte);
        // Offset 0 marks a first chunk. It replaces an incomplete transaction on the same channel
        // byte, whose data so far is discarded.
        if (header.chunkOffset == 0)
        {
            if (it != pending.end())
                errors.push_back ("new transaction while one was incomplete on channel byte "
                                  + std::to_string (header.channelByte));
            RecordedTransaction t;
            t.header = header;
            it = pending.insert_or_assign (header.channelByte, Pending { std::move (t) }).first;
        }
        else if (it == pending.end())
        {
            errors.push_back ("chunk without a first chunk: " + header.describe());
            continue;
        }

        auto& t = it->second.transaction;
        // A wrong offset is only reported: the data is still appended in order of arrival, not
        // placed at its offset.
        if (header.chunkOffset != t.rawPayload.size())
            errors.push_back ("chunk offset " + std::to_string (header.chunkOffset) + " but "
                              + std::to_string (t.rawPayload.size()) + " bytes held");
        // The first chunk's header stays in force, whatever later ones say.
        if (header.sequence != t.header.sequence || header.totalLength != t.header.totalLength
            || header.command != t.header.command || header.subType != t.header.subType
            || header.argument != t.header.argument || header.checksum != t.header.checksum)
            errors.push_back ("chunk header differs from the first chunk: " + header.describe());

        t.chunkHeaders.push_back (header);
        t.rawChunks.push_back (std::move (raw));
        t.frameIndices.push_back (frameIndex);
        t.rawPayload.insert (t.rawPayload.end(), data, data + header.chunkLength);

        // An empty transaction is complete with its first chunk. Surplus data completes one too,
        // and stays in rawPayload.
        if (t.rawPayload.size() >= t.header.length())
        {
            if (t.rawPayload.size() > t.header.length())
                errors.push_back ("more data than the total length: " + t.header.describe());
            // `t` refers into the map entry, so it is moved out before the erase destroys it.
            RecordedTransaction done = std::move (t);
            pending.erase (it);
            finish (done, completed, errors);
        }
    }
}

void TransactionDecoder::finish (RecordedTransaction& t, std::vector<RecordedTransaction>& completed,
                                 std::vector<std::string>& errors)
{
    // Summed over the data as sent, before unpacking, just as encodeChunks sums the body after
    // packing.
    t.checksumOk = wire::byteSum (t.rawPayload.data(), t.rawPayload.size()) == t.header.checksum;
    if (! t.checksumOk)
        errors.push_back ("checksum mismatch: " + t.header.describe());

    if (t.header.compressed())
    {
        auto plain = lz4::decompress (t.rawPayload.data(), t.rawPayload.size());
        // When unpacking fails, payload stays empty and the transaction is still delivered, with
        // decompressOk false.
        t.decompressOk = plain.has_value();
        if (plain)
            t.payload = std::move (*plain);
        else
            errors.push_back ("payload is not a valid LZ4 frame: " + t.header.describe());
    }
    else
    {
        t.payload = t.rawPayload;
    }
    completed.push_back (std::move (t));
}

std::vector<Bytes> encodeChunks (const OutgoingTransaction& t)
{
    Bytes body = t.payload;
    std::uint32_t total = static_cast<std::uint32_t> (body.size());

    if (t.compress)
    {
        // If compress gives nothing, the payload goes out plain and without the compressed bit.
        if (auto packed = lz4::compress (t.payload))
        {
            body = std::move (*packed);
            total = static_cast<std::uint32_t> (body.size()) | wire::compressedBit;
        }
    }

    TransactionHeader h;
    // Channel 3 gives 0xE3. An override of 0 means none, so channel byte 0 cannot be sent.
    h.channelByte = t.channelByteOverride != 0 ? t.channelByteOverride : static_cast<std::uint8_t> (0xE0 + t.channel);
    h.version = t.version;
    h.sequence = t.sequence;
    h.replySequence = t.replySequence;
    h.command = t.command;
    h.subType = t.subType;
    h.argument = t.argument;
    // The overrides change only what the header claims; the chunks below are still cut from the
    // real body.
    h.totalLength = t.totalLengthOverride.value_or (total);
    h.checksum = t.checksumOverride.value_or (wire::byteSum (body.data(), body.size()));

    std::vector<Bytes> chunks;
    // chunkLength has 16 bits, hence the upper limit. The lower limit of 1 keeps the loop
    // advancing when maxChunk is 0.
    const std::size_t step = std::max<std::size_t> (1, std::min<std::size_t> (t.maxChunk, 0xFFFF));
    std::size_t offset = 0;
    // Runs at least once, so an empty body still gives one chunk that is only a header. A body of
    // 2500 bytes with a step of 1000 gives offsets 0, 1000 and 2000, and lengths 1000, 1000 and
    // 500.
    do
    {
        const auto n = std::min (step, body.size() - offset);
        h.chunkOffset = static_cast<std::uint32_t> (offset);
        h.chunkLength = static_cast<std::uint16_t> (n);
        Bytes chunk;
        h.appendTo (chunk);
        chunk.insert (chunk.end(), body.begin() + static_cast<std::ptrdiff_t> (offset),
                      body.begin() + static_cast<std::ptrdiff_t> (offset + n));
        chunks.push_back (std::move (chunk));
        offset += n;
    } while (offset < body.size());

    return chunks;
}

OutgoingTransaction parameterNotification (int channel, std::uint32_t sequence, std::uint8_t dataType,
                                           std::uint16_t index, std::uint16_t objectId, std::uint16_t value)
{
    OutgoingTransaction t;
    t.channel = channel;
    t.sequence = sequence;
    t.command = 0x30;
    t.subType = dataType;
    t.argument = index;
    // The index travels twice, in the header's argument and as the payload's first value.
    wire::put16 (t.payload, index);
    wire::put16 (t.payload, objectId);
    wire::put16 (t.payload, value);
    return t;
}

OutgoingTransaction engineReady (std::uint32_t sequence)
{
    // Without a payload, encodeChunks turns this into a single header on channel byte 0xE0.
    OutgoingTransaction t;
    t.sequence = sequence;
    t.command = 0x00;
    return t;
}
}   // namespace fhemu

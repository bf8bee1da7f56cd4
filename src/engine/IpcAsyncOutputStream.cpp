/*
 * Gathers written bytes into a buffer of up to 1023 and sends it as one frame when it fills or is
 * flushed. The buffer belongs to the generation noted at construction or at the latest staleness
 * check, and a changed generation empties it. Nothing here locks, so calls on one stream must not
 * overlap.
 */
#include "engine/IpcAsyncOutputStream.h"

#include "foundation/Logger.h"

#include <algorithm>

IpcAsyncOutputStream::IpcAsyncOutputStream (AsyncInterface* t) : target (t)
{
    buffer.reserve (capacity);
    if (target != nullptr)
        generation = target->connectionGeneration();
}

IpcAsyncOutputStream::~IpcAsyncOutputStream()
{
    std::uint64_t place = 0;
    // Last attempt to send: a failure is ignored, and the bytes go with the buffer.
    if (! buffer.empty() && target != nullptr && ! dropIfStale())
        target->sendAsyncDataOn (generation, buffer.data(), static_cast<unsigned> (buffer.size()), place);
}

// Takes on the new generation even when nothing is buffered; true means that bytes were thrown
// away.
bool IpcAsyncOutputStream::dropIfStale()
{
    if (target == nullptr)
        return false;

    const auto current = target->connectionGeneration();
    if (current == generation)
        return false;

    generation = current;
    if (! buffer.empty())
    {
        FH_LOG (spdlog::level::debug, "Dropped {} bytes buffered for a previous connection", buffer.size());
        buffer.clear();
        return true;
    }
    return false;
}

void IpcAsyncOutputStream::beginTransaction()
{
    dropIfStale();
}

bool IpcAsyncOutputStream::writeByte (std::uint8_t byte)
{
    // A buffer already full here means an earlier flush failed, so it is tried again before the
    // byte is taken.
    if (buffer.size() >= capacity && ! flush())
        return false;

    buffer.push_back (byte);
    return buffer.size() < capacity || flush();
}

bool IpcAsyncOutputStream::write (const std::uint8_t* data, std::size_t length)
{
    while (length > 0)
    {
        if (buffer.size() >= capacity && ! flush())
            return false;

        // Takes no more than the free space: with 1000 bytes buffered and 50 to write, 23 complete
        // a frame and 27 start the next.
        const auto n = std::min (length, capacity - buffer.size());
        buffer.insert (buffer.end(), data, data + n);
        data += n;
        length -= n;

        if (buffer.size() >= capacity && ! flush())
            return false;
    }
    return true;
}

bool IpcAsyncOutputStream::flush()
{
    return flushFor (nullptr, {});
}

bool IpcAsyncOutputStream::flushInRound (const WriteRound& rounds, WriteStamp round)
{
    return flushFor (&rounds, round);
}

bool IpcAsyncOutputStream::flushFor (const WriteRound* rounds, WriteStamp round)
{
    if (buffer.empty())
        return true;

    // What was buffered for a connection that has gone since is not sent anywhere.
    if (dropIfStale())
        return false;

    if (target == nullptr)
        return false;
    const auto size = static_cast<unsigned> (buffer.size());
    // The socket sends only while the round is current, under its send lock.
    std::uint64_t place = 0;
    const bool sent = rounds != nullptr
        ? target->sendAsyncDataInRound (generation, *rounds, round, buffer.data(), size, place)
        : target->sendAsyncDataOn (generation, buffer.data(), size, place);
    if (! sent)
    {
        // The connection may have gone meanwhile: its bytes go at once, not at the next call.
        dropIfStale();
        // So may the round: its bytes go nowhere.
        if (rounds != nullptr && ! rounds->isCurrent (round))
        {
            FH_LOG (spdlog::level::debug, "Dropped {} bytes buffered for a round that has ended", buffer.size());
            buffer.clear();
        }
        // Unless dropped above, the bytes stay buffered for a later flush.
        return false;
    }

    buffer.clear();
    lastFrame = place;
    return true;
}

// Can only shorten the buffer: a mark at or past the current size, as after a flush, changes
// nothing.
void IpcAsyncOutputStream::discardFrom (std::size_t mark)
{
    if (buffer.size() > mark)
        buffer.resize (mark);
}

/*
 * Collects a stream's answers in storage of fixed size that the stream thread fills and readers
 * copy from. addAnswer and addStall first write to queues that only the stream thread touches,
 * then try to move them into the stores under the mutex; when that fails, the entries wait for a
 * later call. The stores are rings indexed by a running total modulo the capacity, except the
 * times, which stop at their limit. What is still queued when the stream ends reaches the readers
 * only through finish.
 */
#include "StreamAnswerLog.h"

#include <algorithm>
#include <cstring>

namespace fhemu
{
StreamAnswerLog::StreamAnswerLog (std::size_t keptRecords, std::size_t keptInputSamples, int stride)
    : pluginDataStride (stride),
      recordCapacity (keptRecords),
      inputCapacity (keptInputSamples),
      // Not value-initialised: pages are touched only as the log fills.
      pending (new PendingAnswer[kPendingAnswers]),
      times (new double[kMaxTimes]),
      stallRing (new Stall[kMaxStalls]),
      records (new RawRecord[std::max<std::size_t> (keptRecords, 1)])
{
    for (auto& input : inputs)
        input.reset (new float[std::max<std::size_t> (keptInputSamples, 1)]);
}

void StreamAnswerLog::addAnswer (const std::uint8_t* block, int samples, int hosts, double answerMs) noexcept
{
    if (pendingCount == kPendingAnswers)
        handOverWaiting();   // a reader held the log for as many blocks: rather than lose answers
    auto& answer = pending[static_cast<std::size_t> (pendingCount++)];
    answer.answerMs = answerMs;
    // The clamped counts bound the copies below, which go into arrays of fixed size.
    answer.samples = std::clamp (samples, 0, AudioBlockLayout::maxSamples);
    answer.hosts = std::clamp (hosts, 0, AudioBlockLayout::maxHostChannels);
    answer.records = 0;
    std::int32_t capacity = 0;
    // Copied out because a byte pointer promises no alignment for a 32-bit read.
    std::memcpy (&capacity, block + AudioBlockLayout::pluginDataCapacity, sizeof capacity);
    // Counts blocks without records too, and clearAnswers leaves it alone, so block numbers keep
    // rising across a clear.
    const auto number = answeredBlocks++;
    forEachPluginRecordSlot (block + AudioBlockLayout::pluginData,
                             std::clamp<std::int32_t> (capacity, 0, AudioBlockLayout::pluginDataBytes), answer.samples,
                             pluginDataStride, [&] (int index, const std::uint8_t* slot) {
                                 if (answer.records == kMaxRecordsPerBlock)
                                     return;
                                 auto& r = answer.record[static_cast<std::size_t> (answer.records++)];
                                 r.block = number;
                                 r.index = index;
                                 // Kept as raw bytes here; pluginRecords parses them on the
                                 // reader's side.
                                 std::memcpy (r.bytes.data(), slot, r.bytes.size());
                             });
    // Past answer.samples the reused slot still holds an older block's samples, so storeLocked
    // must not read beyond that count.
    for (int ch = 0; ch < answer.hosts; ++ch)
        std::memcpy (answer.host[static_cast<std::size_t> (ch)].data(),
                     block + AudioBlockLayout::hostChannels
                         + static_cast<std::size_t> (ch) * AudioBlockLayout::channelBytes,
                     sizeof (float) * static_cast<std::size_t> (answer.samples));
    handOver();
}

void StreamAnswerLog::addStall (Stall stall) noexcept
{
    if (pendingStallCount == kPendingStalls)
        handOverWaiting();
    pendingStalls[static_cast<std::size_t> (pendingStallCount++)] = stall;
    handOver();
}

void StreamAnswerLog::finish() noexcept
{
    // Unlike handOverWaiting, a wait here is not counted in readerWaits().
    std::lock_guard lock (mutex);
    flushLocked();
}

void StreamAnswerLog::handOver() noexcept
{
    // A failed try leaves the queue as it is, and the next addAnswer or addStall tries again.
    if (! mutex.try_lock())
        return;
    flushLocked();
    mutex.unlock();
}

void StreamAnswerLog::handOverWaiting() noexcept
{
    // Trying first keeps calls that get the lock at once out of the wait count.
    if (! mutex.try_lock())
    {
        readerWaitCount.fetch_add (1);
        mutex.lock();
    }
    flushLocked();
    mutex.unlock();
}

void StreamAnswerLog::flushLocked() noexcept
{
    // Stored in the order they were queued, which keeps the rings running from oldest to newest.
    for (int i = 0; i < pendingCount; ++i)
        storeLocked (pending[static_cast<std::size_t> (i)]);
    pendingCount = 0;
    for (int i = 0; i < pendingStallCount; ++i)
        stallRing[stallTotal++ % kMaxStalls] = pendingStalls[static_cast<std::size_t> (i)];
    pendingStallCount = 0;
}

void StreamAnswerLog::storeLocked (const PendingAnswer& answer) noexcept
{
    // Once full, later times are dropped until clearAnswerTimes, whereas the rings overwrite their
    // oldest entries.
    if (timeCount < kMaxTimes)
        times[timeCount++] = answer.answerMs;
    // A capacity of 0 keeps no records, and the check also keeps the modulo from dividing by zero.
    if (recordCapacity > 0)
        for (int i = 0; i < answer.records; ++i)
            records[recordTotal++ % recordCapacity] = answer.record[static_cast<std::size_t> (i)];
    if (inputCapacity == 0)
        return;
    for (int ch = 0; ch < answer.hosts; ++ch)
    {
        const auto c = static_cast<std::size_t> (ch);
        const float* from = answer.host[c].data();
        auto* ring = inputs[c].get();
        auto& total = inputTotal[c];
        // Copies in pieces that end at the ring's edge. With capacity 10, total 8 and 5 samples, 2
        // go to positions 8 and 9, then 3 to positions 0 to 2, and total becomes 13.
        for (int done = 0; done < answer.samples;)
        {
            const auto at = static_cast<std::size_t> (total % inputCapacity);
            const auto count = std::min (static_cast<std::size_t> (answer.samples - done), inputCapacity - at);
            std::memcpy (ring + at, from + done, sizeof (float) * count);
            done += static_cast<int> (count);
            total += count;
        }
    }
}

std::vector<double> StreamAnswerLog::answerTimes() const
{
    std::lock_guard lock (mutex);
    readerHolds();
    return { times.get(), times.get() + timeCount };
}

void StreamAnswerLog::clearAnswerTimes()
{
    std::lock_guard lock (mutex);
    readerHolds();
    timeCount = 0;
}

std::vector<StreamAnswerLog::Stall> StreamAnswerLog::stalls() const
{
    std::lock_guard lock (mutex);
    readerHolds();
    const auto kept = std::min<std::uint64_t> (stallTotal, kMaxStalls);
    std::vector<Stall> out;
    out.reserve (kept);
    // With 10003 stalls added, kept is 10000 and i runs from 3 to 10002: slots 3 to 9999, then 0
    // to 2, where the newest three replaced the oldest.
    for (auto i = stallTotal - kept; i < stallTotal; ++i)
        out.push_back (stallRing[i % kMaxStalls]);
    return out;
}

std::vector<PluginRecord> StreamAnswerLog::pluginRecords() const
{
    std::vector<RawRecord> raw;
    {
        std::lock_guard lock (mutex);
        readerHolds();
        // With capacity 0 nothing is kept, so the loop below never reaches its modulo.
        const auto kept = std::min<std::uint64_t> (recordTotal, recordCapacity);
        raw.reserve (kept);
        for (auto i = recordTotal - kept; i < recordTotal; ++i)
            raw.push_back (records[i % recordCapacity]);
    }
    // Parsed once the stream thread can go on.
    std::vector<PluginRecord> out;
    out.reserve (raw.size());
    for (const auto& r : raw)
        out.push_back (parsePluginRecord (r.bytes.data(), r.block, r.index));
    return out;
}

std::vector<float> StreamAnswerLog::deviceInput (int channel) const
{
    if (channel < 0 || channel >= AudioBlockLayout::maxHostChannels)
        return {};
    const auto c = static_cast<std::size_t> (channel);
    std::lock_guard lock (mutex);
    readerHolds();
    const auto total = inputTotal[c];
    const auto kept = std::min<std::uint64_t> (total, inputCapacity);
    std::vector<float> out (kept);
    const float* ring = inputs[c].get();
    for (std::uint64_t done = 0; done < kept;)
    {
        // With capacity 10 and total 13, the oldest kept sample is at position 3: 7 samples are
        // copied from there, then 3 from position 0.
        const auto at = static_cast<std::size_t> ((total - kept + done) % inputCapacity);
        const auto count = std::min (static_cast<std::size_t> (kept - done), inputCapacity - at);
        std::memcpy (out.data() + done, ring + at, sizeof (float) * count);
        done += count;
    }
    return out;
}

void StreamAnswerLog::clearAnswers()
{
    std::lock_guard lock (mutex);
    readerHolds();
    // Zero totals are enough to empty the rings, since readers work out what is kept from them.
    // Answers still in the stream thread's queue are not dropped and show up after the clear.
    recordTotal = 0;
    inputTotal.fill (0);
}
}   // namespace fhemu

/*
 * Decodes the big-endian plug-in records of an audio block: parsePluginData has
 * forEachPluginRecordSlot find the marked slots within capacity, and parsePluginRecord reads each
 * one without checking marker or length again.
 */
#include "PluginDataRecords.h"

namespace fhemu
{
namespace
{
    int u16 (const std::uint8_t* p)
    {
        return (p[0] << 8) | p[1];
    }

    std::int32_t i32 (const std::uint8_t* p)
    {
        // Bytes are widened to unsigned before the shift, so a high top byte cannot overflow a
        // signed int; FF FF FF FF gives -1.
        return static_cast<std::int32_t> ((static_cast<std::uint32_t> (p[0]) << 24)
                                          | (static_cast<std::uint32_t> (p[1]) << 16)
                                          | (static_cast<std::uint32_t> (p[2]) << 8) | p[3]);
    }
}   // namespace

PluginRecord parsePluginRecord (const std::uint8_t* r, std::uint64_t blockNumber, int index)
{
    PluginRecord record;
    record.block = blockNumber;
    record.index = index;
    record.flags = r[1];
    record.hasPosition = (r[1] & 0x20) != 0;
    record.tempo = u16 (r + 2);
    record.songPosition = i32 (r + 4);
    record.advance = i32 (r + 8);
    record.sampleOffset = r[12];
    record.transportState = r[13];
    record.counter = u16 (r + 14);
    // Bit 0x10 says that notes are present and the low nibble is their count less one: 0x13 gives
    // 4 notes, and the maximum of 16 ends exactly at byte 80.
    const int notes = (r[1] & 0x10) != 0 ? (r[1] & 0x0F) + 1 : 0;
    for (int n = 0; n < notes; ++n)
    {
        const auto* slot = r + 16 + n * 4;
        // The channel is the top four bits: 0x3020 is channel 3, offset 32.
        const int word = u16 (slot + 2);
        record.notes.push_back ({ slot[0], slot[1], word >> 12, word & 0xFFF });
    }
    return record;
}

std::vector<PluginRecord> parsePluginData (const std::uint8_t* area, int capacity, int blockSize, int stride,
                                           std::uint64_t blockNumber)
{
    std::vector<PluginRecord> records;
    forEachPluginRecordSlot (area, capacity, blockSize, stride, [&] (int index, const std::uint8_t* slot) {
        records.push_back (parsePluginRecord (slot, blockNumber, index));
    });
    return records;
}
}   // namespace fhemu

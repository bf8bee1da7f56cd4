#pragma once

#include <cstdint>
#include <vector>

namespace fhemu
{
// One clock, transport and note record that the program wrote into the plug-in data
// area of an answered audio block, as the engine reads it (80 bytes, big-endian).
struct PluginRecord
{
    struct Note
    {
        int note = 0;
        int velocity = 0;
        int channel = 0;        // 0..15
        int sampleOffset = 0;   // within the record's frames
    };

    std::uint64_t block = 0;   // the answered block's number, from 0
    int index = 0;             // the record's place within its block
    std::uint8_t flags = 0;
    int tempo = 0;   // BPM x 120
    std::int32_t songPosition = -1;
    std::int32_t advance = 0;
    int sampleOffset = 0;
    int transportState = 0;
    int counter = 0;
    bool hasPosition = false;
    std::vector<Note> notes;

    double bpm() const { return tempo / 120.0; }
};

namespace PluginDataLayout
{
    inline constexpr int recordBytes = 80;
    inline constexpr int framesPerRecord = 64;
    inline constexpr std::uint8_t marker = 0xEC;
}   // namespace PluginDataLayout

// Calls found (index, slot) for each record slot of one block's plug-in data area
// that holds the record marker: one slot per sub-block of at most 64 frames, each
// `stride` bytes per frame apart (slots without the marker are skipped: the program
// wrote nothing there). Allocates nothing.
template <typename Found>
void forEachPluginRecordSlot (const std::uint8_t* area, int capacity, int blockSize, int stride, Found&& found)
{
    if (blockSize <= 0 || stride <= 0)
        return;
    const int frames = blockSize < PluginDataLayout::framesPerRecord ? blockSize : PluginDataLayout::framesPerRecord;
    const int count = blockSize / frames > 1 ? blockSize / frames : 1;
    for (int k = 0; k < count; ++k)
    {
        const int offset = k * frames * stride;
        if (offset + PluginDataLayout::recordBytes > capacity)
            break;
        if (area[offset] == PluginDataLayout::marker)
            found (k, area + offset);
    }
}

// The record in one slot that holds the marker (PluginDataLayout::recordBytes bytes).
PluginRecord parsePluginRecord (const std::uint8_t* slot, std::uint64_t blockNumber, int index);

// The records of one block's plug-in data area (see forEachPluginRecordSlot).
std::vector<PluginRecord> parsePluginData (const std::uint8_t* area, int capacity, int blockSize, int stride,
                                           std::uint64_t blockNumber);
}   // namespace fhemu

#pragma once

// What a WAV file's header says about its data, read from the bytes on disk
// (RIFF chunks up to "data"), for checking files a program left behind.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace standalonetest
{
struct WavHeader
{
    std::int64_t fileLength = 0;
    std::uint32_t riffSize = 0;
    int numChannels = 0;
    int bitsPerSample = 0;
    std::int64_t dataOffset = 0;   // the first byte of the samples
    std::uint32_t dataSize = 0;    // as the "data" chunk states it

    int frameBytes() const { return numChannels * bitsPerSample / 8; }
    bool holdsWholeFrames() const
    {
        return frameBytes() > 0 && dataSize % static_cast<std::uint32_t> (frameBytes()) == 0;
    }
    // The header was completed for the file as it is: the sizes end where the file ends.
    bool agreesWithLength() const
    {
        const auto dataEnd = dataOffset + static_cast<std::int64_t> (dataSize) + (dataSize & 1u);
        return dataEnd == fileLength && static_cast<std::int64_t> (riffSize) + 8 == fileLength;
    }
    // The header stays within the file (a file cut short by a kill holds more than it says).
    bool fitsInFile() const { return dataOffset + static_cast<std::int64_t> (dataSize) <= fileLength; }

    static std::optional<WavHeader> read (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || bytes.getSize() < 12)
            return std::nullopt;
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto size = static_cast<std::int64_t> (bytes.getSize());
        const auto u32 = [data] (std::int64_t at) {
            return static_cast<std::uint32_t> (juce::ByteOrder::littleEndianInt (data + at));
        };
        if (juce::String (data, 4) != "RIFF" || juce::String (data + 8, 4) != "WAVE")
            return std::nullopt;
        WavHeader header;
        header.fileLength = size;
        header.riffSize = u32 (4);
        for (std::int64_t at = 12; at + 8 <= size;)
        {
            const juce::String id (data + at, 4);
            const auto chunkSize = u32 (at + 4);
            if (id == "fmt " && at + 24 <= size)
            {
                header.numChannels = juce::ByteOrder::littleEndianShort (data + at + 10);
                header.bitsPerSample = juce::ByteOrder::littleEndianShort (data + at + 22);
            }
            if (id == "data")
            {
                header.dataOffset = at + 8;
                header.dataSize = chunkSize;
                return header;
            }
            at += 8 + chunkSize + (chunkSize & 1u);
        }
        return std::nullopt;
    }
};
}   // namespace standalonetest

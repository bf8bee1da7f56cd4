// Completing a WAV file that the framework's writer began, from the bytes the file
// holds: files cut at any point, with headers that claim more than is there, mono
// (odd frame sizes, pad bytes), stereo and RF64, and files that are not what the
// writer began, which are left as they are.
#include "processor/WavFileCompletion.h"

#include "../standalone/WavHeader.h"
#include "support/TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// A whole WAV file as the framework writes it, and where its samples start.
struct WrittenWav
{
    juce::MemoryBlock bytes;
    // Stays 0 when no writer could be made, which the first test checks before it uses the offset.
    std::int64_t dataOffset = 0;
    int frameBytes = 0;
};

// A pure function of channel and frame, so a read-back can be checked without keeping the samples.
// Channel 1 runs at twice the rate of channel 0, so swapped channels or shifted frames show up as
// differences.
float sampleAt (int channel, int frame)
{
    return 0.5f * std::sin (0.01f * static_cast<float> (frame * (channel + 1)));
}

WrittenWav writeWav (int channels, int frames)
{
    WrittenWav result;
    // The writer made from this stream owns it and deletes it; `false` starts the block afresh
    // instead of appending.
    auto* out = new juce::MemoryOutputStream (result.bytes, false);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (out, 48000.0, static_cast<unsigned int> (channels), 24, {}, 0));
    if (writer == nullptr)
    {
        // When no writer is made the stream still belongs to the caller.
        delete out;
        return result;
    }
    // The writer puts its header out when it is made, so the position before the first sample is
    // where the samples start.
    result.dataOffset = out->getPosition();
    // 24 bits are 3 bytes a sample: 3 bytes a frame in mono, 6 in stereo, 9 with three channels.
    result.frameBytes = channels * 3;
    juce::AudioBuffer<float> samples (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            samples.setSample (c, i, sampleAt (c, i));
    writer->writeFromAudioSampleBuffer (samples, 0, frames);
    // Destroying the writer puts the final sizes into the header and ends the stream, which trims
    // the block to what was written. Both must happen before `result` is returned.
    writer.reset();
    return result;
}

// Overwrites in place and never grows the block, so `at + size` must lie within it.
void putLittleEndian (juce::MemoryBlock& bytes, std::size_t at, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + i] = static_cast<char> ((value >> (8 * i)) & 0xff);
}

// A header of the framework's extensible layout made an RF64 one, as the writer
// leaves a take past 4 GB: its "JUNK" chunk becomes the "ds64" chunk of the sizes.
void makeRf64 (WrittenWav& wav, std::uint64_t claimedData)
{
    auto& b = wav.bytes;
    std::memcpy (static_cast<char*> (b.getData()), "RF64", 4);
    // In RF64 a 32-bit size of all ones means that the real one stands in the "ds64" chunk.
    putLittleEndian (b, 4, 0xffffffffu, 4);
    std::memcpy (static_cast<char*> (b.getData()) + 12, "ds64", 4);
    // The "ds64" contents start at 20, after the 12 bytes of the file's header and the chunk's own
    // 8. First comes the file's size less its first 8 bytes, then at 28 the size of the data.
    putLittleEndian (b, 20, static_cast<std::uint64_t> (wav.dataOffset) + claimedData - 8, 8);
    putLittleEndian (b, 28, claimedData, 8);
    // The last four bytes before the samples are the data chunk's 32-bit size.
    putLittleEndian (b, static_cast<std::size_t> (wav.dataOffset) - 4, 0xffffffffu, 4);
}

// Each byte is made unsigned before it is widened: a negative `char` would otherwise set all the
// higher bits.
std::uint64_t littleEndianAt (const juce::MemoryBlock& b, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t> (static_cast<std::uint8_t> (b[at + i])) << (8 * i);
    return value;
}

class WavFileCompletionTest : public ::testing::Test
{
protected:
    // Must be declared before `file`, whose initialiser uses it.
    fhtest::ScopedTempHome home;
    juce::File file = home.home().getChildFile ("take.wav");
};
}   // namespace

TEST_F (WavFileCompletionTest, KeepsTheWholeFramesTheFileHoldsAndSetsTheSizesToThem)
{
    struct Case
    {
        const char* name;
        int channels;
        int written;         // frames the framework's writer wrote
        // At most `written` frames' worth, since the bytes are copied out of the written block.
        int keptDataBytes;   // the samples' bytes the file holds
        bool rf64;
        std::int64_t frames;   // what the completed file holds
        bool padded;           // a pad byte after odd data
    };
    // Chunks take an even number of bytes. Mono with 1505 bytes holds 501 frames in 1503, and the
    // next byte serves as the pad; with exactly 1503 there is none, so 500 frames in 1500 bytes
    // remain. The RF64 case holds 6314 bytes: 701 frames in 6309, and one pad byte.
    const Case cases[] = {
        { "stereo, a partial frame at the end", 2, 1000, 600 * 6 + 4, false, 600, false },
        { "stereo, written whole", 2, 100, 100 * 6, false, 100, false },
        { "stereo, nothing after the header", 2, 100, 0, false, 0, false },
        { "mono, odd data and a byte after it, kept as the pad byte", 1, 1000, 501 * 3 + 2, false, 501, true },
        { "mono, odd data ending the file: a frame fewer", 1, 1000, 501 * 3, false, 500, false },
        { "RF64, odd data and a partial frame after it", 3, 1000, 701 * 9 + 5, true, 701, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto wav = writeWav (c.channels, c.written);
        ASSERT_GT (wav.dataOffset, 0);
        if (c.rf64)
            makeRf64 (wav, static_cast<std::uint64_t> (c.written) * static_cast<std::uint64_t> (wav.frameBytes));
        // Cuts the file short while its header still claims every written frame: 9000 bytes
        // against 6314 in the RF64 case.
        ASSERT_TRUE (file.replaceWithData (wav.bytes.getData(),
                                           static_cast<std::size_t> (wav.dataOffset)
                                               + static_cast<std::size_t> (c.keptDataBytes)));

        const auto completion = corvanel::WavFileCompletion::of (file, wav.dataOffset, wav.frameBytes);
        ASSERT_TRUE (completion.completed) << completion.problem;
        EXPECT_EQ (completion.frames, c.frames);

        const auto dataBytes = c.frames * wav.frameBytes;
        // The pad byte counts in the file's length but not in the data size.
        const auto length = wav.dataOffset + dataBytes + (c.padded ? 1 : 0);
        EXPECT_EQ (file.getSize(), length);
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        if (c.rf64)
        {
            // The RF64 sizes are read straight from the "ds64" fields that `makeRf64` filled, now
            // expected to give what the file holds.
            EXPECT_EQ (littleEndianAt (after, 20, 8), static_cast<std::uint64_t> (length - 8));
            EXPECT_EQ (littleEndianAt (after, 28, 8), static_cast<std::uint64_t> (dataBytes));
        }
        else
        {
            const auto header = standalonetest::WavHeader::read (file);
            ASSERT_TRUE (header.has_value());
            EXPECT_EQ (header->dataSize, static_cast<std::uint32_t> (dataBytes));
            EXPECT_TRUE (header->agreesWithLength());
            EXPECT_TRUE (header->holdsWholeFrames());
        }

        // The framework's reader finds exactly those frames, as they were written.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, c.frames);
        juce::AudioBuffer<float> read (c.channels, static_cast<int> (c.frames));
        reader->read (&read, 0, static_cast<int> (c.frames), 0, true, true);
        // A 24-bit step is about 1.2e-7, so the tolerance allows for rounding but not for a wrong
        // sample.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < static_cast<int> (c.frames); ++i)
                ASSERT_NEAR (read.getSample (ch, i), sampleAt (ch, i), 1.0e-6f) << ch << " " << i;
    }
}

TEST_F (WavFileCompletionTest, AFileThatIsNotWhatTheWriterBeganIsLeftAsItIs)
{
    const auto wav = writeWav (2, 100);
    struct Case
    {
        const char* name;
        // Builds the damaged file from a copy, so `wav` stays whole for the next case.
        std::function<juce::MemoryBlock()> bytes;
    };
    const std::vector<Case> cases {
        { "shorter than its header",
          [&] { return juce::MemoryBlock (wav.bytes.getData(), static_cast<std::size_t> (wav.dataOffset) - 1); } },
        { "another format's header",
          [&] {
              auto b = wav.bytes;
              std::memcpy (b.getData(), "FORM", 4);
              return b;
          } },
        { "no data chunk where the header ended",
          [&] {
              auto b = wav.bytes;
              // The data chunk's name stands 8 bytes before the samples. Only the name changes;
              // the size after it stays valid.
              std::memcpy (static_cast<char*> (b.getData()) + wav.dataOffset - 8, "LIST", 4);
              return b;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = c.bytes();
        ASSERT_TRUE (file.replaceWithData (before.getData(), before.getSize()));
        const auto completion = corvanel::WavFileCompletion::of (file, wav.dataOffset, wav.frameBytes);
        EXPECT_FALSE (completion.completed);
        EXPECT_TRUE (completion.problem.isNotEmpty());
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        // Compares the length as well as every byte, so neither a cut nor a rewritten size goes
        // unnoticed.
        EXPECT_EQ (after, before);
    }
    const auto missing = corvanel::WavFileCompletion::of (home.home().getChildFile ("gone.wav"), wav.dataOffset, 6);
    EXPECT_FALSE (missing.completed);
    EXPECT_TRUE (missing.problem.contains ("cannot be opened")) << missing.problem;
}

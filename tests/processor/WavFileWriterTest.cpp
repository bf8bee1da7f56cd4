// The checked WAV writer on a small memory file system that fills up: whether the
// failure surfaces from a write, from the periodic header rewrite or from the
// close, the writer says so, logs it once naming the file and leaves a file whose
// header gives exactly the whole frames it holds; a file whose header cannot be
// written is not made at all.
#include "processor/WavFileWriter.h"

#include "../standalone/WavHeader.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>

namespace
{
float toneAt (int channel, int frame)
{
    return 0.25f * std::sin (0.003f * static_cast<float> (frame) * static_cast<float> (channel + 2));
}

juce::AudioBuffer<float> tone (int from, int frames)
{
    juce::AudioBuffer<float> block (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, toneAt (c, from + i));
    return block;
}

class WavFileWriterTest : public fhtest::AppTest
{
protected:
    WavFileWriterTest() : disk (folder, 1024 * 1024) {}

    juce::File folder = tempHome.home().getChildFile ("disk");
    fhtest::ScopedSmallFileSystem disk;
    juce::File file = folder.getChildFile ("take.wav");
};
}   // namespace

TEST_F (WavFileWriterTest, AFailedWriteFlushOrCloseEndsTheFileWithTheWholeFramesItHolds)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    struct Case
    {
        const char* name;
        std::function<bool (corvanel::WavFileWriter&)> writeOut;   // makes the buffered frames go out
    };
    const std::vector<Case> cases {
        { "a write", [] (corvanel::WavFileWriter& w) { return w.write (tone (1000, 5000), 0, 5000); } },
        { "the header rewrite", [] (corvanel::WavFileWriter& w) { return w.flush(); } },
        { "the close", [] (corvanel::WavFileWriter& w) { return w.close(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (disk.makeRoom());
        fhtest::ScopedLogCapture log;
        auto writer = corvanel::WavFileWriter::create (file, 48000.0, 2, 24);
        ASSERT_NE (writer, nullptr);
        // The header is on the disk; the frames wait in the stream's buffer while the
        // disk fills up, leaving only the rest of the file's first block.
        ASSERT_TRUE (writer->write (tone (0, 1000), 0, 1000));
        ASSERT_TRUE (disk.fillUp());
        EXPECT_EQ (writer->getError(), 0);

        EXPECT_FALSE (c.writeOut (*writer));
        EXPECT_EQ (writer->getError(), ENOSPC);
        EXPECT_TRUE (writer->hasEnded());
        EXPECT_FALSE (writer->write (tone (6000, 100), 0, 100));
        EXPECT_FALSE (writer->flush());
        EXPECT_FALSE (writer->close());
        writer.reset();

        const auto name = file.getFullPathName().toStdString();
        EXPECT_EQ (log.count (name), 1) << "one line names the file";
        const auto warnings = log.linesFrom (spdlog::level::warn);
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_NE (warnings[0].find ("No space left on device"), std::string::npos) << warnings[0];

        const auto header = standalonetest::WavHeader::read (file);
        ASSERT_TRUE (header.has_value());
        EXPECT_TRUE (header->agreesWithLength()) << header->dataSize << " of " << header->fileLength;
        EXPECT_TRUE (header->holdsWholeFrames());
        const auto frames = static_cast<int> (header->dataSize) / header->frameBytes();
        EXPECT_GT (frames, 0);
        EXPECT_LT (frames, 1000);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, frames);
        juce::AudioBuffer<float> read (2, frames);
        reader->read (&read, 0, frames, 0, true, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                ASSERT_NEAR (read.getSample (ch, i), toneAt (ch, i), 1.0e-6f) << ch << " " << i;
        file.deleteFile();
    }
}

TEST_F (WavFileWriterTest, AFileWhoseHeaderCannotBeWrittenIsNotMade)
{
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    ASSERT_TRUE (disk.fillUp());
    fhtest::ScopedLogCapture log;
    EXPECT_EQ (corvanel::WavFileWriter::create (file, 48000.0, 2, 24), nullptr);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (log.contains ("The audio file " + file.getFullPathName().toStdString()
                               + " cannot be written: No space left on device"));

    // A folder that is not there.
    const auto elsewhere = folder.getChildFile ("gone/take.wav");
    EXPECT_EQ (corvanel::WavFileWriter::create (elsewhere, 48000.0, 2, 24), nullptr);
    EXPECT_TRUE (log.contains ("The audio file " + elsewhere.getFullPathName().toStdString()
                               + " cannot be created: No such file or directory"));
}

// The checked file stream: what it writes with seeks back into the file, and on a
// small memory file system that fills up, that the first failure is kept whichever
// call writes out the buffer, the file holds exactly the bytes written before it
// (a short write's too) and nothing is written after it.
#include "platform/CheckedFileOutputStream.h"

#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace
{
// Bytes that differ from their neighbours, so that a lost or moved run shows.
std::vector<char> pattern (std::size_t size, int seed)
{
    std::vector<char> bytes (size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char> ((i * 31 + static_cast<std::size_t> (seed)) % 251);
    return bytes;
}

std::vector<char> contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const char*> (block.getData());
    return { data, data + block.getSize() };
}

class CheckedFileOutputStreamTest : public ::testing::Test
{
protected:
    fhtest::ScopedTempHome home;
};
}   // namespace

TEST_F (CheckedFileOutputStreamTest, WritesInSmallAndLargePiecesAndSeeksBackIntoWhatItWrote)
{
    const auto file = home.home().getChildFile ("out.bin");
    ASSERT_TRUE (file.replaceWithText ("an earlier, longer file that the stream empties first"));
    auto expected = pattern (40000, 1);
    {
        CheckedFileOutputStream stream (file, 1024);
        ASSERT_TRUE (stream.openedOk());
        // Pieces of 7 bytes through the buffer, then one larger than the buffer.
        std::size_t at = 0;
        for (; at + 7 <= 20000; at += 7)
            ASSERT_TRUE (stream.write (expected.data() + at, 7));
        ASSERT_TRUE (stream.write (expected.data() + at, 20000 - at));
        ASSERT_TRUE (stream.write (expected.data() + 20000, 20000));
        EXPECT_EQ (stream.getPosition(), 40000);

        // Back to overwrite a header's worth, then on at the end.
        const char header[] = "HEAD";
        ASSERT_TRUE (stream.setPosition (4));
        ASSERT_TRUE (stream.write (header, 4));
        std::copy (header, header + 4, expected.begin() + 4);
        ASSERT_TRUE (stream.setPosition (40000));
        ASSERT_TRUE (stream.write ("end", 3));
        expected.insert (expected.end(), { 'e', 'n', 'd' });
        EXPECT_TRUE (stream.close());
        EXPECT_EQ (stream.getError(), 0);
    }
    EXPECT_EQ (contentsOf (file), expected);
}

TEST_F (CheckedFileOutputStreamTest, AFileThatCannotBeMadeReportsWhyAtOnce)
{
    const auto fifo = home.home().getChildFile ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    struct Case
    {
        juce::File file;
        int error;
    };
    // A FIFO without a reader would hold the open until one comes.
    for (const auto& c : { Case { home.home().getChildFile ("missing folder/out.bin"), ENOENT }, Case { fifo, ENXIO } })
    {
        SCOPED_TRACE (c.file.getFileName());
        CheckedFileOutputStream stream (c.file);
        EXPECT_FALSE (stream.openedOk());
        EXPECT_EQ (stream.getError(), c.error);
        EXPECT_FALSE (stream.write ("x", 1));
        EXPECT_FALSE (stream.close());
    }
}

TEST_F (CheckedFileOutputStreamTest, TheFirstFailureIsKeptAndTheFileHoldsWhatWasWrittenBeforeIt)
{
    struct Case
    {
        const char* name;
        // Writes the buffer out; what the call returns.
        std::function<bool (CheckedFileOutputStream&)> writeOut;
        bool returns;
    };
    const std::vector<char> large (32768, 'L');
    const std::vector<Case> cases {
        { "a write larger than the buffer",
          [&] (CheckedFileOutputStream& s) { return s.write (large.data(), large.size()); }, false },
        { "a flush",
          [] (CheckedFileOutputStream& s) {
              s.flush();
              return true;
          },
          true },
        // The seek itself is done: the failure is the stream's to tell.
        { "a seek", [] (CheckedFileOutputStream& s) { return s.setPosition (0); }, true },
        { "the close", [] (CheckedFileOutputStream& s) { return s.close(); }, false },
    };

    const auto folder = home.home().getChildFile ("disk");
    fhtest::ScopedSmallFileSystem disk (folder, 1024 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (disk.makeRoom());
        const auto file = folder.getChildFile ("out.bin");
        CheckedFileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        // A first part reaches the disk; then the disk fills up, leaving the rest of
        // the file's last block as the only room.
        const auto written = pattern (10000, 2);
        ASSERT_TRUE (stream.write (written.data(), 1000));
        stream.flush();
        ASSERT_EQ (stream.getError(), 0);
        ASSERT_TRUE (disk.fillUp());
        // Buffered: these succeed, and fail only when the buffer goes out.
        for (std::size_t at = 1000; at < written.size(); at += 1000)
            ASSERT_TRUE (stream.write (written.data() + at, 1000));
        EXPECT_EQ (stream.getError(), 0);

        EXPECT_EQ (c.writeOut (stream), c.returns);
        EXPECT_EQ (stream.getError(), ENOSPC);

        // Nothing goes to the file any more, a seek back included.
        EXPECT_FALSE (stream.write ("more", 4));
        stream.setPosition (0);
        EXPECT_FALSE (stream.write ("HEAD", 4));
        EXPECT_FALSE (stream.close());
        EXPECT_EQ (stream.getError(), ENOSPC);

        const auto held = contentsOf (file);
        EXPECT_GT (held.size(), 1000u) << "the short write's bytes are kept";
        ASSERT_LT (held.size(), written.size());
        EXPECT_TRUE (std::equal (held.begin(), held.end(), written.begin()))
            << "the file is what was written, in order";
        file.deleteFile();
    }
}

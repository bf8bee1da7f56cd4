// A new file is written whole or not at all: a name that is taken is never
// written over, and a disk without room for it leaves nothing behind.
#include "platform/WholeFileWrite.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// The fixed seed gives the same bytes on every run, and random content makes a lost or misplaced
// part show up in a comparison.
std::string someBytes (std::size_t size)
{
    std::string bytes (size, '\0');
    juce::Random (3).fillBitsRandomly (bytes.data(), bytes.size());
    return bytes;
}

// Whether another open of the file can lock it now.
bool lockableByAnother (const juce::File& file)
{
    // A flock belongs to the open file description, so this second open conflicts with a lock held
    // elsewhere even in the same process. A file that cannot be opened counts as not lockable.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once instead of blocking the test. A lock gained here ends
    // with the close below.
    const bool locked = ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    ::close (fd);
    return locked;
}

class WholeFileWriteTest : public ::testing::Test
{
protected:
    fhtest::ScopedTempHome home;
};
}   // namespace

TEST_F (WholeFileWriteTest, ANewFileIsWrittenWholeAndStaysLockedWhileTheCallerHoldsIt)
{
    const auto bytes = someBytes (300000);
    const auto file = home.home().getChildFile ("picture.png");
    juce::String problem;
    ASSERT_TRUE (WholeFileWrite::create (file, bytes.data(), bytes.size(), problem)) << problem;
    juce::MemoryBlock read;
    ASSERT_TRUE (file.loadFileAsData (read));
    EXPECT_TRUE (read == juce::MemoryBlock (bytes.data(), bytes.size()));
    // Without a lock argument, create leaves no lock behind when it returns.
    EXPECT_TRUE (lockableByAnother (file));

    const auto locked = home.home().getChildFile ("locked");
    int lock = -1;
    // With the argument, the caller receives the descriptor that holds the lock and has to close
    // it; closing is what releases the file.
    ASSERT_TRUE (WholeFileWrite::create (locked, bytes.data(), 10, problem, &lock)) << problem;
    ASSERT_GE (lock, 0);
    EXPECT_FALSE (lockableByAnother (locked));
    ::close (lock);
    EXPECT_TRUE (lockableByAnother (locked));
}

TEST_F (WholeFileWriteTest, ANameThatIsTakenIsLeftAsItIs)
{
    const auto file = home.home().getChildFile ("taken");
    const auto elsewhere = home.home().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.replaceWithText ("someone else's"));
    // The name is taken in turn by a file, a folder, a link to an existing file and a link to
    // nothing. The last one matters because a check that follows links would find the name free.
    const std::function<void()> takers[] = {
        [&] { ASSERT_TRUE (file.replaceWithText ("earlier")); },
        [&] { ASSERT_TRUE (file.createDirectory().wasOk()); },
        [&] { ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0); },
        [&] { ASSERT_EQ (::symlink ("/nowhere/at/all", file.getFullPathName().toRawUTF8()), 0); },
    };
    for (const auto& take : takers)
    {
        take();
        // Starts at a value other than -1, so the check below proves that a failed create resets
        // it.
        int lock = 7;
        juce::String problem;
        EXPECT_FALSE (WholeFileWrite::create (file, "new", 3, problem, &lock));
        EXPECT_TRUE (problem.contains ("making the file failed (File exists)")) << problem;
        EXPECT_EQ (lock, -1) << "nothing is held";
        EXPECT_NE (file.loadFileAsString(), "new");
        // Shows that create did not write through the link to its target.
        EXPECT_EQ (elsewhere.loadFileAsString(), "someone else's");
        // A link is unlinked itself, which leaves its target alone. The name has to be free again
        // before the next taker runs.
        ASSERT_TRUE (file.isSymbolicLink() ? ::unlink (file.getFullPathName().toRawUTF8()) == 0
                                           : file.deleteRecursively());
    }
}

// From no room at all to a page less than the file needs.
TEST_F (WholeFileWriteTest, WithoutRoomForItNothingIsLeft)
{
    const auto folder = home.home().getChildFile ("small");
    const fhtest::ScopedSmallFileSystem disk (folder, 512 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (" << disk.problem() << ")";

    const auto bytes = someBytes (200000);
    // With pages of 4096 bytes, 200000 bytes need 49 pages, while the last case's 191808 bytes
    // cover at most 47, so that write fails only near its end.
    for (const std::size_t room : { std::size_t (0), std::size_t (4096), std::size_t (100000), bytes.size() - 8192 })
    {
        SCOPED_TRACE (room);
        ASSERT_TRUE (disk.leaveFree (room));
        const auto file = folder.getChildFile ("picture.png");
        int lock = 7;
        juce::String problem;
        EXPECT_FALSE (WholeFileWrite::create (file, bytes.data(), bytes.size(), problem, &lock));
        // Even with no room the failure is expected from writing, not from making the file, so
        // there is an empty or partial file to remove in each case.
        EXPECT_EQ (problem, "writing failed (No space left on device)");
        EXPECT_EQ (lock, -1);
        EXPECT_FALSE (file.exists());
        // Gives the space back, so each round sets its free room from the same start.
        ASSERT_TRUE (disk.makeRoom());
    }
}

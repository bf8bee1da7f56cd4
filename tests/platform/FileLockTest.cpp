// The lock file shared by the user's processes: held by one object at a time
// (two objects of one process too), taken with a time limit, created with the
// user's rights, and refused when the file is not a regular file of the user.
#include "platform/FileLock.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gives each test a home of its own and a lock path in it whose parent folders do not exist yet,
// so that the first take has to make them as well. The tests drive FileLock objects on that path
// and read the outcome of each take. The home must stay declared above the path, because members
// are initialised in the order of their declaration and the path is built from the home.
class FileLockTest : public ::testing::Test
{
protected:
    fhtest::ScopedTempHome home;
    juce::File lockFile = home.home().getChildFile ("not yet/there/x.lock");
};
}   // namespace

TEST_F (FileLockTest, OneHolderAtATimeAndAWaitThatEndsWhenTheTimeIsUp)
{
    // Two objects in one process: a lock that belongs to the whole process, such as a POSIX record
    // lock, would let the second one in too.
    FileLock first (lockFile), second (lockFile);

    ASSERT_EQ (first.take (0), FileLock::Outcome::taken);
    EXPECT_TRUE (first.isHeld());
    // Takes are not counted: after these two, the single release below is enough for the second
    // object to get the lock.
    EXPECT_EQ (first.take (0), FileLock::Outcome::taken) << "held already";

    struct stat info
    {
    };
    ASSERT_EQ (::stat (lockFile.getFullPathName().toRawUTF8(), &info), 0) << "created with its folders";
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ (info.st_uid, ::geteuid());

    EXPECT_EQ (second.take (0), FileLock::Outcome::busy);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ (second.take (300), FileLock::Outcome::busy);
    // Only the lower bound is checked, as a loaded machine may wake the waiter late.
    EXPECT_GE (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (300)) << "waited its time";
    EXPECT_FALSE (second.isHeld());
    int asked = 0;
    // The callback ends the wait by returning true: false on calls one and two, true on the third,
    // long before the 60 seconds are up.
    EXPECT_EQ (second.take (60000, [&] { return ++asked == 3; }), FileLock::Outcome::busy) << "a wait given up";
    EXPECT_EQ (asked, 3);

    first.release();
    EXPECT_EQ (second.take (0), FileLock::Outcome::taken);
    EXPECT_EQ (first.take (0), FileLock::Outcome::busy);

    {
        FileLock third (lockFile);
        second.release();
        ASSERT_EQ (third.take (0), FileLock::Outcome::taken);
    }   // released when destroyed
    EXPECT_EQ (first.take (0), FileLock::Outcome::taken);
    // If a release deleted the file, one process could hold the lock on the deleted file while
    // another locked a new one of the same name.
    EXPECT_TRUE (lockFile.existsAsFile()) << "never deleted";
}

TEST_F (FileLockTest, ALockFileThatIsNotARegularFileOfTheUserIsNotUsed)
{
    // Each case works as root too, where permission bits do not stop an open.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> prepare;
        const char* problem;
    };
    const Case cases[] = {
        { "a folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); }, "directory" },
        { "another user's file",
          [] (const juce::File& f) {
              ASSERT_TRUE (f.create().wasOk());
              // Root can give the file away, so there the owner has to be the reason for the
              // refusal; any other user takes away the permission bits, and the open itself fails.
              if (::geteuid() == 0)
                  ASSERT_EQ (::chown (f.getFullPathName().toRawUTF8(), 65534, 65534), 0);
              else
                  ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0), 0);   // cannot be opened either
          },
          ::geteuid() == 0 ? "another user" : "Permission denied" },
        { "a link",
          [] (const juce::File& f) {
              ASSERT_TRUE (f.getSiblingFile ("target").create().wasOk());
              // The target is a regular file of the user, so only the link itself can be the
              // reason for the refusal.
              ASSERT_TRUE (f.getSiblingFile ("target").createSymbolicLink (f, true));
          },
          "symbolic links" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = home.home().getChildFile (juce::String ("case ") + c.what).getChildFile ("x.lock");
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        c.prepare (file);

        FileLock lock (file);
        EXPECT_EQ (lock.take (0), FileLock::Outcome::unusable);
        EXPECT_EQ (lock.take (200), FileLock::Outcome::unusable) << "no wait for a file that cannot be used";
        EXPECT_FALSE (lock.isHeld());
        EXPECT_TRUE (lock.problem().contains (c.problem)) << lock.problem();
    }
}

// The user's port lock file lies where only the user writes, is opened through no
// link, and no mode of a file or folder that was there already is changed: a link
// planted at its name or at its folder's, a folder others may write, a runtime
// folder that will not do, and a file that is no regular file.
#include "support/TestEnvironment.h"

#include "PortLockFile.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
mode_t modeOf (const juce::File& entry)
{
    struct stat info
    {
    };
    return ::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

bool makeFolder (const juce::File& folder, mode_t mode)
{
    return ::mkdir (folder.getFullPathName().toRawUTF8(), mode) == 0
        && ::chmod (folder.getFullPathName().toRawUTF8(), mode) == 0;
}

bool makeLink (const juce::File& target, const juce::File& link)
{
    return ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

class PortLockFileTest : public ::testing::Test
{
protected:
    // The shared temporary folder of the test: what /tmp is to the emulator.
    juce::File shared() const { return home.home().getChildFile ("tmp-shared"); }
    juce::File perUser() const { return juce::File (fhemu::perUserPortLockFolder (path (shared()), ::geteuid())); }
    juce::File runtime() const { return home.home().getChildFile ("runtime"); }

    static std::string path (const juce::File& entry) { return entry.getFullPathName().toStdString(); }

    // Opens the lock file as the emulator does; the path it names, or "" with the problem.
    std::string open (const char* runtimeFolder, std::string& problem) const
    {
        std::string at;
        const int fd = fhemu::openPortLockFile (runtimeFolder, path (shared()), ::geteuid(), at, problem);
        if (fd < 0)
            return {};
        ::close (fd);
        return at;
    }

    void SetUp() override { ASSERT_TRUE (makeFolder (shared(), 01777)); }

    fhtest::ScopedTempHome home;
};
}   // namespace

// The runtime folder when it will do, else the user's own folder below the shared
// temporary folder, made 0700.
TEST_F (PortLockFileTest, TheFileLiesInTheRuntimeFolderOnlyWhenItIsTheUsersAlone)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        std::optional<std::string> runtimeFolder;   // none: not set
        bool inRuntime;
    };
    const auto runtimePath = path (runtime());
    const Case cases[] = {
        { "not set", [] {}, std::nullopt, false },
        { "empty", [] {}, std::string(), false },
        { "the user's alone", [&] { ASSERT_TRUE (makeFolder (runtime(), 0700)); }, runtimePath, true },
        { "a relative path", [&] { ASSERT_TRUE (makeFolder (runtime(), 0700)); }, std::string ("runtime"), false },
        { "missing", [] {}, runtimePath, false },
        { "written by others", [&] { ASSERT_TRUE (makeFolder (runtime(), 0777)); }, runtimePath, false },
        { "a link to a folder of the user's",
          [&] {
              ASSERT_TRUE (makeFolder (home.home().getChildFile ("elsewhere"), 0700));
              ASSERT_TRUE (makeLink (home.home().getChildFile ("elsewhere"), runtime()));
          },
          runtimePath, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::unlink (path (runtime()).c_str());
        runtime().deleteRecursively (false);
        home.home().getChildFile ("elsewhere").deleteRecursively (false);
        perUser().deleteRecursively (false);
        c.arrange();
        const auto runtimeMode = modeOf (runtime());

        std::string problem;
        const auto at = open (c.runtimeFolder ? c.runtimeFolder->c_str() : nullptr, problem);
        const auto folder = c.inRuntime ? runtime() : perUser();
        EXPECT_EQ (at, path (folder.getChildFile (fhemu::portLockFileName))) << problem;
        EXPECT_EQ (modeOf (folder.getChildFile (fhemu::portLockFileName)), 0600u);
        if (! c.inRuntime)
        {
            EXPECT_EQ (modeOf (perUser()), 0700u);
        }
        EXPECT_EQ (modeOf (runtime()), runtimeMode) << "the runtime folder as it was";
        EXPECT_FALSE (home.home().getChildFile ("elsewhere").getChildFile (fhemu::portLockFileName).exists());
    }
}

// What another user (or anything) planted where the file or its folder goes is
// refused, said, and left as it was: the file a link points at keeps its mode and
// bytes. A file of the user's that is there already keeps its mode.
TEST_F (PortLockFileTest, NoLinkIsFollowedAndNoModeOfWhatWasThereIsChanged)
{
    const auto target = home.home().getChildFile ("tester's own file");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        const char* problem;   // nullptr: opened
        juce::File unchanged;
    };
    const auto lockFile = [&] { return perUser().getChildFile (fhemu::portLockFileName); };
    const Case cases[] = {
        { "a link at the file's name",
          [&] {
              ASSERT_TRUE (makeFolder (perUser(), 0700));
              ASSERT_TRUE (makeLink (target, lockFile()));
          },
          " is a link", target },
        { "a link at the folder's name",
          [&] {
              ASSERT_TRUE (makeFolder (home.home().getChildFile ("planted"), 0700));
              ASSERT_TRUE (makeLink (home.home().getChildFile ("planted"), perUser()));
          },
          " is a link", home.home().getChildFile ("planted") },
        { "a folder that others may write", [&] { ASSERT_TRUE (makeFolder (perUser(), 0777)); },
          " may be written by other users", perUser() },
        { "a FIFO at the file's name",
          [&] {
              ASSERT_TRUE (makeFolder (perUser(), 0700));
              ASSERT_EQ (::mkfifo (path (lockFile()).c_str(), 0600), 0);
          },
          " is not a regular file", lockFile() },
        { "a file of the user's with its own mode",
          [&] {
              ASSERT_TRUE (makeFolder (perUser(), 0700));
              ASSERT_TRUE (lockFile().replaceWithText (""));
              ASSERT_EQ (::chmod (path (lockFile()).c_str(), 0644), 0);
          },
          nullptr, lockFile() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::unlink (path (perUser()).c_str());
        perUser().deleteRecursively (false);
        home.home().getChildFile ("planted").deleteRecursively (false);
        ASSERT_TRUE (target.replaceWithText ("mine"));
        ASSERT_EQ (::chmod (path (target).c_str(), 0600), 0);
        c.arrange();
        const auto mode = modeOf (c.unchanged);

        std::string problem;
        const auto at = open (nullptr, problem);
        if (c.problem == nullptr)
        {
            EXPECT_EQ (at, path (lockFile())) << problem;
        }
        else
        {
            EXPECT_EQ (at, "");
            EXPECT_NE (problem.find (c.problem), std::string::npos) << problem;
        }
        EXPECT_EQ (modeOf (c.unchanged), mode);
        EXPECT_EQ (modeOf (target), 0600u);
        EXPECT_EQ (target.loadFileAsString(), "mine");
        EXPECT_FALSE (home.home().getChildFile ("planted").getChildFile (fhemu::portLockFileName).exists());
    }
}

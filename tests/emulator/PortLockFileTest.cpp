// The user's port lock file lies where only the user writes, is opened through no
// link, and no mode of a file or folder that was there already is changed: a link
// planted at its name or at its folder's, a folder others may write, a runtime
// folder that will not do, and a file that is no regular file. A file refused is
// said, with its path and the reason, whether or not the emulator's log is verbose.
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include "PortLockFile.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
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

bool ownedByAnother (const juce::File& entry)
{
    constexpr uid_t nobody = 65534;
    return ::lchown (entry.getFullPathName().toRawUTF8(), nobody, nobody) == 0;
}

// A memory file system with no entry left to make, as a full /tmp is (no byte is
// ever written to the lock file, so only a full table of entries stops it), on a
// folder for the object's lifetime. Mounting needs the right to (root).
class ScopedFolderWithNoRoomForEntries
{
public:
    ScopedFolderWithNoRoomForEntries (const juce::File& f, const char* mode)
        : folder (f.getFullPathName().toStdString())
    {
        f.createDirectory();
        const auto options = std::string ("size=65536,nr_inodes=1,mode=") + mode;
        mounted = ::mount ("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~ScopedFolderWithNoRoomForEntries()
    {
        if (mounted)
            ::umount2 (folder.c_str(), MNT_DETACH);
    }

    std::string folder;
    bool mounted = false;
};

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

// Every refusal is said once on stderr, with the path refused and why (the
// system's error where a call failed), though no sink is set and the log is not
// verbose; the reservation is then off (no descriptor). A file that will do is
// opened and nothing is said.
TEST_F (PortLockFileTest, ARefusedFileIsSaidWithItsPathAndReason)
{
    using Held = std::vector<std::shared_ptr<void>>;
    struct Case
    {
        const char* what;
        bool inRuntime;   // XDG_RUNTIME_DIR names runtime()
        // Makes the refusal; false where this process may not (not root).
        std::function<bool (Held&)> arrange;
        std::function<juce::File()> refused;
        const char* reason;   // nullptr: opened
    };
    const auto lockFile = [&] { return perUser().getChildFile (fhemu::portLockFileName); };
    const auto runtimeLockFile = [&] { return runtime().getChildFile (fhemu::portLockFileName); };
    const auto perUserFolder = [&] { return perUser(); };
    const auto readOnly = [] (const juce::File& folder, Held& held) {
        auto made = std::make_shared<fhtest::ScopedReadOnlyFolder> (folder);
        held.push_back (made);
        return made->isReadOnly();
    };
    const auto noRoom = [] (const juce::File& folder, const char* mode, Held& held) {
        auto made = std::make_shared<ScopedFolderWithNoRoomForEntries> (folder, mode);
        held.push_back (made);
        return made->mounted;
    };
    const Case cases[] = {
        { "a link planted at the file's name", false,
          [&] (Held&) { return makeFolder (perUser(), 0700) && makeLink (home.home(), lockFile()); }, lockFile,
          " is a link" },
        { "a link planted at the folder's name", false, [&] (Held&) { return makeLink (home.home(), perUser()); },
          perUserFolder, " is a link" },
        { "a folder of another user", false,
          [&] (Held&) { return makeFolder (perUser(), 0700) && ownedByAnother (perUser()); }, perUserFolder,
          " belongs to another user (user id 65534)" },
        { "a file of another user", false,
          [&] (Held&) {
              return makeFolder (perUser(), 0700) && lockFile().replaceWithText ("") && ownedByAnother (lockFile());
          },
          lockFile, " belongs to another user (user id 65534)" },
        { "a folder others may write", false, [&] (Held&) { return makeFolder (perUser(), 0777); }, perUserFolder,
          " may be written by other users (mode 0777)" },
        { "a full shared temporary folder", false, [&] (Held& held) { return noRoom (shared(), "1777", held); },
          perUserFolder, " cannot be made (No space left on device)" },
        { "a shared temporary folder no one may write", false, [&] (Held& held) { return readOnly (shared(), held); },
          perUserFolder, " cannot be made (Read-only file system)" },
        { "a full runtime folder", true, [&] (Held& held) { return noRoom (runtime(), "0700", held); }, runtimeLockFile,
          " cannot be opened (No space left on device)" },
        { "a runtime folder no one may write", true,
          [&] (Held& held) { return makeFolder (runtime(), 0700) && readOnly (runtime(), held); }, runtimeLockFile,
          " cannot be opened (Read-only file system)" },
        { "the user's own folder", false, [] (Held&) { return true; }, lockFile, nullptr },
        { "the user's runtime folder", true, [&] (Held&) { return makeFolder (runtime(), 0700); }, runtimeLockFile,
          nullptr },
    };
    std::vector<std::string> notArranged;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ::unlink (path (perUser()).c_str());
        perUser().deleteRecursively (false);
        runtime().deleteRecursively (false);
        int fd = -1;
        std::string said;
        {
            Held held;
            if (! c.arrange (held))
            {
                notArranged.push_back (c.what);
                continue;
            }
            const auto runtimeFolder = path (runtime());
            ::testing::internal::CaptureStderr();
            fd = fhemu::openPortLockFileOrSayWhy (c.inRuntime ? runtimeFolder.c_str() : nullptr, path (shared()),
                                                  ::geteuid());
            said = ::testing::internal::GetCapturedStderr();
            if (fd >= 0)
                ::close (fd);
        }
        if (c.reason == nullptr)
        {
            EXPECT_GE (fd, 0);
            EXPECT_EQ (said, "");
            EXPECT_TRUE (c.refused().existsAsFile());
            continue;
        }
        EXPECT_LT (fd, 0);
        EXPECT_EQ (said,
                   "[emulator warn] the port lock file cannot be used: " + path (c.refused()) + c.reason
                       + "; ports are taken without reserving them, so another process's emulator may take a port "
                         "that a client here still tries\n");
    }
    if (! notArranged.empty())
        GTEST_SKIP() << notArranged.size() << " cases need the right to mount and to give files away (root), the "
                     << "first: " << notArranged.front();
}

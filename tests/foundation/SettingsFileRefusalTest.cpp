// Settings files that the program must not read: a FIFO (a read would wait for a
// writer for ever), a link to a device (it never ends), a folder, a file far over
// the size limit. Each is refused quickly without being read, logged, and kept
// whole aside when the file is next written; no other file of the user's changes.
// Also: a save replaces the file in one step, so a reader never sees half of one.
#include "foundation/GlobalPreferences.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"
#include "platform/FileLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono;

enum class Kind
{
    fifo,
    linkToDevice,
    folder,
    hugeFile,
};

struct Refused
{
    const char* name;
    Kind kind;
    const char* reason;   // as the log gives it
};

const Refused refusedCases[] = {
    { "Fifo", Kind::fifo, "(it is a FIFO, not a regular file)" },
    { "LinkToDevZero", Kind::linkToDevice, "(it is a character device, not a regular file)" },
    { "Folder", Kind::folder, "(it is a folder, not a regular file)" },
    { "FiftyMegabytes", Kind::hugeFile, "bytes long, more than the" },
};

// A start, however slow the machine, takes far less; the faults took for ever or 39 s.
constexpr auto startLimit = seconds (20);

// 50,000 well-formed entries of about 1 kB each.
void writeHugeSettings (const juce::File& file)
{
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    const auto filler = juce::String::repeatedString ("x", 1000);
    for (int i = 0; i < 50000; ++i)
        out << "  <VALUE name=\"key" << i << "\" val=\"" << filler << "\"/>\n";
    out << "</PROPERTIES>\n";
}

void place (Kind kind, const juce::File& file)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    const auto path = file.getFullPathName().toStdString();
    switch (kind)
    {
        case Kind::fifo: ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0); break;
        case Kind::linkToDevice: ASSERT_EQ (::symlink ("/dev/zero", path.c_str()), 0); break;
        case Kind::folder:
            ASSERT_TRUE (file.createDirectory().wasOk());
            ASSERT_TRUE (file.getChildFile ("inside.txt").replaceWithText ("kept"));
            break;
        case Kind::hugeFile: writeHugeSettings (file); break;
    }
}

// What place() put there, unchanged, now at `at`.
void expectKept (Kind kind, const juce::File& at, juce::int64 hugeSize)
{
    struct stat info
    {
    };
    ASSERT_EQ (::lstat (at.getFullPathName().toRawUTF8(), &info), 0) << at.getFullPathName();
    switch (kind)
    {
        case Kind::fifo: EXPECT_TRUE (S_ISFIFO (info.st_mode)); break;
        case Kind::linkToDevice:
            EXPECT_TRUE (S_ISLNK (info.st_mode));
            EXPECT_EQ (at.getLinkedTarget().getFullPathName(), "/dev/zero");
            break;
        case Kind::folder:
            EXPECT_TRUE (S_ISDIR (info.st_mode));
            EXPECT_EQ (at.getChildFile ("inside.txt").loadFileAsString(), "kept");
            break;
        case Kind::hugeFile:
            EXPECT_TRUE (S_ISREG (info.st_mode));
            EXPECT_EQ ((juce::int64) info.st_size, hugeSize);
            break;
    }
}

juce::int64 sizeOf (Kind kind, const juce::File& file)
{
    return kind == Kind::hugeFile ? file.getSize() : 0;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

class SettingsFileRefusal : public fhtest::AppTest, public ::testing::WithParamInterface<Refused>
{
protected:
    SettingsFileRefusal()
    {
        // A file of the user's beside the refused one, which nothing may touch.
        EXPECT_TRUE (tempHome.appDataRoot().createDirectory().wasOk());
        EXPECT_TRUE (neighbour().replaceWithText ("<PROPERTIES/>"));
    }

    juce::File neighbour() const { return tempHome.appDataRoot().getChildFile ("Other.settings"); }

    void expectRefusalLogged (const fhtest::ScopedLogCapture& log, const juce::File& file) const
    {
        EXPECT_EQ (log.count ("The settings file " + file.getFullPathName().toStdString() + " cannot be read"), 1);
        EXPECT_EQ (log.count (GetParam().reason), 1);
    }

    // After a save: a fresh regular file holding the value, what was refused kept
    // whole beside it, the neighbour untouched.
    void expectSavedAndKept (const juce::File& file, const juce::String& key, const juce::String& value,
                             juce::int64 hugeSize) const
    {
        EXPECT_TRUE (isRegularFile (file));
        EXPECT_EQ (SettingsFileContents::read (file).values.getValue (key, {}), value);
        expectKept (GetParam().kind, SettingsFileContents::keptCopyOf (file), hugeSize);
        EXPECT_EQ (neighbour().loadFileAsString(), "<PROPERTIES/>");
    }
};
}   // namespace

TEST_P (SettingsFileRefusal, GlobalSettingsIsRefusedUnreadAndMovedAsideByTheFirstSave)
{
    const auto user = tempHome.appDataRoot().getChildFile ("Global.settings");
    place (GetParam().kind, user);
    const auto hugeSize = sizeOf (GetParam().kind, user);

    fhtest::ScopedLogCapture log;
    {
        const auto start = steady_clock::now();
        GlobalPreferences prefs (true, false, GlobalPreferences::defaultReloadIntervalMs,
                                 { user, tempHome.home().getChildFile ("common/Global.settings") });
        EXPECT_LT (steady_clock::now() - start, startLimit);
        EXPECT_EQ (prefs.getBufferSize(), 128);
        EXPECT_EQ (prefs.getLogLevel(), "off");
        expectRefusalLogged (log, user);
        expectKept (GetParam().kind, user, hugeSize);   // left as it is until a value is set

        prefs.setLogLevel ("info");
    }

    expectSavedAndKept (user, "LogLevel", "info", hugeSize);
}

TEST_P (SettingsFileRefusal, StandaloneSettingsFileIsRefusedUnreadAndKeptAsideAtOnce)
{
    const auto file = tempHome.appDataRoot().getChildFile ("Standalone/Kolvane.settings");
    place (GetParam().kind, file);
    const auto hugeSize = sizeOf (GetParam().kind, file);

    fhtest::ScopedLogCapture log;
    {
        const auto start = steady_clock::now();
        StandaloneSettingsFile settings ("Kolvane", file);
        EXPECT_LT (steady_clock::now() - start, startLimit);
        EXPECT_EQ (settings.getSettings().getAllProperties().size(), 0);
        expectRefusalLogged (log, file);
        expectKept (GetParam().kind, SettingsFileContents::keptCopyOf (file), hugeSize);

        settings.getSettings().setValue (StandaloneSettingsFile::Keys::windowX, 40);
        const auto saveStart = steady_clock::now();
        EXPECT_TRUE (settings.saveIfNeeded());
        EXPECT_LT (steady_clock::now() - saveStart, startLimit);
    }

    expectSavedAndKept (file, "windowX", "40", hugeSize);
}

INSTANTIATE_TEST_SUITE_P (Entries, SettingsFileRefusal, ::testing::ValuesIn (refusedCases),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
using SettingsFiles = fhtest::AppTest;
}   // namespace

// The largest file the program writes: the audio setup and a stored plug-in state
// with a total-recall image of 1 MiB, as base64 text.
TEST_F (SettingsFiles, AStandaloneFileWithAPluginStateIsRead)
{
    const auto file = tempHome.appDataRoot().getChildFile ("Standalone/Kolvane.settings");
    juce::MemoryBlock state (1024 * 1024 + 64 * 1024);
    juce::Random random (7);
    random.fillBitsRandomly (state.getData(), state.getSize());
    const auto text = state.toBase64Encoding();
    {
        StandaloneSettingsFile settings ("Kolvane", file);
        settings.getSettings().setValue (StandaloneSettingsFile::Keys::filterState, text);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    ASSERT_GT (file.getSize(), SettingsFileContents::maxFileBytes);

    fhtest::ScopedLogCapture log;
    StandaloneSettingsFile settings ("Kolvane", file);
    EXPECT_EQ (settings.getSettings().getValue (StandaloneSettingsFile::Keys::filterState), text);
    EXPECT_FALSE (log.contains ("cannot be read"));
    EXPECT_FALSE (SettingsFileContents::keptCopyOf (file).exists());
}

// Saves replace the file with a rename: a reader at any moment gets one whole
// version, never the start of a new one or a mix.
TEST_F (SettingsFiles, AReaderDuringSavesAlwaysSeesOneWholeVersion)
{
    const auto file = tempHome.appDataRoot().getChildFile ("Global.settings");
    juce::StringPairArray versions[2] { juce::StringPairArray (false), juce::StringPairArray (false) };
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 200; ++i)
            versions[v].set ("key" + juce::String (i), juce::String::repeatedString (juce::String (v), 500));
    ASSERT_TRUE (SettingsFileContents::write (file, versions[0]));

    std::atomic<bool> writing { true };
    std::thread writer ([&] {
        for (int n = 1; n <= 100; ++n)
            SettingsFileContents::write (file, versions[n % 2]);
        writing = false;
    });
    int reads = 0, whole = 0;
    while (writing || reads == 0)
    {
        const auto contents = SettingsFileContents::read (file);
        ++reads;
        if (contents.readable && (contents.values == versions[0] || contents.values == versions[1]))
            ++whole;
    }
    writer.join();
    EXPECT_EQ (whole, reads);
}

// The logging settings at a program's start come from the user's file even when
// its lock cannot be had, and say why; an unreadable file still gives a log of
// warnings, so that it says why the user's settings were not used.
TEST_F (SettingsFiles, TheStartsLoggingSettingsAreReadWithoutTheLockWhenItCannotBeHad)
{
    enum class Lock
    {
        free,
        heldByAnother,
        folder,
        fifo,
    };
    const struct
    {
        const char* what;
        Lock lock;
        bool unreadableFile;
        int level;
        const char* logged;   // the reason in the log
    } cases[] = {
        { "the lock is free", Lock::free, false, spdlog::level::info, nullptr },
        { "another process holds the lock", Lock::heldByAnother, false, spdlog::level::info,
          "is held by another process" },
        { "the lock file is a folder", Lock::folder, false, spdlog::level::info, "cannot be used" },
        { "the lock file is a FIFO", Lock::fifo, false, spdlog::level::info, "cannot be used" },
        { "the user's file is a FIFO", Lock::free, true, spdlog::level::warn, "(it is a FIFO, not a regular file)" },
    };

    const auto root = tempHome.appDataRoot();
    const auto user = root.getChildFile ("Global.settings");
    const auto lockFile = root.getChildFile ("Global.settings.lock");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& f : { user, lockFile })
        {
            f.deleteRecursively();
            ::unlink (f.getFullPathName().toRawUTF8());
        }
        ASSERT_TRUE (root.createDirectory().wasOk());
        juce::StringPairArray asked (false);
        asked.set ("LogLevel", "info");
        asked.set ("LogNumFiles", "3");
        if (c.unreadableFile)
            place (Kind::fifo, user);
        else
            ASSERT_TRUE (SettingsFileContents::write (user, asked));

        std::optional<FileLock> other;
        if (c.lock == Lock::heldByAnother)
        {
            other.emplace (lockFile);
            ASSERT_EQ (other->take (0), FileLock::Outcome::taken);
        }
        else if (c.lock == Lock::folder)
        {
            ASSERT_TRUE (lockFile.createDirectory().wasOk());
        }
        else if (c.lock == Lock::fifo)
        {
            ASSERT_EQ (::mkfifo (lockFile.getFullPathName().toRawUTF8(), 0600), 0);
        }

        fhtest::ScopedLogCapture log;
        const auto settings = readStartLoggerSettings ({ user, root.getChildFile ("common.settings"), lockFile });
        EXPECT_EQ (settings.level, c.level);
        EXPECT_EQ (settings.maxFiles, c.unreadableFile ? 10 : 3);
        const bool withoutLock = c.lock != Lock::free;
        EXPECT_EQ (log.count ("The logging settings were read from " + user.getFullPathName().toStdString()
                              + " without its lock"),
                   withoutLock ? 1 : 0);
        if (c.logged != nullptr)
        {
            EXPECT_EQ (log.count (c.logged), 1);
        }
        if (c.unreadableFile)
            expectKept (Kind::fifo, user, 0);   // only read, never written
    }
}

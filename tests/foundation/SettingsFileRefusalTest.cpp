// Settings files that the program must not read: a FIFO (a read would wait for a
// writer for ever), a link to a device (it never ends), a folder, a file far over
// the size limit, one holding more than a settings file may. Each is refused
// quickly without being parsed, logged, and kept whole aside before the file is
// next written; no other file of the user's changes. Also: a save replaces the
// file in one step, so a reader never sees half of one.
#include "foundation/GlobalPreferences.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"
#include "platform/FileLock.h"
#include "SettingsFileLayouts.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace std::chrono;

enum class Kind
{
    fifo,
    linkToDevice,
    folder,
    hugeFile,
    overContent,   // within the file size limit, holding more than a settings file may
    notSettings,   // a regular file that is no settings file: not refused, but kept all the same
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
    { "OverTheContentLimit", Kind::overContent, "(its names and values hold more than the " },
};

// A start, however slow the machine, takes far less; the faults took for ever or 39 s.
// A sanitizer's slowness stretches it, as it does the other waits.
constexpr auto startLimit = fhtest::stretchedForSanitizer (seconds (20));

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

// A file within the size limit whose value, each '"' written as a reference, holds
// more than the contents may.
void writeOverContentSettings (const juce::File& file, juce::int64 maxContent)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"q\" val=\""
         << juce::String::repeatedString ("&quot;", (int) maxContent + 1) << "\"/>\n</PROPERTIES>\n";
    ASSERT_LE ((juce::int64) text.getDataSize(), SettingsFileLimits (maxContent).maxFileBytes());
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getDataSize()));
}

void place (Kind kind, const juce::File& file, juce::int64 maxContent = SettingsFileLimits::defaultMaxContent)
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
        case Kind::overContent: writeOverContentSettings (file, maxContent); break;
        case Kind::notSettings: ASSERT_TRUE (file.replaceWithText ("this is no settings file")); break;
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
        case Kind::overContent:
        case Kind::notSettings:
            EXPECT_TRUE (S_ISREG (info.st_mode));
            EXPECT_EQ ((juce::int64) info.st_size, hugeSize);
            break;
    }
}

bool isRegularKind (Kind kind)
{
    return kind != Kind::fifo && kind != Kind::linkToDevice && kind != Kind::folder;
}

juce::int64 sizeOf (Kind kind, const juce::File& file)
{
    return isRegularKind (kind) ? file.getSize() : 0;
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
        expectKept (GetParam().kind, SettingsFileKeeper::keptCopyName (file, 0), hugeSize);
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

TEST_P (SettingsFileRefusal, StandaloneSettingsFileIsRefusedUnreadAndMovedAsideByTheFirstSave)
{
    const auto file = tempHome.appDataRoot().getChildFile ("Standalone/Kolvane.settings");
    place (GetParam().kind, file, StandaloneSettingsFile::maxContentCharacters);
    const auto hugeSize = sizeOf (GetParam().kind, file);

    fhtest::ScopedLogCapture log;
    {
        const auto start = steady_clock::now();
        StandaloneSettingsFile settings (file);
        EXPECT_LT (steady_clock::now() - start, startLimit);
        EXPECT_EQ (settings.getSettings().getAllProperties().size(), 0);
        expectRefusalLogged (log, file);
        expectKept (GetParam().kind, file, hugeSize);   // left as it is until the file is written

        settings.getSettings().setValue (StandaloneSettingsFile::Keys::windowX, 40);
        const auto saveStart = steady_clock::now();
        EXPECT_TRUE (settings.saveIfNeeded());
        EXPECT_LT (steady_clock::now() - saveStart, startLimit);
    }

    expectSavedAndKept (file, "windowX", "40", hugeSize);
}

// A running instance (its reload thread looking every 50 ms) whose file is
// replaced: the next pass refuses it, the values in memory stay, and the next
// save moves it aside and writes a fresh file.
TEST_P (SettingsFileRefusal, GlobalSettingsReplacedWhileRunningIsRefusedByTheReloadPass)
{
    const auto user = tempHome.appDataRoot().getChildFile ("Global.settings");
    {
        juce::StringPairArray values (false);
        values.set ("FernhollowBufferSize", "256");
        ASSERT_TRUE (SettingsFileContents::write (user, values));
    }

    fhtest::ScopedLogCapture log;
    GlobalPreferences prefs (true, true, 50, { user, tempHome.home().getChildFile ("common/Global.settings") });
    ASSERT_EQ (prefs.getBufferSize(), 256);

    // Put in place whole, so that no pass meets half a file.
    const auto incoming = user.getSiblingFile ("incoming");
    place (GetParam().kind, incoming);
    const auto hugeSize = sizeOf (GetParam().kind, incoming);
    ASSERT_TRUE (user.deleteFile());
    ASSERT_EQ (std::rename (incoming.getFullPathName().toRawUTF8(), user.getFullPathName().toRawUTF8()), 0);
    const auto deadline = steady_clock::now() + startLimit;
    while (! log.contains (GetParam().reason) && steady_clock::now() < deadline)
        std::this_thread::sleep_for (milliseconds (10));
    expectRefusalLogged (log, user);
    EXPECT_EQ (prefs.getBufferSize(), 128);   // the file's values: none

    prefs.setLogLevel ("info");
    prefs.reload();
    expectSavedAndKept (user, "LogLevel", "info", hugeSize);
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
        StandaloneSettingsFile settings (file);
        settings.getSettings().setValue (StandaloneSettingsFile::Keys::filterState, text);
        ASSERT_TRUE (settings.saveIfNeeded());
    }
    ASSERT_GT (file.getSize(), SettingsFileLimits::defaultMaxContent);

    fhtest::ScopedLogCapture log;
    StandaloneSettingsFile settings (file);
    EXPECT_EQ (settings.getSettings().getValue (StandaloneSettingsFile::Keys::filterState), text);
    EXPECT_FALSE (log.contains ("cannot be read"));
    EXPECT_FALSE (SettingsFileKeeper::keptCopyName (file, 0).exists());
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

namespace
{
enum class Earlier
{
    file,
    folder,
    fifo,
    link,
};

void placeEarlier (Earlier kind, const juce::File& at)
{
    const auto path = at.getFullPathName().toStdString();
    switch (kind)
    {
        case Earlier::file: ASSERT_TRUE (at.replaceWithText ("earlier")); break;
        case Earlier::folder:
            ASSERT_TRUE (at.createDirectory().wasOk());
            ASSERT_TRUE (at.getChildFile ("inside.txt").replaceWithText ("earlier"));
            break;
        case Earlier::fifo: ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0); break;
        case Earlier::link: ASSERT_EQ (::symlink ("/nowhere/earlier", path.c_str()), 0); break;
    }
}

void expectEarlierUntouched (Earlier kind, const juce::File& at)
{
    struct stat info
    {
    };
    ASSERT_EQ (::lstat (at.getFullPathName().toRawUTF8(), &info), 0) << at.getFullPathName();
    switch (kind)
    {
        case Earlier::file: EXPECT_EQ (at.loadFileAsString(), "earlier"); break;
        case Earlier::folder:
            EXPECT_TRUE (S_ISDIR (info.st_mode));
            EXPECT_EQ (at.getChildFile ("inside.txt").loadFileAsString(), "earlier");
            break;
        case Earlier::fifo: EXPECT_TRUE (S_ISFIFO (info.st_mode)); break;
        case Earlier::link:
            ASSERT_TRUE (S_ISLNK (info.st_mode));
            char target[64] = {};
            EXPECT_EQ (::readlink (at.getFullPathName().toRawUTF8(), target, sizeof (target) - 1), 16);
            EXPECT_STREQ (target, "/nowhere/earlier");
            break;
    }
}
}   // namespace

// What is refused (or copied, for a file that is no settings file) meets earlier
// kept copies of every kind: they stay as they are, the new entry is kept under
// the next free name, which the log gives, and the save writes a regular file.
TEST_F (SettingsFiles, ARefusedEntryIsKeptUnderANameOfItsOwnAndTheNextSaveWritesAFile)
{
    const Refused entries[] = {
        refusedCases[0],   // FIFO
        refusedCases[1],   // link to a device
        refusedCases[2],   // folder
        refusedCases[4],   // over the content limit
        { "NotSettings", Kind::notSettings, "" },
    };
    const std::vector<std::vector<Earlier>> earlierSets {
        { Earlier::file },
        { Earlier::folder },
        { Earlier::fifo },
        { Earlier::link },
        { Earlier::folder, Earlier::file },
    };

    int round = 0;
    for (const auto& entry : entries)
        for (const auto& earlier : earlierSets)
            for (const bool global : { true, false })
            {
                SCOPED_TRACE (juce::String (entry.name) + (global ? " as Global.settings" : " as Kolvane.settings")
                              + " after " + juce::String ((int) earlier.size()) + " earlier, first "
                              + juce::String ((int) earlier[0]));
                const auto folder = tempHome.home().getChildFile ("round" + juce::String (++round));
                const auto file = folder.getChildFile (global ? "Global.settings" : "Kolvane.settings");
                place (entry.kind, file,
                       global ? SettingsFileLimits::defaultMaxContent : StandaloneSettingsFile::maxContentCharacters);
                const auto size = sizeOf (entry.kind, file);
                for (int n = 0; n < (int) earlier.size(); ++n)
                    placeEarlier (earlier[(size_t) n], SettingsFileKeeper::keptCopyName (file, n));

                fhtest::ScopedLogCapture log;
                if (global)
                {
                    GlobalPreferences prefs (true, false, GlobalPreferences::defaultReloadIntervalMs,
                                             { file, folder.getChildFile ("common.settings"),
                                               folder.getChildFile ("Global.settings.lock") });
                    prefs.setLogLevel ("info");
                }
                else
                {
                    StandaloneSettingsFile settings (file);
                    settings.getSettings().setValue ("LogLevel", "info");
                    EXPECT_TRUE (settings.saveIfNeeded());
                }

                for (int n = 0; n < (int) earlier.size(); ++n)
                    expectEarlierUntouched (earlier[(size_t) n], SettingsFileKeeper::keptCopyName (file, n));
                const auto kept = SettingsFileKeeper::keptCopyName (file, (int) earlier.size());
                expectKept (entry.kind, kept, size);
                if (entry.kind == Kind::notSettings)
                {
                    EXPECT_EQ (kept.loadFileAsString(), "this is no settings file");
                }
                EXPECT_TRUE (log.contains (kept.getFullPathName().toStdString()));
                EXPECT_FALSE (SettingsFileKeeper::keptCopyName (file, (int) earlier.size() + 1).exists());
                EXPECT_TRUE (isRegularFile (file));
                EXPECT_EQ (SettingsFileContents::read (file).values.getValue ("LogLevel", {}), "info");
            }
}

namespace
{
using fhtest::binarySettings;

// A binary file of one entry that says it holds `count`.
juce::MemoryBlock binaryWithCount (int count)
{
    auto bytes = binarySettings ({ { "LogLevel", "info" } });
    juce::MemoryOutputStream countBytes;
    countBytes.writeInt (count);
    bytes.copyFrom (countBytes.getData(), 4, 4);
    return bytes;
}

// Bytes as they are, not as text: some of them are no UTF-8.
juce::MemoryBlock xmlSettings (const std::string& inside)
{
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + inside + "</PROPERTIES>\n";
    return { text.data(), text.size() };
}

std::string repeatedBytes (const std::string& bytes, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += bytes;
    return text;
}

std::string settingsEntries (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "  <VALUE name=\"k" + std::to_string (i) + "\" val=\"v\"/>\n";
    return text;
}
}   // namespace

// Whatever is read is written by a save so that it reads back with the same
// values; what is not read is refused or unreadable whole, with the reason. Bytes
// that are no UTF-8 are never taken for characters (a stray continuation byte was
// read as '&' or '<'), and no text is made of them (the framework's copies of such
// text write past their end); VALUE elements inside a value's own XML are no
// entries; what a value holds never refuses a file.
TEST_F (SettingsFiles, WhatASaveWritesOfWhatWasReadIsReadAgain)
{
    const auto manyValueElements = "<r>" + repeatedBytes ("<VALUE/>", 2500) + "</r>";
    const char* const notUtf8 = "it holds bytes that are not well-formed UTF-8";
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* problem;             // the start of why it is not read; nullptr: read, and read again after a save
        const char* leftOut = nullptr;   // the one entry left out, as named
    } cases[] = {
        { "a binary value with a stray byte",
          binarySettings ({ { "LogLevel", "info" }, { "x", "<a><b/>F-8\"?>\n<V:LUE name=\"audioS\xa6qK" } }), notUtf8 },
        { "a binary value with stray bytes that stood for '<' and '>'",
          binarySettings ({ { "x",
                              "<r>"
                                  + repeatedBytes ("\xbc"
                                                   "a\xbe",
                                                   100) } }),
          notUtf8 },
        { "a binary file with the lowest count", binaryWithCount (std::numeric_limits<int>::min()),
          "it gives a negative number of entries" },
        { "a binary key with an overlong form", binarySettings ({ { "LogLevel", "info" }, { "k\xc0\xbc", "v" } }),
          notUtf8 },
        { "an XML file with overlong forms of '<' and '>' in a value",
          xmlSettings ("  <VALUE name=\"x\">"
                       + repeatedBytes ("\xc0\xbc"
                                        "a\xc0\xbe",
                                        100)
                       + "</VALUE>\n"),
          nullptr, "\"x\" (line 3: not well-formed (invalid token))" },
        { "an XML file with a stray byte in a value", xmlSettings ("  <VALUE name=\"x\" val=\"\xbc\"/>\n"), nullptr,
          "\"x\" (line 3: not well-formed (invalid token))" },
        { "an XML file with a stray byte between its entries", xmlSettings ("\xbc\n"), nullptr,
          "text (line 3: outside every entry)" },
        { "as many entries as a file may hold", xmlSettings (settingsEntries (SettingsFileLimits::defaultMaxEntries)),
          nullptr },
        { "one entry more", xmlSettings (settingsEntries (SettingsFileLimits::defaultMaxEntries + 1)),
          "it holds more than the 2000 entries a settings file may hold" },
        { "an instruction followed by text in a value (the framework's reader loops for ever on it)",
          xmlSettings ("  <VALUE name=\"x\"><?y?>x</VALUE>\n"), nullptr },
        { "a value holding text, then an element of long attributes (the framework's writer crashes on it)",
          xmlSettings ("  <VALUE name=\"x\"><r>t<b a=\"" + repeatedBytes ("x", 70) + "\" c=\"1\"/></r></VALUE>\n"),
          nullptr },
        { "a binary value holding more VALUE elements than a file holds entries",
          binarySettings ({ { "x", manyValueElements } }), nullptr },
        { "a value holding more VALUE elements than a file holds entries",
          xmlSettings ("  <VALUE name=\"x\">" + manyValueElements + "</VALUE>\n"), nullptr },
        { "a binary value that is a VALUE element, of any case",
          binarySettings ({ { "x", "<VALUE name=\"a\" val=\"1\"/>" }, { "y", "<value><b/></value>" } }), nullptr },
        { "a value with non-ASCII text and references",
          binarySettings ({ { "x", "caf\xc3\xa9 &amp; <b> \xe2\x82\xac\r\n\t" } }), nullptr },
        { "a value a user typed, with markup characters after its first letter",
          xmlSettings ("  <VALUE name=\"x\" val=\"a &lt;b &amp; c &lt;?y?&gt; &lt;!DOCTYPE\"/>\n"), nullptr },
        { "a binary path with markup characters", binarySettings ({ { "x", "/home/u/<new> & <?old?> &foo;" } }),
          nullptr },
        { "a value that is markup after white space, holding an unknown reference",
          xmlSettings ("  <VALUE name=\"x\" val=\" \t&lt;b &amp;c;\"/>\n"), nullptr },
        { "a value nested 30,000 deep",
          xmlSettings ("  <VALUE name=\"x\">" + repeatedBytes ("<a>", 30000) + repeatedBytes ("</a>", 30000)
                       + "</VALUE>\n"),
          nullptr },
        { "a value of 60,000 sibling elements",
          xmlSettings ("  <VALUE name=\"x\"><r>" + repeatedBytes ("<a/>", 60000) + "</r></VALUE>\n"), nullptr },
        { "a value of 100,000 sibling elements, more than the contents may hold",
          xmlSettings ("  <VALUE name=\"x\"><r>" + repeatedBytes ("<a/>", 100000) + "</r></VALUE>\n"),
          "its names and values hold more than the 262144 characters a settings file may hold" },
    };

    const auto file = tempHome.appDataRoot().getChildFile ("Global.settings");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = SettingsFileContents::parse (c.bytes.getData(), c.bytes.getSize());
        if (c.problem != nullptr)
        {
            EXPECT_FALSE (read.readable);
            EXPECT_TRUE (read.problem.startsWith (c.problem)) << read.problem;
            continue;
        }
        ASSERT_TRUE (read.readable) << read.problem;
        EXPECT_EQ (read.dropped, c.leftOut != nullptr ? juce::StringArray (c.leftOut) : juce::StringArray());
        juce::String problem;
        ASSERT_TRUE (SettingsFileContents::write (file, read.values, {}, &problem)) << problem;
        EXPECT_LE (file.getSize(), SettingsFileLimits().maxFileBytes());
        const auto again = SettingsFileContents::read (file);
        ASSERT_TRUE (again.readable) << again.problem;
        EXPECT_EQ (again.values, read.values);
    }
}

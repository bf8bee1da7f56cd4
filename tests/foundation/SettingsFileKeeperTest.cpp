// Saves of each of the program's three settings files, through the objects the
// program uses for them: a save without room for the new file replaces nothing,
// leaves nothing beside it and is logged once, and the first save with room
// writes; a save killed midway leaves the file whole, and what it left beside
// the file goes at the next start or save.
#include "ChildHelper.h"

#include "foundation/SettingsFileKeeper.h"
#include "helpers/SettingsFileOwner.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using fhtest::SettingsFileKind;

// LogLevel and a long value that every save writes again: a file of about 100 kB,
// or of the given size.
juce::StringPairArray storedValues (const juce::String& level, int historyBytes = 102400)
{
    juce::StringPairArray values (false);
    values.set ("LogLevel", level);
    values.set ("History", juce::String::repeatedString ("0123456789abcdef", historyBytes / 16));
    return values;
}

// What lies below the folder but the settings file, its lock file, a kept copy and
// the filling file of a full disk: a temporary left behind.
juce::StringArray strays (const juce::File& folder, const juce::File& settings)
{
    juce::StringArray found;
    for (const auto& entry : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if (entry != settings && entry.getFileName() != "Global.settings.lock" && entry.getFileName() != "filler")
            found.add (entry.getRelativePathFrom (folder));
    return found;
}

int countAtLevel (const fhtest::ScopedLogCapture& log, spdlog::level::level_enum level, const std::string& text)
{
    int found = 0;
    for (const auto& line : log.linesFrom (level))
        found += line.find (text) != std::string::npos ? 1 : 0;
    return found;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

using SettingsFileKeeperTest = fhtest::AppTest;
}   // namespace

TEST_F (SettingsFileKeeperTest, ASaveWithoutRoomReplacesNothingLeavesNothingAndTheNextWithRoomWrites)
{
    // From a few kB free to less than the new file needs.
    const std::size_t rooms[] { 4096, 16 * 1024, 48 * 1024, 80 * 1024 };
    for (const auto kind : fhtest::allSettingsFileKinds)
        for (const auto room : rooms)
        {
            SCOPED_TRACE (juce::String (fhtest::nameOf (kind)) + " with " + juce::String ((int) room) + " bytes free");
            const auto folder = tempHome.home().getChildFile ("disk" + juce::String (fhtest::nameOf (kind))
                                                              + juce::String ((int) room));
            const fhtest::ScopedSmallFileSystem disk (folder, 1024 * 1024);
            if (! disk.isMounted())
                GTEST_SKIP() << "a small file system cannot be mounted here (" << disk.problem() << ")";

            const auto file = fhtest::settingsFileIn (folder, kind);
            ASSERT_TRUE (SettingsFileContents::write (file, storedValues ("before")));
            const auto original = bytesOf (file);
            ASSERT_TRUE (disk.leaveFree (room));
            ASSERT_LT (disk.freeBytes() + 4096, original.getSize());

            fhtest::ScopedLogCapture log;
            fhtest::SettingsFileOwner owner (kind, file);
            owner.saveLogLevel ("first");
            owner.saveLogLevel ("second");   // a second try, said no more than once
            EXPECT_TRUE (bytesOf (file) == original) << "the file stays byte for byte";
            EXPECT_EQ (strays (folder, file).joinIntoString (" "), "");
            EXPECT_EQ (countAtLevel (log, spdlog::level::warn, "cannot be saved (writing failed (No space left"), 1);
            EXPECT_EQ (countAtLevel (log, spdlog::level::err, "cannot be saved"), 0) << "a warning, not an error";

            ASSERT_TRUE (disk.makeRoom());
            owner.saveLogLevel ("third");
            const auto saved = SettingsFileContents::read (file);
            EXPECT_TRUE (saved.readable) << saved.problem;
            EXPECT_EQ (saved.values, storedValues ("third"));
            EXPECT_EQ (log.count ("Saved the settings file " + file.getFullPathName().toStdString() + " after all"), 1);
            EXPECT_EQ (log.count ("cannot be saved"), 1);
        }
}

// What a save writes in another form is said once a save has written it so: a save
// that fails says nothing of it and leaves it to the next.
TEST_F (SettingsFileKeeperTest, WhatASaveAltersIsSaidOnceASaveHasWrittenIt)
{
    const auto file = tempHome.home().getChildFile ("altered/Kolvane.settings");
    ASSERT_TRUE (file.createDirectory());   // a folder in the file's place: the new file cannot take it
    ASSERT_TRUE (file.getChildFile ("inside").create());
    juce::StringPairArray values;
    values.set ("Beep", "a" + juce::String::charToString (7));

    fhtest::ScopedLogCapture log;
    juce::String problem;
    EXPECT_FALSE (SettingsFileContents::write (file, values, {}, &problem));
    EXPECT_EQ (log.count ("holds U+FFFD"), 0) << problem;
    ASSERT_TRUE (file.deleteRecursively());
    EXPECT_TRUE (SettingsFileContents::write (file, values));
    EXPECT_TRUE (SettingsFileContents::write (file, values));
    EXPECT_EQ (log.count ("holds U+FFFD"), 1);
}

// Programs killed (SIGKILL) in the middle of their saves, 200 times over the three
// files: the file is always one whole version; a temporary that a killed save
// left with bytes in it goes at the next program's first save, and what the last
// kills left goes at the next save once it is older than a save can take. A
// temporary of the framework's old naming that an earlier version left goes too.
TEST_F (SettingsFileKeeperTest, SavesKilledMidwayLeaveAWholeFileAndTheNextSaveRemovesWhatTheyLeft)
{
    constexpr int killedFileHistory = 32 * 1024;   // smaller than the file above: more kills a second
    // A kill comes up to this long after the child has saved once: within its next saves.
    const int mostMicroseconds = (int) fhtest::stretchedForSanitizer (std::chrono::milliseconds (6)).count() * 1000;
    int kills = 0, leftBehind = 0, leftAtTheEnd = 0;
    for (const auto kind : fhtest::allSettingsFileKinds)
    {
        SCOPED_TRACE (fhtest::nameOf (kind));
        const auto file = fhtest::settingsFileIn (tempHome.home().getChildFile (fhtest::nameOf (kind)), kind);
        const auto folder = file.getParentDirectory();
        ASSERT_TRUE (SettingsFileContents::write (file, storedValues ("v0", killedFileHistory)));
        const auto earlier = file.getSiblingFile (file.getFileNameWithoutExtension() + "_temp1a2b3c4d.settings");
        ASSERT_TRUE (earlier.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE na"));

        const int killsHere = kind == SettingsFileKind::global ? 68 : 66;
        fhtest::ChildHelper saver ("settings_saver",
                                   { fhtest::nameOf (kind), file.getFullPathName(), juce::String (killsHere),
                                     juce::String (mostMicroseconds), juce::String (1234 + kills) });
        ASSERT_TRUE (saver.isStarted());
        for (int kill = 0; kill < killsHere; ++kill, ++kills)
        {
            const juce::String line (saver.readLine());
            ASSERT_TRUE (line.startsWith ("whole v") && line.contains (" left ")) << line << " after kill " << kill;
            leftBehind += line.fromLastOccurrenceOf (" left ", false, false).getIntValue() > 0 ? 1 : 0;
        }
        ASSERT_TRUE (saver.waitForExit());
        EXPECT_EQ (saver.exitCode(), 0u);

        // A later start: what the kills left is a while old by then.
        const auto left = strays (folder, file);
        for (const auto& name : left)
        {
            leftAtTheEnd += name.contains (".saving-") ? 1 : 0;
            ASSERT_TRUE (folder.getChildFile (name).setLastModificationTime (
                juce::Time::getCurrentTime()
                - juce::RelativeTime::seconds (SettingsFileKeeper::leftoverAgeSeconds + 5)));
        }
        fhtest::ScopedLogCapture log;
        fhtest::SettingsFileOwner (kind, file).saveLogLevel ("after");
        EXPECT_EQ (strays (folder, file).joinIntoString (" "), "");
        EXPECT_EQ (SettingsFileContents::read (file).values, storedValues ("after", killedFileHistory));
        EXPECT_EQ (log.count ("which a save of"), left.size());
    }
    EXPECT_EQ (kills, 200);
    EXPECT_GT (leftBehind, 0) << "no kill came during a save";
    std::cout << "[          ] " << leftBehind << " of " << kills << " kills left a temporary beside the file; "
              << leftAtTheEnd << " stood there at the end" << std::endl;
}

namespace
{
// A temporary of a save of the file, as large as the file: "00000000000000aa" for
// one that a killed save left.
juce::File temporaryBeside (const juce::File& file, const char* digits)
{
    const auto temporary = file.getSiblingFile (file.getFileName() + ".saving-" + digits);
    EXPECT_TRUE (file.copyFileTo (temporary));
    return temporary;
}

// A descriptor holding the flock that a save under way holds on its temporary; -1 when it cannot be had.
int holdAsItsWriter (const juce::File& temporary)
{
    const int fd = ::open (temporary.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
}   // namespace

// What a killed save left beside the file (as large as the file, written a moment
// ago, nobody holding it) goes at the next start of an instance and at a save that
// has nothing to write, not only at one that changes something; a temporary whose
// writer still holds it stays. The file itself is not written.
TEST_F (SettingsFileKeeperTest, WhatAKilledSaveLeftGoesAtTheNextStartOrSaveWhileASaveUnderWayKeepsItsOwn)
{
    for (const auto kind : fhtest::allSettingsFileKinds)
        for (const bool atTheStart : { true, false })
        {
            const auto moment = juce::String (fhtest::nameOf (kind)) + (atTheStart ? " start" : " save");
            SCOPED_TRACE (moment);
            const auto file = fhtest::settingsFileIn (tempHome.home().getChildFile (moment), kind);
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (SettingsFileContents::write (file, storedValues ("v0")));
            const auto before = bytesOf (file);

            std::unique_ptr<fhtest::SettingsFileOwner> owner;
            if (! atTheStart)
                owner = std::make_unique<fhtest::SettingsFileOwner> (kind, file);
            const auto killed = temporaryBeside (file, "00000000000000aa");
            const auto underWay = temporaryBeside (file, "00000000000000bb");
            const int writer = holdAsItsWriter (underWay);
            ASSERT_GE (writer, 0);

            fhtest::ScopedLogCapture log;
            if (atTheStart)
                owner = std::make_unique<fhtest::SettingsFileOwner> (kind, file);
            else
                owner->saveAChangeUndone();
            EXPECT_FALSE (killed.exists());
            EXPECT_TRUE (underWay.exists()) << "its writer holds it";
            EXPECT_TRUE (bytesOf (file) == before) << "nothing to write";
            EXPECT_EQ (log.count ("which a save of"), 1);
            ::close (writer);
        }
}

// Replacing a file in one step, and clearing what replacements that never ended
// left beside it: only their own temporaries, once old and no longer locked.
#include "platform/FileReplacement.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// In seconds. Entries meant to count as old are set back by one second more, 11, so that the tests
// do not depend on what happens exactly at the limit.
constexpr int minimumAge = 10;

// Every entry of the folder, of whatever kind.
juce::StringArray namesIn (const juce::File& folder)
{
    // Stays empty when the folder cannot be opened, so a missing folder looks the same as an empty
    // one.
    juce::StringArray names;
    if (DIR* listing = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (listing))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.add (entry->d_name);
        ::closedir (listing);
    }
    // readdir promises no order. Sorted with regard to case, "Global.settings" comes before its
    // longer "Global.settings.saving-..." names, and those before "Global_temp...", since a dot
    // sorts before an underscore.
    names.sort (false);
    return names;
}

// Sets an entry's last-write time (a link's own) that many seconds back.
bool makeOlder (const juce::File& entry, int seconds)
{
    timespec times[2] {};
    ::clock_gettime (CLOCK_REALTIME, &times[0]);
    // The first time is the last access, the second the last write; both go back equally. The wall
    // clock is used because file times are counted by it.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat (AT_FDCWD, entry.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A descriptor holding an exclusive flock on the file, as a writer under way holds it.
int lockAsAWriter (const juce::File& file)
{
    // An flock belongs to the open file, not to the process, so this fresh open conflicts even
    // with a lock held elsewhere in this process. Without LOCK_NB, a call made inside the
    // replacement's callback would wait for ever for its own caller. The lock lasts until the
    // returned descriptor is closed.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        // The same answer as for a file that could not be opened; callers learn only that they
        // have no lock.
        return -1;
    }
    return fd;
}

// Keeps the settings folder inside a temporary home. The paths are worked out from the home at
// each call, and the constructor makes the folder in its body, when the home already exists. The
// file itself is left to each test.
class FileReplacementTest : public ::testing::Test
{
protected:
    FileReplacementTest() { EXPECT_TRUE (folder().createDirectory().wasOk()); }

    juce::File folder() const { return home.home().getChildFile ("settings"); }
    juce::File file() const { return folder().getChildFile ("Global.settings"); }

    fhtest::ScopedTempHome home;
};
}   // namespace

TEST_F (FileReplacementTest, TheNewFileIsWrittenWholeAndLockedBesideTheOldOneThenTakesItsPlace)
{
    ASSERT_TRUE (file().replaceWithText ("old"));
    const std::string bytes (100000, 'n');
    juce::String problem;
    // The callback runs when the temporary is written but has not yet taken the file's place, the
    // only moment at which both can be looked at. It returns a value, so it uses EXPECT
    // throughout: gtest's ASSERT needs a function returning void.
    const bool replaced = FileReplacement::replace (file(), bytes.data(), bytes.size(), problem, [&] (juce::String&) {
        const auto names = namesIn (folder());
        EXPECT_EQ (names.size(), 2) << names.joinIntoString (" ");
        // The names are sorted, so index 0 is the file and index 1 its temporary.
        const auto temporary = folder().getChildFile (names[1]);
        EXPECT_TRUE (FileReplacement::isTemporaryName (file(), temporary.getFileName())) << names[1];
        EXPECT_EQ (temporary.loadFileAsString().toStdString(), bytes) << "written whole before the keep";
        EXPECT_EQ (file().loadFileAsString(), "old");
        const int lock = lockAsAWriter (temporary);
        EXPECT_LT (lock, 0) << "its writer holds it";
        if (lock >= 0)
            ::close (lock);
        // An age limit of 0 rules out that the file is spared for being new; only the lock
        // protects it here.
        EXPECT_TRUE (FileReplacement::removeLeftovers (file(), 0).removed.isEmpty()) << "a remover leaves it alone";
        return true;
    });
    ASSERT_TRUE (replaced) << problem;
    EXPECT_EQ (file().loadFileAsString().toStdString(), bytes);
    // The temporary's name is gone as well, and with it any trace of the replacement.
    EXPECT_EQ (namesIn (folder()).joinIntoString (" "), "Global.settings");
}

TEST_F (FileReplacementTest, AReplacementThatCannotCompleteReplacesNothingAndLeavesNothing)
{
    struct Case
    {
        const char* name;
        // Runs after the file was written with "old", to put the obstacle in place.
        std::function<void()> arrange;
        // Returning false stops the replacement, and the text it sets becomes the reported
        // problem. It may be empty, as in the second case.
        FileReplacement::BeforeReplacing beforeReplacing;
        const char* problem;
    };
    const Case cases[] = {
        { "refused before replacing", [] {},
          [] (juce::String& why) {
              why = "what stands there cannot be kept";
              return false;
          },
          "what stands there cannot be kept" },
        { "a folder in its place",
          [&] {
              ASSERT_TRUE (file().deleteFile());
              // JUCE makes missing parent folders when it creates a file, so this turns
              // Global.settings itself into a folder, and one that is not empty.
              ASSERT_TRUE (file().getChildFile ("inside").create().wasOk());
          },
          {},
          "a folder stands in its place" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts each case from an empty folder; otherwise a folder left in the file's place by
        // one case would stop the next from writing "old".
        ASSERT_TRUE (folder().deleteRecursively() && folder().createDirectory().wasOk());
        ASSERT_TRUE (file().replaceWithText ("old"));
        c.arrange();
        // Listed after the obstacle is in place, so any difference later comes from the
        // replacement alone.
        const auto before = namesIn (folder());

        juce::String problem;
        EXPECT_FALSE (FileReplacement::replace (file(), "new", 3, problem, c.beforeReplacing));
        EXPECT_EQ (problem, c.problem);
        EXPECT_EQ (namesIn (folder()).joinIntoString (" "), before.joinIntoString (" ")) << "nothing left beside it";
        // Where a folder stands in its place there is no old text to compare.
        if (file().existsAsFile())
        {
            EXPECT_EQ (file().loadFileAsString(), "old");
        }
    }

    juce::String problem;
    // The replacement does not make missing folders: it fails at its first step with the system's
    // own message.
    EXPECT_FALSE (FileReplacement::replace (home.home().getChildFile ("missing/Global.settings"), "new", 3, problem));
    EXPECT_EQ (problem, "making the file failed (No such file or directory)");
}

TEST (FileReplacementNames, OnlyTheTemporariesOfTheFilesOwnReplacementsAreRecognised)
{
    const juce::File file ("/home/user/.config/Fernhollow/Global.settings");
    // The flag tells whether the name is recognised. The writer's own form needs exactly 16
    // lower-case hex digits: 15, 17, capitals or a "g" are refused. The framework's form puts
    // "_temp" and one to eight such digits before the extension, so "0" passes, while no digits or
    // nine do not.
    const std::pair<const char*, bool> names[] = {
        { "Global.settings.saving-0123456789abcdef", true },
        { "Global.settings.saving-fedcba9876543210", true },
        { "Global.settings.saving-0123456789ABCDEF", false },
        { "Global.settings.saving-0123456789abcde", false },
        { "Global.settings.saving-0123456789abcdef0", false },
        { "Global.settings.saving-0123456789abcdeg", false },
        { "Global.settings.saving-", false },
        { "Kolvane.settings.saving-0123456789abcdef", false },
        { "Global_temp1a2b3c4d.settings", true },   // the framework's, as earlier versions saved
        { "Global_temp0.settings", true },
        { "Global_temp.settings", false },
        { "Global_temp1a2b3c4d5.settings", false },
        { "Global_temp1A2B3C4D.settings", false },
        { "Global_tempxyz.settings", false },
        { "Global_temp1a2b3c4d.settings.bak", false },
        { "Kolvane_temp1a2b3c4d.settings", false },
        { "Global.settings", false },
        { "Global.settings.corrupt", false },
        { "Global.settings.lock", false },
    };
    for (const auto& [name, temporary] : names)
        EXPECT_EQ (FileReplacement::isTemporaryName (file, name), temporary) << name;

    // A file without an extension has temporaries without one, so an added ".txt" makes the name a
    // stranger's.
    const juce::File plain ("/data/notes");
    EXPECT_TRUE (FileReplacement::isTemporaryName (plain, "notes_temp1a2b"));
    EXPECT_FALSE (FileReplacement::isTemporaryName (plain, "notes_temp1a2b.txt"));
    // An empty File has an empty name, which "_temp1a2b" would otherwise match with nothing before
    // the "_temp".
    EXPECT_FALSE (FileReplacement::isTemporaryName (juce::File(), "_temp1a2b"));
}

// Only a regular file of the user's, under a temporary's name of this very file,
// that nobody holds locked, goes. One of this writer's that holds bytes goes at
// once, however new (its writer locks it before its first byte); an empty one (its
// writer may have made it and not locked it yet) and the framework's (which carry
// no lock) only once old enough. A writer's file still locked stays whatever its age.
TEST_F (FileReplacementTest, LeftoversGoOnceUnlockedAndNothingElseEverDoes)
{
    const auto entry = [&] (const char* name) { return folder().getChildFile (name); };
    ASSERT_TRUE (file().replaceWithText ("current"));
    // The first five are temporaries by name; the last three only resemble them: a kept corrupt
    // file, another file's temporary and one with nine digits.
    for (const auto* name : { "Global.settings.saving-00000000000000aa", "Global_temp1a2b3c4d.settings",
                              "Global.settings.saving-00000000000000cc", "Global.settings.saving-00000000000000ff",
                              "Global_temp00ff.settings", "Global.settings.corrupt", "Kolvane_temp1a2b.settings",
                              "Global_temp1a2b3c4d5.settings" })
        ASSERT_TRUE (entry (name).replaceWithText ("left"));
    ASSERT_TRUE (entry ("Global.settings.saving-00000000000000bb").create().wasOk());   // made, not locked yet
    const auto outside = home.home().getChildFile ("outside");
    ASSERT_TRUE (outside.replaceWithText ("not ours to remove"));
    // This folder, the link and the pipe below carry names that are recognised, so only their kind
    // can save them.
    ASSERT_TRUE (entry ("Global.settings.saving-00000000000000dd").createDirectory().wasOk());
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(),
                          entry ("Global.settings.saving-00000000000000ee").getFullPathName().toRawUTF8()),
               0);
    // A plain open of a pipe for reading waits until someone writes, so a remover that opened it
    // that way would hang here.
    ASSERT_EQ (::mkfifo (entry ("Global_temp5e6f.settings").getFullPathName().toRawUTF8(), 0600), 0);

    const juce::StringArray justWritten { "Global.settings.saving-00000000000000bb",
                                          "Global.settings.saving-00000000000000ff", "Global_temp00ff.settings" };
    const auto all = namesIn (folder());
    for (const auto& name : all)
    {
        if (! justWritten.contains (name))
        {
            ASSERT_TRUE (makeOlder (entry (name.toRawUTF8()), minimumAge + 1)) << name;
        }
    }
    // Locked and already set back in age: the lock is all that keeps this one.
    const int writer = lockAsAWriter (entry ("Global.settings.saving-00000000000000cc"));
    ASSERT_GE (writer, 0);

    auto leftovers = FileReplacement::removeLeftovers (file(), minimumAge);
    EXPECT_EQ (leftovers.problems.joinIntoString ("; "), "");
    juce::StringArray removed;
    for (const auto& f : leftovers.removed)
        removed.add (f.getFileName());
    removed.sort (false);
    // The "aa" file and the framework's 1a2b3c4d are old and unlocked; "ff" is new but holds
    // bytes. Left behind are "bb", new and empty, "cc", locked, and the framework's 00ff, new.
    EXPECT_EQ (removed.joinIntoString (" "),
               "Global.settings.saving-00000000000000aa "
               "Global.settings.saving-00000000000000ff Global_temp1a2b3c4d.settings");
    // Comparing the folder with what was there less what was reported shows both a removal not
    // reported and a report without a removal.
    auto remaining = all;
    for (const auto& name : removed)
        remaining.removeString (name);
    EXPECT_EQ (namesIn (folder()).joinIntoString (" "), remaining.joinIntoString (" "));
    EXPECT_EQ (outside.loadFileAsString(), "not ours to remove");

    // Its writer gone and the new ones old enough: all three go at the next look.
    ::close (writer);
    // Closing the only descriptor gave up the lock on "cc", which was old before; these two still
    // need ageing.
    for (const auto* name : { "Global.settings.saving-00000000000000bb", "Global_temp00ff.settings" })
        ASSERT_TRUE (makeOlder (entry (name), minimumAge + 1)) << name;
    leftovers = FileReplacement::removeLeftovers (file(), minimumAge);
    EXPECT_EQ (leftovers.removed.size(), 3);
    for (const auto* name : { "Global.settings.saving-00000000000000bb", "Global.settings.saving-00000000000000cc",
                              "Global_temp00ff.settings" })
        remaining.removeString (name);
    EXPECT_EQ (namesIn (folder()).joinIntoString (" "), remaining.joinIntoString (" "));

    // A folder that is gone holds nothing to remove.
    EXPECT_TRUE (FileReplacement::removeLeftovers (home.home().getChildFile ("gone/Global.settings"), minimumAge)
                     .problems.isEmpty());
}

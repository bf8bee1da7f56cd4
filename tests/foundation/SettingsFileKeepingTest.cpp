// A settings file that could not be read is kept before anything takes its place.
// When it cannot be kept (every kept name taken) or the new file cannot be written
// (a small file system that is full), the file stays where it is, byte for byte:
// the program runs on its defaults, says so once, and saves once it can.
#include "foundation/ApplicationPreferences.h"
#include "foundation/GlobalPreferences.h"
#include "foundation/StandaloneSettingsFile.h"
#include "platform/FileReplacement.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace
{
enum class KeptFileOwner
{
    global,
    program,
    standalone,
};

enum class Obstacle
{
    everyKeptNameTaken,
    fullFileSystem,
};

const char* const unreadableText = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"LogLevel\" va";

// Makes the program's object for the file, sets LogLevel = "warn" and destroys it (a save).
void runAndQuit (
    KeptFileOwner target, const juce::File& file, const juce::File& folder,
    const std::function<void()>& beforeTheSave = [] {})
{
    switch (target)
    {
        case KeptFileOwner::global:
        {
            GlobalPreferences prefs (
                true, false, GlobalPreferences::defaultReloadIntervalMs,
                { file, folder.getChildFile ("common.settings"), folder.getChildFile ("Global.settings.lock") });
            prefs.setLogLevel ("warn");
            prefs.reload();   // a second try, said no more than once
            break;
        }
        case KeptFileOwner::program:
        {
            ApplicationPreferences prefs (file, folder.getChildFile ("common.settings"));
            beforeTheSave();
            prefs.getUserSettings()->setValue ("LogLevel", "warn");
            prefs.getUserSettings()->saveIfNeeded();
            break;
        }
        case KeptFileOwner::standalone:
        {
            StandaloneSettingsFile settings (file);
            beforeTheSave();
            settings.getSettings().setValue ("LogLevel", "warn");
            settings.saveIfNeeded();
            break;
        }
    }
}

const char* fileName (KeptFileOwner target)
{
    switch (target)
    {
        case KeptFileOwner::global: return "Global.settings";
        case KeptFileOwner::program: return "Kolvane.settings";
        case KeptFileOwner::standalone: break;
    }
    return "Standalone/Kolvane.settings";
}

using SettingsFileKeeping = fhtest::AppTest;
}   // namespace

TEST_F (SettingsFileKeeping, AFileThatCannotBeKeptIsNotWrittenOverAndIsSavedOnceItCanBe)
{
    for (const auto obstacle : { Obstacle::everyKeptNameTaken, Obstacle::fullFileSystem })
        for (const auto target : { KeptFileOwner::global, KeptFileOwner::program, KeptFileOwner::standalone })
        {
            const bool full = obstacle == Obstacle::fullFileSystem;
            SCOPED_TRACE (juce::String (fileName (target))
                          + (full ? " on a full file system" : " with every name taken"));
            const auto folder = tempHome.home().getChildFile (juce::String (full ? "full" : "taken")
                                                              + juce::String ((int) target));
            std::optional<fhtest::ScopedSmallFileSystem> fileSystem;
            if (full)
            {
                fileSystem.emplace (folder, 256 * 1024);
                if (! fileSystem->isMounted())
                    GTEST_SKIP() << "a small file system cannot be mounted here (" << fileSystem->problem() << ")";
            }

            const auto file = folder.getChildFile (fileName (target));
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithData (unreadableText, std::strlen (unreadableText)));
            if (full)
                ASSERT_TRUE (fileSystem->fillUp());
            else
                for (int n = 0; n < SettingsFileKeeper::maxKeptCopies; ++n)
                    ASSERT_TRUE (SettingsFileKeeper::keptCopyName (file, n).create().wasOk());

            {
                fhtest::ScopedLogCapture log;
                runAndQuit (target, file, folder);
                EXPECT_EQ (file.loadFileAsString(), unreadableText) << "left as it was";
                EXPECT_EQ (log.count ("cannot be read"), 1);
                EXPECT_EQ (log.count (full ? "writing failed" : "cannot be moved aside"), 1);
                // The end was the last try: the change it could not save is named.
                EXPECT_EQ (log.count ("The changes of LogLevel to " + file.getFullPathName().toStdString()
                                      + " are lost: the file could not be saved."),
                           1);
            }
            for (const auto& entry : file.getParentDirectory().findChildFiles (juce::File::findFiles, false))
                EXPECT_FALSE (FileReplacement::isTemporaryName (file, entry.getFileName())) << entry.getFileName();

            // Once there is room (a name, the space), the next run saves.
            if (full)
                ASSERT_TRUE (fileSystem->makeRoom());
            else
                SettingsFileKeeper::keptCopyName (file, 1234).deleteFile();
            runAndQuit (target, file, folder);
            const auto kept = SettingsFileKeeper::keptCopyName (file, full ? 0 : 1234);
            EXPECT_EQ (kept.loadFileAsString(), unreadableText);
            EXPECT_EQ (SettingsFileContents::read (file).values.getValue ("LogLevel", {}), "warn");
        }
}

// An unreadable file that is removed before the first save holds nothing to keep:
// the save writes the new file (it used to wait for ever to move the file aside).
TEST_F (SettingsFileKeeping, AnUnreadableFileRemovedBeforeTheSaveLetsTheSaveWrite)
{
    for (const auto target : { KeptFileOwner::global, KeptFileOwner::program, KeptFileOwner::standalone })
    {
        SCOPED_TRACE (fileName (target));
        const auto folder = tempHome.home().getChildFile ("removed" + juce::String ((int) target));
        const auto file = folder.getChildFile (fileName (target));
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (unreadableText, std::strlen (unreadableText)));

        fhtest::ScopedLogCapture log;
        runAndQuit (target, file, folder, [&] { ASSERT_TRUE (file.deleteFile()); });
        EXPECT_EQ (SettingsFileContents::read (file).values.getValue ("LogLevel", {}), "warn");
        EXPECT_EQ (log.count ("cannot be moved aside"), 0);
    }
}

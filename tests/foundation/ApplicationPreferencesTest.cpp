// The per-product preference file: delayed saving, the change message, the
// common fallback and an unreadable file.
#include "foundation/ApplicationPreferences.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Checks a preference store by what it leaves on disk. Tests change settings through an
// ApplicationPreferences on a user file and a common file under a temporary home, then read the
// file back with a separate parser. Where a test ends the object's scope first, it relies on
// destruction writing the pending changes; the delay test keeps the object alive and pumps until
// the save comes. The recorder keeps the broadcaster's last message at each callback.
struct MessageRecorder : public SafeChangeListener
{
    void changeListenerCallback (SafeChangeBroadcaster* source) override { messages.add (source->lastMessage); }
    juce::StringArray messages;
};

class ApplicationPreferencesTest : public fhtest::AppTest
{
protected:
    juce::File userFile() const { return tempHome.appDataRoot().getChildFile ("Kolvane.settings"); }
    juce::File commonFile() const { return tempHome.home().getChildFile ("common/Kolvane.settings"); }

    std::unique_ptr<ApplicationPreferences> make()
    {
        return std::make_unique<ApplicationPreferences> (userFile(), commonFile());
    }

    // Parses the file afresh on each call, so it sees what has been saved and not what a live
    // object still holds in memory. A missing file or key gives an empty string.
    static juce::String stored (const juce::File& file, const juce::String& key)
    {
        juce::PropertiesFile::Options options;
        // Keeps this reader from ever writing to the file under test.
        options.doNotSave = true;
        return juce::PropertiesFile (file, options).getValue (key);
    }
};
}   // namespace

TEST_F (ApplicationPreferencesTest, TheFileIsNamedAfterTheProductInTheProgramsFolder)
{
    EXPECT_EQ (AppDataPaths::applicationSettingsFile ("Kolvane"), userFile());

    {
        ApplicationPreferences prefs ("Kolvane");
        prefs.getUserSettings()->setValue ("lastDevice", "abc");
    }
    EXPECT_EQ (stored (userFile(), "lastDevice"), "abc");
}

TEST_F (ApplicationPreferencesTest, ChangesAreSavedTogetherLaterAndAnnounced)
{
    auto prefs = make();
    MessageRecorder recorder;
    prefs->addChangeListener (&recorder);

    prefs->getUserSettings()->setValue ("a", 1);
    prefs->getUserSettings()->setValue ("b", 2);
    EXPECT_FALSE (userFile().exists()) << "saved only after the delay";

    // Waits for b, the value set last, so that a must be on disk by then too.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return stored (userFile(), "b") == "2"; }, std::chrono::seconds (20)));
    EXPECT_EQ (stored (userFile(), "a"), "1");

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return ! recorder.messages.isEmpty(); }, std::chrono::seconds (10)));
    for (const auto& m : recorder.messages)
        EXPECT_EQ (m, "ApplicationPreferences");
    // Two changes may be announced together or one by one, so one or two messages are both right.
    EXPECT_LE (recorder.messages.size(), 2);
    // The recorder is declared after prefs and so is destroyed first; it has to be taken off the
    // list while it still exists.
    prefs->removeChangeListener (&recorder);
}

TEST_F (ApplicationPreferencesTest, DestroyingItSoonAfterAChangeStillSavesIt)
{
    // The temporary dies at the end of this statement, before the delay can run out, so the value
    // can only reach the disk through destruction.
    make()->getUserSettings()->setValue ("windowX", 120);
    EXPECT_EQ (stored (userFile(), "windowX"), "120");
}

// Values set and set back before the save (a value changed and changed back, one
// added and removed) are no change: the file is not written again.
TEST_F (ApplicationPreferencesTest, ValuesSetBackBeforeTheSaveWriteNothing)
{
    make()->getUserSettings()->setValue ("windowX", 120);
    struct stat before
    {
    };
    ASSERT_EQ (::stat (userFile().getFullPathName().toRawUTF8(), &before), 0);
    const auto bytes = userFile().loadFileAsString();

    {
        auto prefs = make();
        auto& settings = *prefs->getUserSettings();
        settings.setValue ("windowX", 300);
        settings.setValue ("windowX", 120);
        settings.setValue ("added", "for a moment");
        settings.removeValue ("added");
        // Asked while the object is alive: 120 went to 300 and back, and the added key is gone, so
        // destruction has nothing left to write.
        EXPECT_FALSE (settings.needsToBeSaved());
    }
    struct stat after
    {
    };
    ASSERT_EQ (::stat (userFile().getFullPathName().toRawUTF8(), &after), 0);
    // A save that replaces the file gives it a new inode even when the bytes are the same, which
    // comparing the contents alone would miss.
    EXPECT_EQ (after.st_ino, before.st_ino) << "a new file took its place";
    EXPECT_EQ (userFile().loadFileAsString(), bytes);
}

TEST_F (ApplicationPreferencesTest, MissingKeysComeFromTheCommonFileWhichIsNeverWritten)
{
    ASSERT_TRUE (commonFile().getParentDirectory().createDirectory().wasOk());
    {
        juce::PropertiesFile common (commonFile(), {});
        common.setValue ("theme", "dark");
        common.setValue ("size", "big");
        ASSERT_TRUE (common.save());
    }
    const auto commonBefore = commonFile().loadFileAsString();

    {
        auto prefs = make();
        EXPECT_EQ (prefs->getUserSettings()->getValue ("theme"), "dark");
        prefs->getUserSettings()->setValue ("theme", "light");
        EXPECT_EQ (prefs->getUserSettings()->getValue ("theme"), "light");
        // Overriding theme in the user file leaves size, which is set only in the common file,
        // still found through the fallback.
        EXPECT_EQ (prefs->getUserSettings()->getValue ("size"), "big");
    }

    EXPECT_EQ (stored (userFile(), "theme"), "light");
    EXPECT_EQ (commonFile().loadFileAsString(), commonBefore);
}

TEST_F (ApplicationPreferencesTest, AnUnreadableFileIsLoggedAndKeptAsideBeforeItIsReplaced)
{
    ASSERT_TRUE (userFile().getParentDirectory().createDirectory().wasOk());
    // XML cut off in the middle of an attribute, so parsing fails.
    ASSERT_TRUE (userFile().replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=", false, false, nullptr));
    const auto before = userFile().loadFileAsString();

    fhtest::ScopedLogCapture log;
    {
        auto prefs = make();
        EXPECT_FALSE (prefs->getUserSettings()->containsKey ("a"));
        EXPECT_EQ (log.count ("cannot be read"), 1);
        // Opening alone leaves the damaged file as it was; it is replaced only when the change
        // below is saved at the end of the scope.
        EXPECT_EQ (userFile().loadFileAsString(), before);
        prefs->getUserSettings()->setValue ("a", "fresh");
    }

    EXPECT_EQ (stored (userFile(), "a"), "fresh");
    EXPECT_EQ (userFile().getSiblingFile ("Kolvane.settings.corrupt").loadFileAsString(), before);
}

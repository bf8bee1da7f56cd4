// The shared "Global.settings": defaults, stored values, bad files, the common
// fallback, listeners and the snapshot rule, and changes made by another process.
#include "ChildHelper.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/SettingsFileContents.h"
#include "platform/FileLock.h"
#include "support/GlobalSettingsValues.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include <sys/stat.h>

namespace
{
using Values = fhtest::SettingsValues;

// Writes a settings file the way the framework does (what another process would leave).
void writeSettings (const juce::File& file, const Values& values)
{
    ASSERT_TRUE (fhtest::writeAsTheFrameworkDoes (file, values));
}

Values readSettings (const juce::File& file)
{
    Values values;
    if (auto doc = juce::parseXMLIfTagMatches (file, "PROPERTIES"))
        for (auto* e : doc->getChildWithTagNameIterator ("VALUE"))
            values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");
    return values;
}

struct CountingListener : public GlobalPreferencesIfc::Listener
{
    void globalPreferencesChanged() override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++callsOnMessageThread;
        ++calls;
    }

    std::atomic<int> calls { 0 };
    std::atomic<int> callsOnMessageThread { 0 };
};

class GlobalPreferencesTest : public fhtest::AppTest
{
protected:
    juce::File userFile() const { return tempHome.appDataRoot().getChildFile ("Global.settings"); }
    juce::File commonFile() const { return tempHome.home().getChildFile ("common/Global.settings"); }

    // An instance on the temporary user file and a common file of the test's own.
    std::unique_ptr<GlobalPreferences> make (bool reloadNow = true, bool watch = false, int intervalMs = 5000)
    {
        return std::make_unique<GlobalPreferences> (reloadNow, watch, intervalMs,
                                                    GlobalPreferencesFiles { userFile(), commonFile() });
    }
};
}   // namespace

TEST_F (GlobalPreferencesTest, WithoutAFileEveryGetterGivesItsDefaultAndTheFirstSetterWritesOneKey)
{
    auto prefs = make();

    EXPECT_EQ (prefs->getBufferSize(), 128);
    EXPECT_EQ (prefs->getBufferSafetyMargin(), 100);
    EXPECT_EQ (prefs->getUiScaleFactor(), 100);
    EXPECT_FALSE (prefs->getTooltipsEnabled());
    EXPECT_FALSE (prefs->getSliderMouseWheel());
    EXPECT_TRUE (prefs->getShowWelcomeScreen());
    EXPECT_FALSE (prefs->getIsShowingWelcomeScreen());
    EXPECT_FALSE (prefs->getBufferSizeNotificationDismissed());
    EXPECT_FALSE (prefs->getWindowsPowerPlanNotificationDismissed());
    EXPECT_EQ (prefs->getServerIpAddress(), "127.0.0.1");
    EXPECT_EQ (prefs->getAudioCaptureFolder(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName());
    EXPECT_TRUE (prefs->getCheckForUpdates());
    EXPECT_TRUE (prefs->getAutoStartEngine());
    EXPECT_EQ (prefs->getLogLevel(), "off");
    EXPECT_EQ (prefs->getLogNumFiles(), 10);
    EXPECT_EQ (prefs->getLogFileSize(), 10485760);
    EXPECT_EQ (prefs->getLogFlushLevel(), "warn");
    EXPECT_TRUE (prefs->getOSUpgradeNeedsConfirm());
    EXPECT_FALSE (prefs->getDisableOpenGL());
    EXPECT_FALSE (prefs->getSliderMouseWheelValue().getValue());

    prefs->reload();
    EXPECT_FALSE (userFile().exists()) << "reading must not create the file";

    prefs->setDisableOpenGL (true);
    EXPECT_EQ (readSettings (userFile()), (Values { { "DisableOpenGL", "1" } }));
    EXPECT_TRUE (prefs->getDisableOpenGL());
}

TEST_F (GlobalPreferencesTest, StoredValuesAreReadAndSettersWriteAtOnce)
{
    writeSettings (userFile(),
                   { { "FernhollowBufferSize", "256" },
                     { "TooltipsEnabled", "1" },
                     { "LogLevel", "debug" },
                     { "AudioCaptureFolder", "/data/captures" },
                     { "ShowWelcomeScreen", "0" } });
    auto prefs = make();

    EXPECT_EQ (prefs->getBufferSize(), 256);
    EXPECT_TRUE (prefs->getTooltipsEnabled());
    EXPECT_EQ (prefs->getLogLevel(), "debug");
    EXPECT_EQ (prefs->getAudioCaptureFolder(), "/data/captures");
    EXPECT_FALSE (prefs->getShowWelcomeScreen());

    prefs->setBufferSizeNotificationDismissed (true);
    prefs->setWindowsPowerPlanNotificationDismissed (true);
    prefs->setLogFileSize (2048);
    auto stored = readSettings (userFile());
    EXPECT_EQ (stored["BufferSizeNotificationDismissed"], "1");
    EXPECT_EQ (stored["LogFileSize"], "2048");
    EXPECT_EQ (stored["FernhollowBufferSize"], "256");   // the rest is kept

    prefs->resetDismissedNotifications();
    stored = readSettings (userFile());
    EXPECT_EQ (stored["BufferSizeNotificationDismissed"], "0");
    EXPECT_EQ (stored["WindowsPowerPlanNotificationDismissed"], "0");
}

// Without a user's file a choice set is not kept; the program's own state set is
// kept in memory, as with a file. Listeners hear of nothing.
TEST_F (GlobalPreferencesTest, WithoutAUserFileGettersGiveTheNoFileValuesAndOnlyTheProgramsStateIsSet)
{
    GlobalPreferences prefs (true, false, 5000, GlobalPreferencesFiles { juce::File(), juce::File() });
    CountingListener listener;
    prefs.addListener (&listener);

    EXPECT_FALSE (prefs.getShowWelcomeScreen());   // unlike its default
    EXPECT_EQ (prefs.getBufferSize(), 128);
    EXPECT_TRUE (prefs.getCheckForUpdates());
    EXPECT_EQ (prefs.getLogFlushLevel(), "warn");

    prefs.setTooltipsEnabled (true);
    prefs.setIsShowingWelcomeScreen (true);
    prefs.reload();
    EXPECT_FALSE (prefs.getTooltipsEnabled());
    EXPECT_TRUE (prefs.getIsShowingWelcomeScreen());
    EXPECT_EQ (listener.calls, 0);
    prefs.removeListener (&listener);
}

TEST_F (GlobalPreferencesTest, UiScaleFactorMovesInStepsOfFiveBetweenFiftyAndOneHundredFifty)
{
    const std::pair<const char*, int> stored[] = {
        { "112", 110 }, { "113", 115 }, { "20", 50 }, { "200", 150 }, { "-7", 50 }, { "150", 150 }, { "97", 95 },
    };
    for (const auto& [text, expected] : stored)
    {
        writeSettings (userFile(), { { "UiScaleFactor", text } });
        EXPECT_EQ (make()->getUiScaleFactor(), expected) << "stored " << text;
    }

    const std::pair<int, const char*> set[] = { { 153, "150" }, { 47, "50" }, { 112, "110" }, { 113, "115" } };
    auto prefs = make();
    for (const auto& [value, expected] : set)
    {
        prefs->setUiScaleFactor (value);
        EXPECT_EQ (readSettings (userFile())["UiScaleFactor"], expected) << "set " << value;
    }
}

TEST_F (GlobalPreferencesTest, LoggerSettingsComeFromTheFourLogKeys)
{
    {
        auto prefs = make();
        const auto s = readLoggerSettings (*prefs);
        EXPECT_EQ (s.maxFiles, 10);
        EXPECT_EQ (s.maxFileSize, 10485760);
        EXPECT_EQ (s.level, spdlog::level::off);
        EXPECT_EQ (s.flushLevel, spdlog::level::warn);
    }

    // An unknown level text means everything.
    writeSettings (
        userFile(),
        { { "LogNumFiles", "3" }, { "LogFileSize", "2048" }, { "LogLevel", "warning" }, { "LogFlushLevel", "err" } });
    const auto s = readLoggerSettings (*make());
    EXPECT_EQ (s.maxFiles, 3);
    EXPECT_EQ (s.maxFileSize, 2048);
    EXPECT_EQ (s.level, spdlog::level::trace);
    EXPECT_EQ (s.flushLevel, spdlog::level::err);
}

//==============================================================================
TEST_F (GlobalPreferencesTest, AnUnreadableFileGivesDefaultsIsLoggedOnceAndIsKeptUntilAValueIsSet)
{
    const juce::String valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                               "  <VALUE name=\"FernhollowBufferSize\" val=\"256\"/>\n"
                               "  <VALUE name=\"TooltipsEnabled\" val=\"1\"/>\n</PROPERTIES>\n";
    // Files the framework would take minutes over are refused before they are parsed.
    juce::String tooMany = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (int i = 0; i <= SettingsFileLimits::defaultMaxEntries; ++i)
        tooMany << "  <VALUE name=\"k" << i << "\" val=\"1\"/>\n";
    tooMany << "</PROPERTIES>\n";
    const auto tooLarge = valid.replace ("val=\"1\"", "val=\"" + juce::String::repeatedString ("x", 300 * 1024) + "\"");
    juce::MemoryOutputStream binary;   // the framework's binary layout, claiming 50,000 entries
    binary.writeInt ((int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'));
    binary.writeInt (50000);
    binary.writeString ("TooltipsEnabled");
    binary.writeString ("1");
    const auto text = [] (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    const struct
    {
        const char* what;
        juce::MemoryBlock content;
        const char* reason;
    } cases[] = {
        { "not XML", text ("this is not a settings file \x01\x02"),
          "it is not well-formed XML (syntax error at line 1, column 0)" },
        // Cut later, a file keeps its whole entries.
        { "cut short in its outer element's tag", text (valid.substring (0, valid.indexOf ("<PROPERTIES") + 5)),
          "it is not well-formed XML (" },
        { "empty", {}, "(it is empty)" },
        { "other root",
          text ("<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"TooltipsEnabled\" val=\"1\"/></SETTINGS>"),
          "its outer element is <SETTINGS>, not <PROPERTIES>" },
        { "too many entries", text (tooMany), "it holds more than the 2000 entries a settings file may hold" },
        { "holding too much", text (tooLarge), "its names and values hold more than the 262144 characters" },
        { "binary claiming too many", binary.getMemoryBlock(), "it holds more than the 2000 entries" },
    };

    for (const auto& [what, content, reason] : cases)
    {
        SCOPED_TRACE (what);
        userFile().deleteFile();
        userFile().getSiblingFile ("Global.settings.corrupt").deleteFile();
        ASSERT_TRUE (userFile().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (content.getSize() > 0 ? userFile().replaceWithData (content.getData(), content.getSize())
                                           : userFile().replaceWithText ({}, false, false, nullptr));
        const auto before = userFile().loadFileAsString();

        fhtest::ScopedLogCapture log;
        {
            auto prefs = make();
            CountingListener listener;
            prefs->addListener (&listener);

            EXPECT_EQ (prefs->getBufferSize(), 128);
            EXPECT_FALSE (prefs->getTooltipsEnabled());
            EXPECT_TRUE (prefs->getShowWelcomeScreen());
            prefs->reload();
            prefs->reload();
            EXPECT_EQ (prefs->getBufferSize(), 128);
            EXPECT_EQ (log.count ("cannot be read"), 1);
            EXPECT_EQ (log.count (reason), 1);
            prefs->removeListener (&listener);
        }
        EXPECT_EQ (userFile().loadFileAsString(), before) << "left as it was";

        {
            auto prefs = make();
            prefs->setLogLevel ("info");
        }
        EXPECT_EQ (readSettings (userFile()), (Values { { "LogLevel", "info" } }));
        const auto copy = userFile().getSiblingFile ("Global.settings.corrupt");
        if (content.getSize() > 0)
            EXPECT_EQ (copy.loadFileAsString(), before) << "a copy of what was there";
        else
            EXPECT_FALSE (copy.exists());
    }
}

TEST_F (GlobalPreferencesTest, UnusableValuesGiveDefaultsAndAreLoggedOnceEach)
{
    const Values stored {
        { "FernhollowBufferSize", "abc" },   // not a number
        { "FernhollowBufferSafetyMargin", "99999999999999" },
        { "LogFileSize", "0" },   // out of range
        { "LogNumFiles", "-3" },
        { "TooltipsEnabled", "yes" },   // not 1 or 0
        { "AudioCaptureFolder", "relative/folder" },
        { "UiScaleFactor", "120" },   // fine
        { "DisableOpenGL", "1" },     // fine
    };
    writeSettings (userFile(), stored);
    const auto before = userFile().loadFileAsString();

    fhtest::ScopedLogCapture log;
    auto prefs = make();
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ (prefs->getBufferSize(), 128);
        EXPECT_EQ (prefs->getBufferSafetyMargin(), 100);
        EXPECT_EQ (prefs->getLogFileSize(), 10485760);
        EXPECT_EQ (prefs->getLogNumFiles(), 10);
        EXPECT_FALSE (prefs->getTooltipsEnabled());
        EXPECT_EQ (prefs->getAudioCaptureFolder(),
                   juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName());
        EXPECT_EQ (prefs->getUiScaleFactor(), 120);
        EXPECT_TRUE (prefs->getDisableOpenGL());
    }

    for (const char* key : { "FernhollowBufferSize", "FernhollowBufferSafetyMargin", "LogFileSize", "LogNumFiles",
                             "TooltipsEnabled", "AudioCaptureFolder" })
        EXPECT_EQ (log.count (std::string ("\"") + key + "\""), 1) << key;
    EXPECT_EQ (log.count ("\"UiScaleFactor\""), 0);
    EXPECT_EQ (userFile().loadFileAsString(), before);

    // The log settings are usable by the logger even from a broken file.
    const auto s = readLoggerSettings (*prefs);
    EXPECT_GT (s.maxFileSize, 0);
    EXPECT_GE (s.maxFiles, 0);
}

TEST_F (GlobalPreferencesTest, KeysMissingFromTheUserFileComeFromTheCommonFile)
{
    writeSettings (commonFile(),
                   { { "TooltipsEnabled", "1" },
                     { "LogLevel", "debug" },
                     { "AutoStartEngine", "0" },
                     { "FernhollowBufferSize", "64" } });
    writeSettings (userFile(), { { "FernhollowBufferSize", "oops" } });
    const auto commonBefore = commonFile().loadFileAsString();

    {
        auto prefs = make();
        EXPECT_TRUE (prefs->getTooltipsEnabled());
        EXPECT_EQ (prefs->getLogLevel(), "debug");
        EXPECT_FALSE (prefs->getAutoStartEngine());
        EXPECT_EQ (prefs->getBufferSize(), 64);   // the user's value is unusable

        prefs->setTooltipsEnabled (false);
        EXPECT_FALSE (prefs->getTooltipsEnabled());
        EXPECT_EQ (prefs->getLogLevel(), "debug");
    }

    EXPECT_EQ (readSettings (userFile())["TooltipsEnabled"], "0");
    EXPECT_EQ (commonFile().loadFileAsString(), commonBefore) << "the common file is never written";
}

//==============================================================================
TEST_F (GlobalPreferencesTest, ListenersHearOfWatchedChangesOnlyLastRegisteredFirst)
{
    auto prefs = make();
    CountingListener first, second;
    std::vector<int> order;

    struct OrderListener : public GlobalPreferencesIfc::Listener
    {
        OrderListener (std::vector<int>& o, int n) : order (o), id (n) {}
        void globalPreferencesChanged() override { order.push_back (id); }
        std::vector<int>& order;
        int id;
    } a (order, 1), b (order, 2);

    prefs->addListener (&first);
    prefs->addListener (&first);   // once only
    prefs->addListener (nullptr);
    prefs->addListener (&a);
    prefs->addListener (&b);

    prefs->setTooltipsEnabled (true);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));

    // The same value again, and keys nobody watches: no call.
    prefs->setTooltipsEnabled (true);
    prefs->setLogLevel ("debug");
    prefs->setLogNumFiles (4);
    prefs->setAutoStartEngine (false);
    prefs->setOSUpgradeNeedsConfirm (false);
    EXPECT_EQ (first.calls, 1);

    // A set that rounds to the value already there changes nothing either.
    prefs->setUiScaleFactor (101);
    EXPECT_EQ (first.calls, 1);

    prefs->removeListener (&first);
    prefs->removeListener (&second);   // not registered: nothing happens
    prefs->setAudioCaptureFolder ("/somewhere/else");
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (order.size(), 4u);

    prefs->removeListener (&a);
    prefs->removeListener (&b);
}

TEST_F (GlobalPreferencesTest, AReloadTakesInOtherWritersAndNotifiesOnlyForWatchedKeys)
{
    writeSettings (userFile(), { { "TooltipsEnabled", "0" } });
    auto prefs = make();
    CountingListener listener;
    prefs->addListener (&listener);

    writeSettings (userFile(), { { "TooltipsEnabled", "0" }, { "LogLevel", "info" } });
    prefs->reload();
    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (prefs->getLogLevel(), "info");

    // Two saves in quick succession (within one second) are both noticed.
    writeSettings (userFile(), { { "TooltipsEnabled", "1" }, { "LogLevel", "info" } });
    prefs->reload();
    EXPECT_EQ (listener.calls, 1);
    writeSettings (userFile(), { { "TooltipsEnabled", "0" }, { "LogLevel", "info" } });
    prefs->reload();
    EXPECT_EQ (listener.calls, 2);
    EXPECT_FALSE (prefs->getTooltipsEnabled());

    // Nothing new on disk: nothing happens.
    prefs->reload();
    EXPECT_EQ (listener.calls, 2);

    // A key another process removed is gone here too.
    writeSettings (userFile(), { { "TooltipsEnabled", "0" } });
    prefs->reload();
    EXPECT_EQ (prefs->getLogLevel(), "off");
    prefs->removeListener (&listener);
}

TEST_F (GlobalPreferencesTest, ASetterKeepsWhatAnotherProcessSavedMeanwhile)
{
    writeSettings (userFile(), { { "UiScaleFactor", "100" } });
    auto prefs = make();
    EXPECT_EQ (prefs->getUiScaleFactor(), 100);

    writeSettings (userFile(), { { "UiScaleFactor", "120" }, { "LogLevel", "err" } });   // no reload in between
    prefs->setTooltipsEnabled (true);

    EXPECT_EQ (readSettings (userFile()),
               (Values { { "UiScaleFactor", "120" }, { "LogLevel", "err" }, { "TooltipsEnabled", "1" } }));
}

TEST_F (GlobalPreferencesTest, TheMouseWheelValueFollowsTheSettingOnTheMessageThread)
{
    auto prefs = make();
    auto& value = prefs->getSliderMouseWheelValue();

    prefs->setSliderMouseWheel (true);
    EXPECT_TRUE (value.getValue());

    // A change noticed on another thread reaches the value through the message thread.
    writeSettings (userFile(), { { "SliderMouseWheel", "0" } });
    std::thread other ([&] { prefs->reload(); });
    other.join();
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! (bool) value.getValue(); }, std::chrono::seconds (10)));
}

TEST_F (GlobalPreferencesTest, AChangeByAnotherProcessReachesTheListenersOncePerChange)
{
    writeSettings (userFile(), { { "TooltipsEnabled", "0" } });
    auto prefs = make (true, true, 50);
    CountingListener listener;
    prefs->addListener (&listener);

    const auto runSetter = [] (const juce::StringArray& args) {
        fhtest::ChildHelper child ("global_preferences_setter", args);
        ASSERT_TRUE (child.isStarted());
        ASSERT_TRUE (child.waitForExit());
        ASSERT_EQ (child.exitCode(), 0u);
    };

    runSetter ({ "TooltipsEnabled", "1" });
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.calls.load() >= 1; }, std::chrono::seconds (20)));
    EXPECT_TRUE (prefs->getTooltipsEnabled());
    EXPECT_EQ (listener.callsOnMessageThread, 0) << "called on the reload thread";

    // An unwatched key: taken in (the getter shows it) but nobody is called.
    runSetter ({ "LogLevel", "debug" });
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return prefs->getLogLevel() == "debug"; }, std::chrono::seconds (20)));
    fhtest::pumpFor (std::chrono::milliseconds (200));   // several more polls
    EXPECT_EQ (listener.calls, 1);

    runSetter ({ "TooltipsEnabled", "0", "FernhollowBufferSize", "256" });
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return prefs->getBufferSize() == 256; }, std::chrono::seconds (20)));
    fhtest::pumpFor (std::chrono::milliseconds (200));
    EXPECT_GE (listener.calls, 2);
    EXPECT_LE (listener.calls, 3);   // the two saves may be seen together or one by one
    EXPECT_FALSE (prefs->getTooltipsEnabled());

    prefs->removeListener (&listener);
}

//==============================================================================
TEST_F (GlobalPreferencesTest,
        AnotherProcessHoldingTheLockNeverHoldsUpTheMessageThreadAndASaveMadeMeanwhileLandsAfterwards)
{
    using namespace std::chrono;
    writeSettings (userFile(), { { "TooltipsEnabled", "0" }, { "LogLevel", "info" } });
    fhtest::ScopedLogCapture log;
    auto prefs = make (true, true, 200);

    // Holds the lock until the test makes `letGo`, then saves a change of its own under it.
    const auto letGo = juce::File::createTempFile ("let-go");
    fhtest::ChildHelper holder ("global_preferences_lock_holder", { letGo.getFullPathName(), "LogLevel", "debug" });
    ASSERT_TRUE (holder.isStarted());
    ASSERT_EQ (holder.readLine(), "locked");
    std::atomic<bool> released { false };
    std::thread waiter ([&] { released = holder.readLine() == "released"; });

    // The message thread reads and sets values as the editor does, on a 100 ms timer.
    struct Ticker : public juce::Timer
    {
        explicit Ticker (GlobalPreferences& p) : prefs (p) {}

        void timerCallback() override   // message thread
        {
            ++ticks;
            prefs.getUiScaleFactor();
            if (ticks == 3)
            {
                prefs.setTooltipsEnabled (true);
                setInMemory = prefs.getTooltipsEnabled();
            }
            if (ticks == 50)   // the other process still holds the lock: only the test lets it go
                savedDuringHold = readSettings (fileOnDisk)["TooltipsEnabled"] == "1";
        }

        GlobalPreferences& prefs;
        juce::File fileOnDisk;
        int ticks = 0;
        bool setInMemory = false;
        bool savedDuringHold = true;
    } ticker (*prefs);
    ticker.fileOnDisk = userFile();
    ticker.startTimer (100);

    // A message thread that waited for the lock would tick again only once the other
    // process let go, which it does when told (or after two minutes, should this
    // wait end first): the ticks after the change must all come while it holds on.
    const bool ticked = fhtest::pumpUntil ([&] { return ticker.ticks >= 50; },
                                           fhtest::stretchedForSanitizer (seconds (60)));
    const bool heldThroughout = ! released.load();
    ASSERT_TRUE (letGo.create());

    const auto landed = [&] {
        auto stored = readSettings (userFile());
        return stored["TooltipsEnabled"] == "1" && stored["LogLevel"] == "debug";
    };
    const bool releasedInTime = fhtest::pumpUntil ([&] { return released.load(); }, seconds (30));
    const bool landedAfterwards = fhtest::pumpUntil (landed, seconds (10));
    ticker.stopTimer();
    waiter.join();

    ASSERT_TRUE (releasedInTime);
    EXPECT_TRUE (ticked);
    EXPECT_TRUE (heldThroughout) << "the message thread waited for the other process";
    EXPECT_TRUE (ticker.setInMemory);
    EXPECT_FALSE (ticker.savedDuringHold) << "saved without the lock";
    EXPECT_TRUE (landedAfterwards) << "the change made during the hold, with the other process's change kept";
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return prefs->getLogLevel() == "debug"; }, seconds (10)));
    EXPECT_EQ (log.count ("is held by another process"), 1) << "logged once, not once per try";
    EXPECT_EQ (log.count ("is free again"), 1);
}

TEST_F (GlobalPreferencesTest, ALockFileThatCannotBeUsedIsReportedOnceAndTheValuesStayInMemoryUntilItCan)
{
    writeSettings (userFile(), { { "LogLevel", "info" } });
    const auto before = userFile().loadFileAsString();

    // A folder in the lock file's place cannot be used by anyone, root included.
    const auto lockFile = tempHome.appDataRoot().getChildFile ("Global.settings.lock");
    ASSERT_TRUE (lockFile.createDirectory().wasOk());

    fhtest::ScopedLogCapture log;
    auto prefs = make (true, true, 50);
    EXPECT_EQ (prefs->getLogLevel(), "off") << "not read without the lock";

    prefs->setTooltipsEnabled (true);
    prefs->setLogNumFiles (3);
    fhtest::pumpFor (std::chrono::milliseconds (500));   // several reloads
    prefs->reload();
    EXPECT_TRUE (prefs->getTooltipsEnabled());
    EXPECT_EQ (prefs->getLogNumFiles(), 3);
    EXPECT_EQ (userFile().loadFileAsString(), before) << "not written without the lock";
    EXPECT_EQ (log.count ("cannot be used"), 1);

    // Once the lock file can be had, the file is read and the changes land on top.
    ASSERT_TRUE (lockFile.deleteRecursively());
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return readSettings (userFile()).size() == 3; }, std::chrono::seconds (10)));
    EXPECT_EQ (readSettings (userFile()),
               (Values { { "LogLevel", "info" }, { "TooltipsEnabled", "1" }, { "LogNumFiles", "3" } }));
    EXPECT_EQ (prefs->getLogLevel(), "info");
    EXPECT_EQ (log.count ("cannot be used"), 1);
}

TEST_F (GlobalPreferencesTest, AChangeThatCannotBeSavedBeforeTheEndIsLoggedAsLost)
{
    writeSettings (userFile(), { { "LogLevel", "info" } });
    const auto before = userFile().loadFileAsString();
    ASSERT_TRUE (tempHome.appDataRoot().getChildFile ("Global.settings.lock").createDirectory().wasOk());

    fhtest::ScopedLogCapture log;
    make()->setTooltipsEnabled (true);
    EXPECT_EQ (log.count ("TooltipsEnabled to " + userFile().getFullPathName().toStdString() + " are lost"), 1);
    EXPECT_EQ (userFile().loadFileAsString(), before);
}

namespace
{
// The file's bytes and its inode (a save puts a new file in its place); nothing for no file.
std::optional<std::pair<juce::MemoryBlock, ino_t>> fileAsItIs (const juce::File& file)
{
    struct stat info
    {
    };
    juce::MemoryBlock bytes;
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! file.loadFileAsData (bytes))
        return std::nullopt;
    return std::make_pair (bytes, info.st_ino);
}
}   // namespace

// A value set to what it reads is no change, at a program's start as later: a file
// refused whole, one read as it is, no file, and keys that only the defaults give
// are all left as they are, with no copy kept aside. (A key the common file gives
// is the user's choice once set: see the test after this one.)
TEST_F (GlobalPreferencesTest, AValueSetToWhatItReadsWritesNothing)
{
    writeSettings (commonFile(), { { "LogNumFiles", "4" } });
    const struct
    {
        const char* what;
        std::optional<juce::String> text;
    } cases[] = {
        { "refused whole",
          "<?xml version=\"1.0\"?>\n<SETTINGS>\n  <VALUE name=\"SliderMouseWheel\" val=\"1\"/>\n</SETTINGS>\n" },
        { "read as it is",
          "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"SliderMouseWheel\" val=\"1\"/>\n"
          "  <VALUE name=\"UiScaleFactor\" val=\"120\"/>\n</PROPERTIES>\n" },
        { "no file", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        userFile().deleteFile();
        if (c.text.has_value())
        {
            ASSERT_TRUE (userFile().getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (userFile().replaceWithText (*c.text));
        }
        const auto before = fileAsItIs (userFile());

        fhtest::ScopedLogCapture log;
        {
            auto prefs = make (true, true);
            prefs->setSliderMouseWheel (prefs->getSliderMouseWheel());
            prefs->setIsShowingWelcomeScreen (prefs->getIsShowingWelcomeScreen());
            prefs->setUiScaleFactor (prefs->getUiScaleFactor());
            prefs->setTooltipsEnabled (prefs->getTooltipsEnabled());
            prefs->setAudioCaptureFolder (prefs->getAudioCaptureFolder());
            prefs->setLogLevel (prefs->getLogLevel());
            prefs->reload();
        }
        EXPECT_EQ (fileAsItIs (userFile()), before);
        EXPECT_FALSE (userFile().getSiblingFile ("Global.settings.corrupt").exists());
        EXPECT_EQ (log.count ("are lost"), 0);
    }
}

// What an editor's start sets on its own, whether the welcome screen shows (false
// in the standalone program and where the screen is not shown, true while it is),
// is no choice of the user's: the instance gives what it set, whatever either file
// holds or comes to hold, and its listeners hear of it; it is written only to a
// user's file that holds the key already, where it differs from what the file
// holds. It is never added to a file without the key, whatever the common file
// holds: not by the set, nor by a later save of a user's choice, nor after another
// process took the key out of the file before the set was saved.
TEST_F (GlobalPreferencesTest, TheStateAStartSetsIsWrittenOnlyWhereItChanges)
{
    const juce::String userText = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"LogLevel\" val=\"info\"/>\n";
    const juce::String userEnd = "</PROPERTIES>\n";
    const auto withState = [&] (const char* state) {
        return userText + "  <VALUE name=\"IsShowingWelcomeScreen\" val=\"" + state + "\"/>\n" + userEnd;
    };
    const Values info { { "LogLevel", "info" } };
    const struct
    {
        const char* what;
        const char* common;   // what the common file holds for the state
        std::optional<juce::String> user;
        bool set;
        std::optional<Values> meanwhile;   // written by another process while it holds the lock over the set
        bool choiceAfter;                  // a user's choice set afterwards: tooltips on, as the common file has them
        std::optional<Values> written;     // none: the file is left absent, or byte for byte
    } cases[] = {
        { "no user's file, the common value", "0", std::nullopt, false, std::nullopt, false, std::nullopt },
        { "no user's file, the common value, the screen shown", "1", std::nullopt, true, std::nullopt, false,
          std::nullopt },
        { "no user's file, another common value", "1", std::nullopt, false, std::nullopt, false, std::nullopt },
        { "no user's file, another common value, the screen shown", "0", std::nullopt, true, std::nullopt, false,
          std::nullopt },
        { "a user's file without the key, the common value", "0", userText + userEnd, false, std::nullopt, false,
          std::nullopt },
        { "a user's file without the key, another common value", "0", userText + userEnd, true, std::nullopt, false,
          std::nullopt },
        { "the user's value, another common value", "1", withState ("0"), false, std::nullopt, false, std::nullopt },
        { "the user's value changed", "0", withState ("0"), true, std::nullopt, false,
          Values { { "LogLevel", "info" }, { "IsShowingWelcomeScreen", "1" } } },
        { "a later user choice saves the file without the program's state", "1", std::nullopt, false, std::nullopt,
          true, Values { { "TooltipsEnabled", "1" } } },
        { "a later user choice saves a user's file without the program's state", "1", userText + userEnd, false,
          std::nullopt, true, Values { { "LogLevel", "info" }, { "TooltipsEnabled", "1" } } },
        { "a later user choice saves the user's value as set", "0", withState ("1"), false, std::nullopt, true,
          Values { { "LogLevel", "info" }, { "IsShowingWelcomeScreen", "0" }, { "TooltipsEnabled", "1" } } },
        { "the user's value changed, the key taken out before the save", "0", withState ("0"), true, info, false,
          info },
        { "a user's file without the key, the key put in before the save", "0", userText + userEnd, true,
          Values { { "LogLevel", "info" }, { "IsShowingWelcomeScreen", "0" } }, false,
          Values { { "LogLevel", "info" }, { "IsShowingWelcomeScreen", "0" } } },
    };
    const auto lockFile = tempHome.appDataRoot().getChildFile ("Global.settings.lock");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto common = fhtest::everyGlobalKeyOffItsDefault();
        common["IsShowingWelcomeScreen"] = c.common;
        writeSettings (commonFile(), common);
        userFile().deleteFile();
        if (c.user.has_value())
        {
            ASSERT_TRUE (userFile().getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (userFile().replaceWithText (*c.user));
        }
        const auto before = fileAsItIs (userFile());
        {
            CountingListener listener;
            auto prefs = make (true, true);
            prefs->addListener (&listener);
            const bool read = prefs->getIsShowingWelcomeScreen();
            {
                FileLock other (lockFile);
                if (c.meanwhile.has_value())
                {
                    ASSERT_EQ (other.take (0), FileLock::Outcome::taken);
                }
                prefs->setIsShowingWelcomeScreen (c.set);
                EXPECT_EQ (prefs->getIsShowingWelcomeScreen(), c.set);
                if (c.meanwhile.has_value())
                    writeSettings (userFile(), *c.meanwhile);
            }
            prefs->reload();
            if (c.choiceAfter)
            {
                prefs->setTooltipsEnabled (true);
                prefs->reload();
            }
            EXPECT_EQ (prefs->getIsShowingWelcomeScreen(), c.set) << "what this instance set";
            EXPECT_EQ (listener.calls, read != c.set ? 1 : 0);
            prefs->removeListener (&listener);
        }
        if (c.written.has_value())
            EXPECT_EQ (readSettings (userFile()), *c.written);
        else
            EXPECT_EQ (fileAsItIs (userFile()), before);

        // A later instance reads the files: the state set is not pinned where it was not written.
        const auto stored = readSettings (userFile());
        const auto it = stored.find ("IsShowingWelcomeScreen");
        EXPECT_EQ (make()->getIsShowingWelcomeScreen(), (it != stored.end() ? it->second : c.common) == "1");
    }
}

// The machine-wide values of the start's test: each is usable and none is its default.
TEST_F (GlobalPreferencesTest, TheCommonValuesOfTheStartsTestAreEveryKeyOffItsDefault)
{
    const auto values = fhtest::everyGlobalKeyOffItsDefault();
    EXPECT_EQ (values.size(), std::size (GlobalPreferenceKeys::all));
    for (const auto* key : GlobalPreferenceKeys::all)
    {
        SCOPED_TRACE (key->name);
        const auto it = values.find (key->name);
        ASSERT_NE (it, values.end());
        EXPECT_EQ (GlobalPreferenceKeys::usable (*key, it->second), std::optional<juce::String> (it->second));
        EXPECT_NE (it->second, GlobalPreferenceKeys::defaultText (*key));
    }
}

// A value set for a key that only the common file holds is the user's, also when
// it is the common file's own value: it is written to the user's file, and a later
// instance reads it whatever the common file says by then (a value of its own, or
// none, which would give the default). The welcome screen's "I've read this" tick
// among them.
TEST_F (GlobalPreferencesTest, AChoiceEqualToTheCommonValueStaysTheUsersWhenTheCommonFileChanges)
{
    const struct
    {
        const char* what;
        Values commonLater;
    } cases[] = {
        { "the common values changed",
          { { "TooltipsEnabled", "0" }, { "LogLevel", "info" }, { "ShowWelcomeScreen", "1" } } },
        { "the common values left out", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        userFile().deleteFile();
        writeSettings (commonFile(),
                       { { "TooltipsEnabled", "1" }, { "LogLevel", "debug" }, { "ShowWelcomeScreen", "0" } });
        {
            auto prefs = make (true, true);
            ASSERT_TRUE (prefs->getTooltipsEnabled());
            prefs->setTooltipsEnabled (true);
            prefs->setLogLevel ("debug");
            prefs->setShowWelcomeScreen (false);
        }
        EXPECT_EQ (readSettings (userFile()),
                   (Values { { "LogLevel", "debug" }, { "ShowWelcomeScreen", "0" }, { "TooltipsEnabled", "1" } }));

        writeSettings (commonFile(), c.commonLater);
        auto prefs = make();
        EXPECT_TRUE (prefs->getTooltipsEnabled());
        EXPECT_EQ (prefs->getLogLevel(), "debug");
        EXPECT_FALSE (prefs->getShowWelcomeScreen());
    }
}

// A value set and set back before a pass could save it (another process held the
// lock meanwhile) is no change either: the pass writes nothing.
TEST_F (GlobalPreferencesTest, AValueSetAndSetBackBeforeItIsSavedWritesNothing)
{
    writeSettings (userFile(), { { "TooltipsEnabled", "0" }, { "LogLevel", "info" } });
    auto prefs = make();
    const auto before = fileAsItIs (userFile());
    ASSERT_TRUE (before.has_value());

    FileLock other (tempHome.appDataRoot().getChildFile ("Global.settings.lock"));
    ASSERT_EQ (other.take (0), FileLock::Outcome::taken);
    prefs->setTooltipsEnabled (true);
    prefs->setTooltipsEnabled (false);
    EXPECT_FALSE (prefs->getTooltipsEnabled());
    other.release();

    fhtest::ScopedLogCapture log;
    prefs->reload();
    prefs.reset();
    EXPECT_EQ (fileAsItIs (userFile()), before);
    EXPECT_EQ (log.count ("are lost"), 0);
}

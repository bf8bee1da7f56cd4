// The program of this build as a child process on the virtual audio device against
// the engine emulator in this process: the screenshot command starts it, pictures
// its window and settings dialog and quits it cleanly.
#include "EngineForProgram.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/Logger.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"
#include "platform/AppDataPaths.h"
#include "platform/FileLock.h"
#include "support/FullDisk.h"
#include "support/GlobalSettingsValues.h"
#include "support/HostileSettingsFiles.h"
#include "support/SanitizerBuild.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <csignal>
#include <thread>

using namespace standalonetest;

namespace
{
// How long the program may take to start, show its window and quit (a sanitizer
// build runs it several times slower).
int programWaitMs()
{
    return (int) fhtest::stretchedForSanitizer (std::chrono::seconds (30)).count();
}

class StandaloneProgram : public EngineForProgram
{
protected:
    // Runs the screenshot command until the program quits by itself; it should end with 0.
    void runScreenshotCommand()
    {
        const auto folder = tempHome.home().getChildFile ("shots");
        ProgramProcess program ({ FH_PROGRAM_PATH, "--screenshot", folder.getFullPathName().toStdString(), "--port",
                                  std::to_string (engine->getMessagePort()) });
        ASSERT_TRUE (program.isStarted());
        EXPECT_EQ (program.waitForExit (programWaitMs()), 0) << program.output();
    }

    // The program on the virtual audio device, left running; started by the runner
    // (a helper program and its arguments, which runs the program) when one is given.
    std::unique_ptr<ProgramProcess> startProgram (std::vector<std::string> runner = {})
    {
        const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
        for (const auto& argument :
             { std::string (FH_PROGRAM_PATH), std::string ("--port"), std::to_string (engine->getMessagePort()) })
            runner.push_back (argument);
        return std::make_unique<ProgramProcess> (std::move (runner));
    }

    // The one log the program wrote.
    juce::String programLog() const
    {
        const auto logs = tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false,
                                                                 "Kolvane_standalone*.log");
        EXPECT_EQ (logs.size(), 1);
        return logs.isEmpty() ? juce::String() : logs[0].loadFileAsString();
    }

    static int occurrences (const juce::String& text, const juce::String& part)
    {
        int n = 0;
        for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
            ++n;
        return n;
    }
};

enum class SettingsTarget
{
    global,
    program,
    standalone,
};

juce::File settingsFileOf (SettingsTarget target)
{
    switch (target)
    {
        case SettingsTarget::global: return AppDataPaths::globalSettingsFile();
        case SettingsTarget::program: return AppDataPaths::applicationSettingsFile ("Kolvane");
        case SettingsTarget::standalone: break;
    }
    return AppDataPaths::standaloneSettingsFile ("Kolvane");
}

const SettingsFileLimits& limitsOf (SettingsTarget target)
{
    static const SettingsFileLimits programLimits;
    switch (target)
    {
        case SettingsTarget::global: return GlobalPreferenceKeys::fileLimits();
        case SettingsTarget::program: return programLimits;
        case SettingsTarget::standalone: break;
    }
    return StandaloneSettingsFile::limits();
}

// Puts the hostile file in place whole; its bytes and whether it is read.
fhtest::HostileSettings::Made placeHostile (const fhtest::HostileSettings& hostile, SettingsTarget target,
                                            const juce::File& at)
{
    auto made = hostile.make (limitsOf (target));
    const auto incoming = at.getSiblingFile ("incoming");
    EXPECT_TRUE (at.getParentDirectory().createDirectory().wasOk());
    EXPECT_TRUE (incoming.replaceWithData (made.bytes.data(), made.bytes.size()));
    EXPECT_EQ (std::rename (incoming.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0);
    return made;
}

struct HostileProgramRow
{
    const char* name;
    SettingsTarget target;
};

std::vector<HostileProgramRow> hostileProgramRows()
{
    std::vector<HostileProgramRow> rows;
    for (const auto target : { SettingsTarget::global, SettingsTarget::program, SettingsTarget::standalone })
        for (const auto* name : { "StrayBytesAsNesting", "OverlongBytesAsNesting", "Closed30000", "OpenToTheSizeLimit",
                                  "AttributeOfReferences4MB", "DocumentTypeWithEntities", "Utf16", "CutMidTag",
                                  "HundredThousandSiblings" })
            rows.push_back ({ name, target });
    return rows;
}

const fhtest::HostileSettings& hostileNamed (const char* name)
{
    for (const auto& hostile : fhtest::hostileSettings)
        if (std::string (hostile.name) == name)
            return hostile;
    throw std::runtime_error (name);
}

class HostileSettingsProgram : public StandaloneProgram, public ::testing::WithParamInterface<HostileProgramRow>
{
};
}   // namespace

// A home that takes no file (read-only): the program runs, shows its window and
// quits as usual, its log on standard error, where one line says that no setting
// will be saved, and the home is left as it was.
TEST_F (StandaloneProgram, WithAReadOnlyHomeTheProgramRunsLogsToStandardErrorAndSaysOnceThatNoSettingIsSaved)
{
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    {
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    const auto globalSettings = AppDataPaths::globalSettingsFile().loadFileAsString();
    const auto shots = juce::File ("/tmp").getNonexistentChildFile ("fh-read-only-home-shots", "");
    const fhtest::ScopedReadOnlyFolder readOnly (tempHome.home());
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << readOnly.problem() << ": a read-only home needs the right to mount (root)";

    ProgramProcess program ({ FH_PROGRAM_PATH, "--screenshot", shots.getFullPathName().toStdString(), "--port",
                              std::to_string (engine->getMessagePort()) },
                            ProgramProcess::noFileSizeLimit, true);
    ASSERT_TRUE (program.isStarted());
    EXPECT_EQ (program.waitForExit (programWaitMs()), 0) << program.output();
    EXPECT_TRUE (program.hasLine (shots.getChildFile ("window.png").getFullPathName().toStdString()))
        << program.output();
    shots.deleteRecursively();

    const juce::String output (program.output());
    EXPECT_EQ (occurrences (output, "no setting will be saved"), 1) << output;
    EXPECT_EQ (occurrences (output, "Log initialization failed"), 0) << output;
    // The log itself, at the level of the settings: the machine's description among its first lines.
    EXPECT_TRUE (output.contains (" info " + juce::String (getSystemDescription()))) << output;
    EXPECT_TRUE (tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false, "*.log").isEmpty());
    EXPECT_EQ (AppDataPaths::globalSettingsFile().loadFileAsString(), globalSettings);
}

TEST_F (StandaloneProgram, TheScreenshotCommandPicturesTheWindowAndTheDialogAndQuits)
{
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    {
        // The program logs at info level.
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    const auto folder = tempHome.home().getChildFile ("shots");
    ProgramProcess program ({ FH_PROGRAM_PATH, "--screenshot", folder.getFullPathName().toStdString(), "--port",
                              std::to_string (engine->getMessagePort()) });
    ASSERT_TRUE (program.isStarted());
    EXPECT_EQ (program.waitForExit (programWaitMs()), 0) << program.output();

    const auto windowPicture = folder.getChildFile ("window.png");
    const auto settingsPicture = folder.getChildFile ("settings.png");
    EXPECT_TRUE (program.hasLine (windowPicture.getFullPathName().toStdString())) << program.output();
    EXPECT_TRUE (program.hasLine (settingsPicture.getFullPathName().toStdString())) << program.output();
    const auto window = juce::ImageFileFormat::loadFrom (windowPicture);
    const auto dialog = juce::ImageFileFormat::loadFrom (settingsPicture);
    ASSERT_TRUE (window.isValid());
    ASSERT_TRUE (dialog.isValid());
    EXPECT_GT (window.getWidth(), 400);
    EXPECT_GT (window.getHeight(), 300);
    EXPECT_GE (dialog.getWidth(), 500);
    // The virtual device is open: no notification strip under the title bar.
    const int titleBar = 26;
    EXPECT_NE (window.getPixelAt (window.getWidth() - 3, titleBar + 3).getARGB(), 0xFFFAFAD2u);
    // The editor draws itself through OpenGL, yet shows in the picture: its area is
    // not the window's black but the editor's own grey.
    const auto editorPixel = window.getPixelAt (window.getWidth() / 2, window.getHeight() / 2);
    EXPECT_NE (editorPixel.getARGB(), 0xFF000000u);
    EXPECT_GT (editorPixel.getBrightness(), 0.05f);

    // The program opened its log, stored its settings at the end and said goodbye.
    const auto root = tempHome.appDataRoot();
    const auto logs = root.findChildFiles (juce::File::findFiles, false, "Kolvane_standalone*.log");
    ASSERT_EQ (logs.size(), 1);
    const auto log = logs[0].loadFileAsString();
    EXPECT_TRUE (log.contains ("Fernhollow version: 2.1.5.4"));
    EXPECT_TRUE (log.contains ("Process priority class set to realtime"));
    EXPECT_TRUE (log.contains ("Main window is showing"));
    EXPECT_TRUE (log.contains ("About to shutdown. Goodbye!"));
    const auto settings = juce::parseXML (root.getChildFile ("Standalone/Kolvane.settings"));
    ASSERT_NE (settings, nullptr);
    juce::StringArray keys;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        keys.add (value->getStringAttribute ("name"));
    // ("audioSetup" only once a setup was chosen in the dialog.)
    for (const auto* key : { "shouldMuteInput", "windowX", "windowY" })
        EXPECT_TRUE (keys.contains (key)) << key << " in " << keys.joinIntoString (", ");
}

// The settings files are read before the log file opens: what they report then
// (a settings file that cannot be read, an unusable log setting) still reaches the log.
TEST_F (StandaloneProgram, WhatTheSettingsFilesReportBeforeTheLogOpensIsLogged)
{
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    const auto root = tempHome.appDataRoot();
    ASSERT_TRUE (root.createDirectory().wasOk());
    ASSERT_TRUE (root.getChildFile ("Global.settings")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       "  <VALUE name=\"LogLevel\" val=\"info\"/>\n"
                                       "  <VALUE name=\"LogNumFiles\" val=\"lots\"/>\n</PROPERTIES>\n"));
    const auto settingsFile = root.getChildFile ("Standalone/Kolvane.settings");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile.replaceWithText ("<PROPERTIES"));

    runScreenshotCommand();

    const auto log = programLog();
    EXPECT_TRUE (log.contains ("The settings file " + settingsFile.getFullPathName() + " cannot be read")) << log;
    EXPECT_TRUE (log.contains ("\"LogNumFiles\"") && log.contains ("unusable value \"lots\"")) << log;
    // The program's version and the system come first, then the held lines.
    const auto lines = juce::StringArray::fromLines (log);
    ASSERT_GE (lines.size(), 3);
    EXPECT_TRUE (lines[0].endsWith (" info Fernhollow version: 2.1.5.4")) << log;
    // (The processor's speed in the description changes from one reading to the next.)
    EXPECT_TRUE (lines[1].contains (" info " + juce::SystemStats::getOperatingSystemName() + ", ")
                 && lines[1].contains (", cpus: "))
        << log;
    EXPECT_GT (log.indexOf ("cannot be read"), log.indexOf (lines[1]));
    EXPECT_GT (log.indexOf ("Crash handlers installed"), log.indexOf (lines[1])) << log;
    EXPECT_TRUE (settingsFile.getSiblingFile ("Kolvane.settings.corrupt").existsAsFile());
}

// A Global.settings read but for one value that an earlier version wrote: the
// entry left out is named in the log even where the file asks for no log at all
// (its wish may be the value left out), and the file is kept before it is written.
TEST_F (StandaloneProgram, AValueOfGlobalSettingsLeftOutIsLoggedWhateverTheLogLevel)
{
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    const auto root = tempHome.appDataRoot();
    ASSERT_TRUE (root.createDirectory().wasOk());
    const auto global = root.getChildFile ("Global.settings");
    ASSERT_TRUE (global.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                         "  <VALUE name=\"LogLevel\" val=\"off\"/>\n"
                                         "  <VALUE name=\"Odd\">\n    <3/>\n  </VALUE>\n</PROPERTIES>\n"));

    runScreenshotCommand();

    const auto log = programLog();
    EXPECT_TRUE (log.contains ("The settings file " + global.getFullPathName()
                               + " holds 1 entry that cannot be read; it is left out, and the file is kept aside "
                                 "before it is next written: \"Odd\" (lines 5 to 7"))
        << log;
    EXPECT_FALSE (log.contains ("cannot be read (")) << log;
}

// A Global.settings that the program refuses whole, which other programs sharing it
// may still read: a start and a quit in which the user set nothing leave it byte for
// byte, with no copy kept aside, as the log says (the editor's own settings at its
// start are no change).
TEST_F (StandaloneProgram, AGlobalSettingsRefusedWholeIsLeftAsItIsByAStartThatSetsNothing)
{
    juce::XmlElement tooLarge ("PROPERTIES");   // as the framework's writer writes it, over the size limit
    for (const auto* name : { "SliderMouseWheel", "IsShowingWelcomeScreen", "Notes" })
    {
        auto* value = tooLarge.createNewChildElement ("VALUE");
        value->setAttribute ("name", name);
        value->setAttribute ("val",
                             juce::String (name) == "Notes" ? juce::String::repeatedString ("n", 300 * 1024)
                                                            : juce::String ("1"));
    }
    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "another outer element",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SETTINGS>\n"
          "  <VALUE name=\"SliderMouseWheel\" val=\"1\"/>\n</SETTINGS>\n" },
        { "over the size limit", tooLarge.toString() },
    };
    const auto file = AppDataPaths::globalSettingsFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (c.text));
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));

        runScreenshotCommand();   // the window with the editor, pictured, and a clean quit

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_TRUE (after == before) << "written anew: " << after.toString().substring (0, 200);
        EXPECT_FALSE (SettingsFileKeeper::keptCopyName (file, 0).exists());
        EXPECT_EQ (occurrences (programLog(), "leaving the file as it is until a value is set"), 1) << programLog();
        for (const auto& log : tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false, "*.log"))
            EXPECT_TRUE (log.deleteFile());
    }
}

// A machine-wide Global.settings that holds every key: the state the start sets on
// its own (no welcome screen shows) with the value the start sets or with another,
// and every choice off its default. A start and a quit in which the user sets
// nothing leave the user's file absent, or byte for byte as it was.
TEST_F (StandaloneProgram, AStartAndAQuitWriteNoGlobalSettingsWhateverTheMachineWideFileHolds)
{
    const juce::String userText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                  "  <VALUE name=\"TooltipsEnabled\" val=\"0\"/>\n";
    const juce::String userEnd = "</PROPERTIES>\n";
    const struct
    {
        const char* what;
        const char* showing;   // what the machine-wide file holds for the state
        std::optional<juce::String> user;
    } cases[] = {
        { "a new user", "0", std::nullopt },
        { "a new user, another machine-wide value", "1", std::nullopt },
        { "a user's file without the state", "0", userText + userEnd },
        { "a user's file without the state, another machine-wide value", "1", userText + userEnd },
        { "a user's file with the state, another machine-wide value", "1",
          userText + "  <VALUE name=\"IsShowingWelcomeScreen\" val=\"0\"/>\n" + userEnd },
    };
    const auto machineWide = tempHome.home().getChildFile ("machine-wide");
    const auto commonFile
        = machineWide.getChildFile (AppDataPaths::commonAppDataRoot().getFileName()).getChildFile ("Global.settings");
    const auto file = AppDataPaths::globalSettingsFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto values = fhtest::everyGlobalKeyOffItsDefault();
        values["IsShowingWelcomeScreen"] = c.showing;
        ASSERT_TRUE (fhtest::writeAsTheFrameworkDoes (commonFile, values));
        ASSERT_TRUE (! file.exists() || file.deleteFile());
        if (c.user.has_value())
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText (*c.user));
        }
        juce::MemoryBlock before;
        ASSERT_EQ (file.loadFileAsData (before), c.user.has_value());

        const int requestsBefore = engine->numConnectionRequests();
        auto program = startProgram (
            { fhtest::helperProgram ("machine_wide_folder_runner").getFullPathName().toStdString(),
              machineWide.getFullPathName().toStdString() });
        ASSERT_TRUE (program->isStarted());
        if (! waitUntilConnected (*program, requestsBefore))
        {
            if (program->waitForExit (programWaitMs()) == 125)
                GTEST_SKIP() << program->output();
            FAIL() << program->output();
        }
        EXPECT_EQ (program->signalAndWait (SIGTERM, programWaitMs()), 0) << program->output();
        // The machine-wide file was read: its log level is the one logged at.
        EXPECT_TRUE (programLog().contains (" debug ")) << programLog();

        juce::MemoryBlock after;
        EXPECT_EQ (file.loadFileAsData (after), c.user.has_value());
        // Two empty blocks are not compared: the framework's compare hands their null data to memcmp.
        EXPECT_TRUE (after.getSize() == before.getSize() && (after.isEmpty() || after == before))
            << "written: " << after.toString().substring (0, 400);
        for (const auto& log : tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false, "*.log"))
            EXPECT_TRUE (log.deleteFile());
    }
}

namespace
{
// The program's preferences file, which nothing of the program sets a value of,
// through a start and a clean end.
class PreferencesFileProgram : public StandaloneProgram
{
protected:
    void startAndEndOn (const std::string& bytes)
    {
        {
            GlobalPreferences preferences (true, false);
            preferences.setLogLevel ("info");
        }
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        auto program = startProgram();
        ASSERT_TRUE (program->isStarted());
        ASSERT_TRUE (waitUntilConnected (*program)) << program->output();
        EXPECT_EQ (program->signalAndWait (SIGTERM, programWaitMs()), 0) << program->output();
    }

    const juce::File file = settingsFileOf (SettingsTarget::program);
    const juce::File kept = SettingsFileKeeper::keptCopyName (file, 0);
};
}   // namespace

TEST_F (PreferencesFileProgram, OneNotReadAtAllIsLeftInPlaceWhileNoValueIsSet)
{
    const std::string bytes
        = "<?xml version=\"1.0\"?>\n<SETTINGS>\n  <VALUE name=\"LogLevel\" val=\"info\"/>\n</SETTINGS>\n";
    startAndEndOn (bytes);

    juce::MemoryBlock inPlace;
    ASSERT_TRUE (file.loadFileAsData (inPlace));
    EXPECT_TRUE (inPlace == juce::MemoryBlock (bytes.data(), bytes.size())) << "left as it was: " << inPlace.toString();
    EXPECT_FALSE (kept.exists());
    EXPECT_EQ (occurrences (programLog(), "The settings file " + file.getFullPathName() + " cannot be read"), 1)
        << programLog();
}

TEST_F (PreferencesFileProgram, OneReadInPartIsKeptAsideAndWrittenAnewWithWhatWasRead)
{
    const std::string bytes = "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"LogLevel\" val=\"info\"/>\n"
                              "  <VALUE name=\"Odd\"><3/></VALUE>\n</PROPERTIES>\n";
    startAndEndOn (bytes);

    juce::MemoryBlock keptBytes;
    ASSERT_TRUE (kept.loadFileAsData (keptBytes));
    EXPECT_TRUE (keptBytes == juce::MemoryBlock (bytes.data(), bytes.size())) << "kept byte for byte";
    const auto saved = SettingsFileContents::read (file);
    EXPECT_TRUE (saved.readable && saved.dropped.isEmpty()) << saved.problem;
    EXPECT_EQ (saved.values.getValue ("LogLevel", {}), "info");
}

// FIFOs in place of both settings files: the program neither waits on them nor
// writes into them; it starts, logs both refusals (at warning level: the user's
// level is in the file that cannot be read) and keeps them aside whole.
TEST_F (StandaloneProgram, SettingsFilesThatAreFifosAreRefusedAndTheProgramRuns)
{
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    const auto root = tempHome.appDataRoot();
    const auto global = root.getChildFile ("Global.settings");
    const auto standalone = root.getChildFile ("Standalone/Kolvane.settings");
    for (const auto& file : { global, standalone })
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    }

    runScreenshotCommand();

    const auto log = programLog();
    for (const auto& file : { global, standalone })
        EXPECT_TRUE (log.contains ("The settings file " + file.getFullPathName()
                                   + " cannot be read (it is a FIFO, not a regular file)"))
            << log;
    struct stat info
    {
    };
    ASSERT_EQ (::lstat (standalone.getSiblingFile ("Kolvane.settings.corrupt").getFullPathName().toRawUTF8(), &info),
               0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (juce::parseXMLIfTagMatches (standalone, "PROPERTIES") != nullptr) << "a fresh file was saved";
}

// A settings file made to break a reader, in each of the program's settings files:
// the program starts and reaches the engine in a few seconds, logs a file it does
// not read once and keeps it byte for byte (aside, before its file is written
// again), or keeps the values of one it reads; a termination signal ends it
// cleanly; the user's other settings files are untouched.
TEST_P (HostileSettingsProgram, StartsRunsAndKeepsWhatItDoesNotRead)
{
    const auto& row = GetParam();
    if (row.target != SettingsTarget::global)
    {
        // (Without a level of the user's the log holds only why Global.settings was not read.)
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    const auto file = settingsFileOf (row.target);
    const auto made = placeHostile (hostileNamed (row.name), row.target, file);
    // A file of the user's beside it, which nothing may touch.
    const auto neighbour = file.getSiblingFile ("Other.settings");
    ASSERT_TRUE (neighbour.replaceWithText ("<PROPERTIES/>"));

    auto program = startProgram();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitUntilConnected (*program)) << program->output();
    EXPECT_EQ (program->signalAndWait (SIGTERM, programWaitMs()), 0) << program->output();

    const auto log = programLog();
    const auto refusal = "The settings file " + file.getFullPathName() + " cannot be read";
    EXPECT_EQ (occurrences (log, refusal), made.read() ? 0 : 1) << log;
    const auto leftOut = "The settings file " + file.getFullPathName() + " holds ";
    EXPECT_EQ (occurrences (log, leftOut), made.read() && ! made.readAsItIs() ? 1 : 0) << log;
    EXPECT_EQ (neighbour.loadFileAsString(), "<PROPERTIES/>");

    const auto saved = SettingsFileContents::read (file, limitsOf (row.target));
    const juce::MemoryBlock hostileBytes (made.bytes.data(), made.bytes.size());
    juce::MemoryBlock inPlace;
    if (! made.readAsItIs() && file.loadFileAsData (inPlace) && inPlace == hostileBytes)
        return;   // never written (the program changed nothing in it), so never moved
    EXPECT_TRUE (saved.readable) << saved.problem;
    if (made.read())
    {
        const auto read = SettingsFileContents::parse (made.bytes.data(), made.bytes.size(), limitsOf (row.target));
        for (const auto& key : read.values.getAllKeys())
            EXPECT_EQ (saved.values.getValue (key, "(missing)"), read.values[key]) << key;
    }
    if (made.readAsItIs())
        return;
    juce::MemoryBlock keptBytes;
    ASSERT_TRUE (SettingsFileKeeper::keptCopyName (file, 0).loadFileAsData (keptBytes)) << log;
    EXPECT_TRUE (keptBytes == hostileBytes) << "kept byte for byte";
}

namespace
{
std::string hostileProgramRowName (const ::testing::TestParamInfo<HostileProgramRow>& info)
{
    const char* const targets[] = { "Global", "Program", "Standalone" };
    return std::string (targets[(int) info.param.target]) + info.param.name;
}
}   // namespace

INSTANTIATE_TEST_SUITE_P (Files, HostileSettingsProgram, ::testing::ValuesIn (hostileProgramRows()),
                          hostileProgramRowName);

// A running program whose Global.settings is replaced by one it cannot read: its
// reload pass (every 5 s) says so, once, and the program runs on.
TEST_F (StandaloneProgram, ARunningProgramWhoseGlobalSettingsIsReplacedByAnUnreadableOneRunsOn)
{
    {
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    auto program = startProgram();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitUntilConnected (*program)) << program->output();

    const auto file = AppDataPaths::globalSettingsFile();
    placeHostile (hostileNamed ("OpenToTheSizeLimit"), SettingsTarget::global, file);

    const auto refusal = "The settings file " + file.getFullPathName() + " cannot be read";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (programWaitMs());
    while (! programLog().contains (refusal) && program->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    ASSERT_TRUE (programLog().contains (refusal)) << programLog();

    // A pass or two more: the program runs on and says it no more.
    std::this_thread::sleep_for (std::chrono::milliseconds (GlobalPreferences::defaultReloadIntervalMs + 1500));
    EXPECT_TRUE (program->isRunning());
    EXPECT_EQ (program->signalAndWait (SIGTERM, programWaitMs()), 0) << program->output();
    EXPECT_EQ (occurrences (programLog(), refusal), 1) << programLog();
}

// While the program starts again and again, its settings files are swapped between
// good ones and ones it cannot read whole (each read once, so a swap cannot slip a
// file past the check): every start reaches the engine and every end is clean.
TEST_F (StandaloneProgram, ThirtyStartsWhileTheSettingsFilesAreSwappedBetweenGoodAndHostile)
{
    const auto good = std::string (fhtest::hostile::head + fhtest::hostile::tail);
    std::vector<std::pair<juce::File, std::string>> hostile;
    for (const auto target : { SettingsTarget::global, SettingsTarget::standalone })
        hostile.emplace_back (settingsFileOf (target), hostileNamed ("CutMidTag").make (limitsOf (target)).bytes);

    std::atomic<bool> swapping { true };
    std::thread swapper ([&] {
        for (int n = 0; swapping; ++n)
            for (const auto& [file, bytes] : hostile)
            {
                const auto incoming = file.getSiblingFile ("incoming");
                const auto& text = n % 2 == 0 ? good : bytes;
                file.getParentDirectory().createDirectory();
                incoming.replaceWithData (text.data(), text.size());
                std::rename (incoming.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
    });
    // (A sanitizer build, several times slower, starts fewer times within its test time.)
    for (int start = 0; start < 30 / fhtest::kSanitizerSlowdown; ++start)
    {
        SCOPED_TRACE ("start " + std::to_string (start));
        const auto requestsBefore = engine->numConnectionRequests();
        auto program = startProgram();
        ASSERT_TRUE (program->isStarted());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (programWaitMs());
        while (engine->numConnectionRequests() == requestsBefore && program->isRunning()
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_TRUE (program->isRunning()) << program->output();
        EXPECT_EQ (program->signalAndWait (SIGTERM, programWaitMs()), 0) << program->output();
    }
    swapping = false;
    swapper.join();
}

// Another instance holds the preferences' lock all through the start: the log
// still opens at the user's level and says why the file was read without the lock.
TEST_F (StandaloneProgram, AnInstanceStartedWhileTheLockIsHeldLogsAtTheUsersLevel)
{
    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    {
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    FileLock other (AppDataPaths::globalSettingsLockFile());
    ASSERT_EQ (other.take (0), FileLock::Outcome::taken);

    runScreenshotCommand();

    const auto log = programLog();
    EXPECT_TRUE (log.contains ("The lock " + AppDataPaths::globalSettingsLockFile().getFullPathName()
                               + " of the global preferences is held by another process"))
        << log;
    EXPECT_TRUE (log.contains ("The logging settings were read from "
                               + AppDataPaths::globalSettingsFile().getFullPathName() + " without its lock"))
        << log;
    EXPECT_TRUE (log.contains (" info Fernhollow version: 2.1.5.4")) << log;
    EXPECT_TRUE (log.contains (" info Main window is showing")) << log;
}

TEST_F (StandaloneProgram, WithoutADisplayItSaysSoAndEnds)
{
    const ScopedEnvironment noDisplay ("DISPLAY", "");
    ProgramProcess program ({ FH_PROGRAM_PATH, "--port", std::to_string (engine->getMessagePort()) });
    ASSERT_TRUE (program.isStarted());
    EXPECT_EQ (program.waitForExit (10000), 1);
}

TEST_F (StandaloneProgram, AnUnknownOptionIsRefused)
{
    ProgramProcess program ({ FH_PROGRAM_PATH, "--frobnicate" });
    ASSERT_TRUE (program.isStarted());
    EXPECT_EQ (program.waitForExit (10000), 2);
    ProgramProcess badPort ({ FH_PROGRAM_PATH, "--port", "99999" });
    EXPECT_EQ (badPort.waitForExit (10000), 2);
}

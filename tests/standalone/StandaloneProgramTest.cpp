// The program of this build as a child process on the virtual audio device against
// the engine emulator in this process: the screenshot command starts it, pictures
// its window and settings dialog and quits it cleanly.
#include "EngineForProgram.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"
#include "platform/AppDataPaths.h"
#include "platform/FileLock.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace standalonetest;

namespace
{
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
        EXPECT_EQ (program.waitForExit (30000), 0) << program.output();
    }

    // The program on the virtual audio device, left running.
    std::unique_ptr<ProgramProcess> startProgram()
    {
        const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
        return std::make_unique<ProgramProcess> (
            std::vector<std::string> { FH_PROGRAM_PATH, "--port", std::to_string (engine->getMessagePort()) });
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

// A settings file holding one value whose elements nest `depth` deep (0: as deep
// as `maxBytes` allows), each closed or never; its bytes.
juce::MemoryBlock writeNestedSettingsFile (const juce::File& file, bool closed, int depth, juce::int64 maxBytes)
{
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"deep\">";
    const juce::String tail = "</VALUE>\n</PROPERTIES>\n";
    const int elementBytes = closed ? 7 : 3;
    if (depth == 0)
        depth = (int) ((maxBytes - head.length() - tail.length()) / elementBytes);
    juce::MemoryOutputStream text;
    text << head << juce::String::repeatedString ("<a>", depth);
    if (closed)
        text << juce::String::repeatedString ("</a>", depth);
    text << tail;
    EXPECT_LE ((juce::int64) text.getDataSize(), maxBytes);
    EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    EXPECT_TRUE (file.replaceWithData (text.getData(), text.getDataSize()));
    return text.getMemoryBlock();
}

const char* const nestedRefusal = " cannot be read (it holds elements nested more than 32 deep)";

struct NestedSettings
{
    const char* name;
    bool global;   // Global.settings, else Standalone/Kolvane.settings
    bool closed;
    int depth;   // 0: as deep as the file's size limit allows
};

class NestedSettingsProgram : public StandaloneProgram, public ::testing::WithParamInterface<NestedSettings>
{
};
}   // namespace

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
    EXPECT_EQ (program.waitForExit (30000), 0) << program.output();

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
    ASSERT_TRUE (settingsFile.replaceWithText ("<PROPERTIES><VALUE name="));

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

// A settings file nested far deeper than any the program writes (the framework's
// reader would overflow the stack on it): the program starts and runs, logs the
// refusal once and keeps the file whole aside; a termination signal ends it
// cleanly, and a fresh file is written in its place.
TEST_P (NestedSettingsProgram, StartsRunsAndKeepsTheFileAside)
{
    const auto& c = GetParam();
    if (! c.global)
    {
        // (Without a level of the user's the log holds only why Global.settings was not read.)
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    const auto root = tempHome.appDataRoot();
    const auto file = c.global ? root.getChildFile ("Global.settings")
                               : root.getChildFile ("Standalone/Kolvane.settings");
    const auto nested = writeNestedSettingsFile (
        file, c.closed, c.depth, c.global ? SettingsFileContents::maxFileBytes : StandaloneSettingsFile::maxFileBytes);

    auto program = startProgram();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitUntilConnected (*program)) << program->output();
    EXPECT_EQ (program->signalAndWait (SIGTERM, 30000), 0) << program->output();

    const auto log = programLog();
    EXPECT_EQ (occurrences (log, "The settings file " + file.getFullPathName() + nestedRefusal), 1) << log;
    const auto kept = SettingsFileContents::keptCopyName (file, 0);
    EXPECT_TRUE (log.contains (kept.getFullPathName())) << log;
    juce::MemoryBlock keptBytes;
    EXPECT_TRUE (kept.loadFileAsData (keptBytes));
    EXPECT_TRUE (keptBytes == nested) << "the refused file is kept whole";
    EXPECT_TRUE (juce::parseXMLIfTagMatches (file, "PROPERTIES") != nullptr) << "a fresh file was saved";
}

INSTANTIATE_TEST_SUITE_P (Files, NestedSettingsProgram,
                          ::testing::Values (NestedSettings { "GlobalOpen30000", true, false, 30000 },
                                             NestedSettings { "GlobalClosed300", true, true, 300 },
                                             NestedSettings { "GlobalOpenToTheSizeLimit", true, false, 0 },
                                             NestedSettings { "StandaloneOpen30000", false, false, 30000 },
                                             NestedSettings { "StandaloneClosedToTheSizeLimit", false, true, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A running program whose Global.settings is replaced by one nested 30,000 deep:
// its reload pass (every 5 s) refuses it, once, and the program runs on.
TEST_F (StandaloneProgram, ARunningProgramWhoseGlobalSettingsIsReplacedByANestedOneRunsOn)
{
    {
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel ("info");
    }
    auto program = startProgram();
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitUntilConnected (*program)) << program->output();

    // Put in place whole, so that no pass meets half a file.
    const auto file = AppDataPaths::globalSettingsFile();
    const auto incoming = file.getSiblingFile ("incoming");
    writeNestedSettingsFile (incoming, false, 30000, SettingsFileContents::maxFileBytes);
    ASSERT_TRUE (incoming.moveFileTo (file));

    const auto refusal = "The settings file " + file.getFullPathName() + nestedRefusal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (! programLog().contains (refusal) && program->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    ASSERT_TRUE (programLog().contains (refusal)) << programLog();

    // A pass or two more: the program runs on and says it no more.
    std::this_thread::sleep_for (std::chrono::milliseconds (GlobalPreferences::defaultReloadIntervalMs + 1500));
    EXPECT_TRUE (program->isRunning());
    EXPECT_EQ (program->signalAndWait (SIGTERM, 30000), 0) << program->output();
    EXPECT_EQ (occurrences (programLog(), refusal), 1) << programLog();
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

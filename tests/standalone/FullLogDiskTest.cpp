// The program of this build, the window program and the console session, whose
// log cannot be written, against the engine emulator in this process. The engine
// sends bursts of answers nobody asked for, each of which the program logs as an
// error from one place, so that the log holds repeats back and writes summaries
// of them while its file refuses every byte.
// - The log's file system full (a small memory file system that holds the whole
//   data folder, filled up before the program starts): at every log level the
//   program runs on, and a termination signal right after a burst ends it with
//   status 0.
// - Only the log file unwritable (a device like /dev/full), the settings on a
//   disk with room: the window program stores its state as usual.
// - The log file and the settings files both refusing bytes (a file-size limit
//   under the size of both, or a full file system): the lines that name the
//   settings not saved reach the standard error instead, each once.
// The bursts go on for FH_FULL_LOG_SECONDS seconds (3 unless set).
#include "EngineForProgram.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"

#include "engine/EngineMessages.h"
#include "foundation/GlobalPreferences.h"
#include "foundation/StandaloneSettingsFile.h"
#include "support/FullDisk.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <tuple>

using namespace standalonetest;

namespace
{
enum class Program
{
    window,
    console,   // --engine-session
};

class FullLogDisk : public EngineForProgram
{
protected:
    static void setLogLevel (const juce::String& level)
    {
        GlobalPreferences preferences (true, false);
        preferences.setLogLevel (level);
    }

    std::unique_ptr<ProgramProcess> start (Program program)
    {
        const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
        std::vector<std::string> arguments { FH_PROGRAM_PATH };
        if (program == Program::console)
            arguments.emplace_back ("--engine-session");
        arguments.insert (arguments.end(), { "--port", std::to_string (engine->getMessagePort()) });
        return std::make_unique<ProgramProcess> (arguments);
    }

    // Twenty device lists that no request waits for: twenty errors from one place.
    void burst()
    {
        const std::vector<std::uint8_t> unasked { static_cast<std::uint8_t> (kDeviceListResponse), 0, 0, 0 };
        for (int i = 0; i < 20; ++i)
            engine->messageChannel().sendToAll (unasked);
    }

    // A burst every 200 ms for the run's time; false as soon as the program has ended.
    bool burstWhileRunning (ProgramProcess& program)
    {
        const char* seconds = std::getenv ("FH_FULL_LOG_SECONDS");
        const auto end = std::chrono::steady_clock::now()
            + std::chrono::seconds (seconds != nullptr ? std::max (1, std::atoi (seconds)) : 3);
        while (std::chrono::steady_clock::now() < end)
        {
            burst();
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            if (! program.isRunning())
                return false;
        }
        return true;
    }

    // Bursts, then a termination signal right after the last one; the exit status.
    int runAndEnd (ProgramProcess& program)
    {
        EXPECT_TRUE (burstWhileRunning (program)) << "the program ended while its log could not be written\n"
                                                  << program.output();
        burst();
        return program.signalAndWait (SIGTERM, 60000);
    }

    static juce::String logName (Program program)
    {
        return program == Program::window ? "Kolvane_standalone" : "Kolvane_engine_session";
    }

    juce::Array<juce::File> logFiles (Program program) const
    {
        return tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false, logName (program) + "*.log");
    }
};

const char* programName (Program program)
{
    return program == Program::window ? "Window" : "Console";
}

// The program, and its log level ("trace" to "off").
class FullLogFileSystem : public FullLogDisk, public ::testing::WithParamInterface<std::tuple<Program, const char*>>
{
};

class UnwritableLogFile : public FullLogDisk, public ::testing::WithParamInterface<Program>
{
};
}   // namespace

TEST_P (FullLogFileSystem, TheProgramRunsOnAndEndsWithStatusZero)
{
    const auto [programKind, level] = GetParam();
    fhtest::ScopedSmallFileSystem disk (tempHome.configHome(), 256 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system for the log needs the right to mount one (root)";
    setLogLevel (level);
    ASSERT_TRUE (disk.fillUp());
    ASSERT_EQ (disk.freeBytes(), 0u);

    const auto program = start (programKind);
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitUntilConnected (*program)) << program->output();
    EXPECT_EQ (runAndEnd (*program), 0) << program->output();

    // The disk stayed full: the log took nothing.
    const auto logs = logFiles (programKind);
    ASSERT_EQ (logs.size(), 1);
    EXPECT_EQ (logs[0].getSize(), 0);
}

INSTANTIATE_TEST_SUITE_P (Levels, FullLogFileSystem,
                          ::testing::Combine (::testing::Values (Program::window, Program::console),
                                              ::testing::Values ("trace", "debug", "info", "warn", "err", "critical",
                                                                 "off")),
                          [] (const auto& info) {
                              return programName (std::get<0> (info.param)) + std::string ("_")
                                  + std::get<1> (info.param);
                          });

TEST_P (UnwritableLogFile, TheProgramRunsOnAndStoresItsState)
{
    const auto programKind = GetParam();
    setLogLevel ("debug");
    const auto log = tempHome.appDataRoot().getChildFile (logName (programKind) + "_1.log");
    ASSERT_TRUE (fhtest::makeFullFileAt (log));

    const auto program = start (programKind);
    ASSERT_TRUE (program->isStarted());
    ASSERT_TRUE (waitUntilConnected (*program)) << program->output();
    EXPECT_EQ (runAndEnd (*program), 0) << program->output();

    // A link to /dev/full that another process held locked sends the program on to a file of its own.
    if (logFiles (programKind).size() > 1)
        GTEST_SKIP() << "another process held /dev/full locked, so the program wrote a log file of its own";

    if (programKind == Program::console)
    {
        EXPECT_TRUE (program->hasLine ("Stopping")) << program->output();
        return;
    }
    const auto settings = juce::parseXML (tempHome.appDataRoot().getChildFile ("Standalone/Kolvane.settings"));
    ASSERT_NE (settings, nullptr) << "the settings were not stored on the way out";
    juce::StringArray keys;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        keys.add (value->getStringAttribute ("name"));
    for (const auto* key : { "filterState", "shouldMuteInput", "windowX", "windowY" })
        EXPECT_TRUE (keys.contains (key)) << key << " in " << keys.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Programs, UnwritableLogFile, ::testing::Values (Program::window, Program::console),
                          [] (const auto& info) { return std::string (programName (info.param)); });

namespace
{
class LossesOnStandardError;

// Where neither the log file nor the settings file takes a byte.
struct Refusal
{
    const char* name;
    // Makes the folder so; the file-size limit for the program. False when that
    // cannot be done here (the reason in `why`).
    bool (*prepare) (LossesOnStandardError& test, rlim_t& limit, std::string& why);
};

class LossesOnStandardError : public FullLogDisk, public ::testing::WithParamInterface<Refusal>
{
public:
    juce::File root() const { return tempHome.appDataRoot(); }
    juce::File configHome() const { return tempHome.configHome(); }
    std::unique_ptr<fhtest::ScopedSmallFileSystem> disk;
};

// A file-size limit (`ulimit -f`) under the size of the log file an earlier run
// left and of the settings file, which holds another program's notes.
bool underAFileSizeLimit (LossesOnStandardError& self, rlim_t& limit, std::string&)
{
    limit = 160 * 1024;
    StandaloneSettingsFile stored ("Kolvane");
    stored.getSettings().setValue ("AnotherProgramsNotes", juce::String::repeatedString ("notes ", 40000));
    if (! stored.saveIfNeeded())
        return false;
    const auto earlier = self.root().getChildFile ("Kolvane_standalone_1.log");
    return earlier.replaceWithText (juce::String::repeatedString ("an earlier line\n", 12000))
        && earlier.getSize() > (juce::int64) limit && stored.getFile().getSize() > (juce::int64) limit;
}

// A small file system holding the program's folder, full before the program starts.
bool onAFullDisk (LossesOnStandardError& self, rlim_t&, std::string& why)
{
    self.disk = std::make_unique<fhtest::ScopedSmallFileSystem> (self.configHome(), 256 * 1024);
    why = self.disk->problem();
    return self.disk->isMounted() && self.disk->fillUp() && self.disk->freeBytes() == 0;
}

int occurrencesIn (const juce::String& text, const juce::String& part)
{
    int n = 0;
    for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + 1, part))
        ++n;
    return n;
}
}   // namespace

TEST_P (LossesOnStandardError, TheSettingsThatWereNotSavedAreNamedOnStandardErrorOnce)
{
    rlim_t limit = ProgramProcess::noFileSizeLimit;
    std::string why;
    if (! GetParam().prepare (*this, limit, why))
    {
        if (! why.empty())
            GTEST_SKIP() << why << ": a full file system needs the right to mount one (root)";
        FAIL() << "could not prepare the folder";
    }

    const ScopedEnvironment virtualAudio (corvanel::VirtualAudioDeviceType::environmentVariable, "1");
    ProgramProcess program ({ FH_PROGRAM_PATH, "--port", std::to_string (engine->getMessagePort()) }, limit, true);
    ASSERT_TRUE (program.isStarted());
    ASSERT_TRUE (waitUntilConnected (program)) << program.output();
    // The program stores the window's place and the audio setup as it ends.
    EXPECT_EQ (program.signalAndWait (SIGTERM, 60000), 0) << program.output();

    const juce::String said (program.output());
    const auto file = AppDataPaths::standaloneSettingsFile ("Kolvane").getFullPathName();
    EXPECT_TRUE (said.contains ("The log cannot be written")) << said;
    EXPECT_EQ (occurrencesIn (said, "The settings file " + file + " cannot be saved ("), 1) << said;
    const auto lost = said.fromFirstOccurrenceOf (" error The changes of ", false, false)
                          .upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (lost.contains ("windowX") && lost.contains ("windowY")) << said;
    EXPECT_TRUE (lost.endsWith (" to " + file + " are lost: the file could not be saved.")) << said;
    EXPECT_EQ (occurrencesIn (said, " error The changes of "), 1) << said;
}

INSTANTIATE_TEST_SUITE_P (Refusals, LossesOnStandardError,
                          ::testing::Values (Refusal { "FileSizeLimit", underAFileSizeLimit },
                                             Refusal { "FullDisk", onAFullDisk }),
                          [] (const auto& info) { return std::string (info.param.name); });

// The program logger writing real files: numbering between processes, rotation,
// the line format, the fall-backs, and a file that refuses what it is given.
#include "ChildHelper.h"

#include "foundation/Logger.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"
#include "support/ThreadWakeUps.h"

#include <gtest/gtest.h>
#include <spdlog/async.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/null_sink.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <thread>

namespace
{
// A temporary home with no program logger; whatever the test opened is shut
// down afterwards and the test program's own logger is put back.
class LoggerFileTest : public ::testing::Test
{
protected:
    LoggerFileTest() : saved (gLogger) { gLogger.reset(); }

    ~LoggerFileTest() override
    {
        CorvanelLogger::shutdown();
        gLogger = saved;
    }

    juce::File logFolder() const { return home.appDataRoot(); }

    std::set<juce::String> logFileNames() const
    {
        std::set<juce::String> names;
        for (const auto& f : logFolder().findChildFiles (juce::File::findFiles, false, "*.log"))
            names.insert (f.getFileName());
        return names;
    }

    fhtest::ScopedTempHome home;

private:
    std::shared_ptr<spdlog::logger> saved;
};

// Holds a log file exclusively the way another running instance would.
class HeldFile
{
public:
    explicit HeldFile (const juce::File& file)
        : fd (::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_APPEND, 0644))
    {
        if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close (fd);
            fd = -1;
        }
    }
    ~HeldFile()
    {
        if (fd >= 0)
            ::close (fd);
    }
    bool isHeld() const { return fd >= 0; }

private:
    int fd;
};

// Log files of the stem's first number that refuse lines.
struct LogRefusal
{
    const char* what;
    int maxFileSize;
    std::function<bool (const juce::File& folder)> prepare;
};

std::vector<LogRefusal> logRefusals (const juce::String& stem)
{
    return {
        { "the log file takes no byte (its disk is full)", 10485760,
          [stem] (const juce::File& folder) {
              return fhtest::makeFullFileAt (folder.getChildFile (stem + "_1.log"));
          } },
        // A line fits, any the test writes (about 100 bytes with ids of up to seven
        // digits); the rotation that the next one needs fails.
        { "every rotation fails (the name of the rotated file is a folder that is not empty)", 128,
          [stem] (const juce::File& folder) { return folder.getChildFile (stem + "_1.1.log/kept").create().wasOk(); } },
    };
}

// A logger_holder child: which file it got, and a quit file to end it.
struct Holder
{
    Holder (const juce::File& folder, const juce::String& fileName, const juce::String& id)
        : quitFile (folder.getChildFile ("quit-" + id)),
          child ("logger_holder", { fileName, quitFile.getFullPathName() })
    {
    }

    // Reads the child's report, past the lines about numbers it found taken; call once.
    juce::String logFile()
    {
        const juce::String prefix ("LOGFILE ");
        juce::String line;
        do
            line = child.readLine();
        while (line.startsWith ("Log initialization failed: "));

        EXPECT_TRUE (line.startsWith (prefix)) << line;
        EXPECT_EQ (child.readLine(), "READY");
        return line.fromFirstOccurrenceOf (prefix, false, false);
    }

    void quit()
    {
        quitFile.create();
        EXPECT_TRUE (child.waitForExit());
    }

    juce::File quitFile;
    fhtest::ChildHelper child;
};
}   // namespace

TEST_F (LoggerFileTest, ProcessesRunningAtOnceGetDifferentNumbersAndAFreedNumberIsTakenAgain)
{
    const auto control = home.home().getChildFile ("control");
    ASSERT_TRUE (control.createDirectory().wasOk());

    // Both start before either has reported, so they race for the first number.
    Holder first (control, "Kolvane_standalone.log", "a");
    Holder second (control, "Kolvane_standalone.log", "b");
    ASSERT_TRUE (first.child.isStarted() && second.child.isStarted());

    const auto fileA = first.logFile();
    const auto fileB = second.logFile();
    const std::set<juce::String> got { juce::File (fileA).getFileName(), juce::File (fileB).getFileName() };
    EXPECT_EQ (got, (std::set<juce::String> { "Kolvane_standalone_1.log", "Kolvane_standalone_2.log" }));
    EXPECT_EQ (juce::File (fileA).getParentDirectory(), logFolder());

    // End the one that holds number 1; a third instance then gets number 1 again.
    auto& holderOfOne = juce::File (fileA).getFileName() == "Kolvane_standalone_1.log" ? first : second;
    auto& other = &holderOfOne == &first ? second : first;
    holderOfOne.quit();

    Holder third (control, "Kolvane_standalone.log", "c");
    EXPECT_EQ (juce::File (third.logFile()).getFileName(), "Kolvane_standalone_1.log");

    third.quit();
    other.quit();
}

TEST_F (LoggerFileTest, NumbersHeldByOthersAreSkipped)
{
    ASSERT_TRUE (logFolder().createDirectory().wasOk());
    std::vector<std::unique_ptr<HeldFile>> held;
    for (int n = 1; n <= 3; ++n)
    {
        held.push_back (
            std::make_unique<HeldFile> (logFolder().getChildFile (CorvanelLogger::makeLogFileName ("abcd", n))));
        ASSERT_TRUE (held.back()->isHeld());
    }

    // A name of at most four characters is used whole as the stem.
    CorvanelLogger::initialise ({}, "abcd");

    ASSERT_NE (gLogger, nullptr);
    EXPECT_EQ (CorvanelLogger::currentLogFile(), logFolder().getChildFile ("abcd_4.log"));
}

// With all 100 numbers held by other instances, an instance runs without a log
// file; the lines that name a loss still reach the standard error, each once,
// whatever the level, and nothing else does.
TEST_F (LoggerFileTest, AllHundredNumbersHeldGivesTheNullLoggerAndLossesOnTheStandardError)
{
    ASSERT_TRUE (logFolder().createDirectory().wasOk());
    std::vector<std::unique_ptr<HeldFile>> held;
    for (int n = 1; n <= 100; ++n)
        held.push_back (
            std::make_unique<HeldFile> (logFolder().getChildFile (CorvanelLogger::makeLogFileName ("full", n))));

    const auto before = logFileNames();
    ::testing::internal::CaptureStderr();
    CorvanelLogger::holdEarlyLines();
    FH_LOG_LOSS (spdlog::level::warn, "held loss");
    FH_LOG (spdlog::level::critical, "held ordinary");
    CorvanelLogger::initialise ({}, "full.log");

    ASSERT_NE (gLogger, nullptr);
    EXPECT_EQ (CorvanelLogger::currentLogFile(), juce::File());
    gLogger->log (spdlog::level::critical, "goes nowhere");
    FH_LOG_LOSS (spdlog::level::err, "a loss at level {}", "off");
    CorvanelLogger::shutdown();
    juce::StringArray said;
    said.addLines (juce::String (::testing::internal::GetCapturedStderr()).trimEnd());
    ASSERT_EQ (said.size(), 2) << said.joinIntoString ("\n");
    EXPECT_TRUE (said[0].endsWith (" warning held loss")) << said[0];
    EXPECT_TRUE (said[1].endsWith (" error a loss at level off")) << said[1];
    EXPECT_TRUE (std::regex_match (said[1].toStdString(), std::regex (R"(\d{6} \d\d:\d\d:\d\d:\d{3} P\d+ T\d+ .*)")))
        << "the log's own line format: " << said[1];

    // Another process of the program, started beside the instances that hold them.
    const auto quit = logFolder().getParentDirectory().getChildFile ("quit");
    ASSERT_TRUE (quit.create().wasOk());   // leave at once
    fhtest::ChildHelper child ("logger_holder", { "full.log", quit.getFullPathName(), "2", "off" },
                               juce::ChildProcess::wantStdErr);
    ASSERT_TRUE (child.isStarted());
    juce::StringArray childSaid;
    childSaid.addLines (juce::String (child.readRest()).trimEnd());
    EXPECT_TRUE (child.waitForExit());
    ASSERT_EQ (childSaid.size(), 1) << childSaid.joinIntoString ("\n");
    EXPECT_TRUE (childSaid[0].endsWith (" warning a loss")) << childSaid[0];

    EXPECT_EQ (logFileNames(), before);
    for (const auto& f : logFolder().findChildFiles (juce::File::findFiles, false, "*.log"))
        EXPECT_EQ (f.getSize(), 0) << f.getFileName();
}

// A numbered name that cannot be opened for another reason than another process's
// hold is passed over at its first try, and the next number is taken: a folder, a
// link to a file in a folder that does not exist, and a FIFO that nobody reads,
// whose open would never return.
TEST_F (LoggerFileTest, NamesThatCannotBeOpenedArePassedOverAtOnce)
{
    ASSERT_TRUE (logFolder().createDirectory().wasOk());
    const auto name = [&] (int n) { return logFolder().getChildFile (CorvanelLogger::makeLogFileName ("odd", n)); };
    ASSERT_TRUE (name (1).createDirectory().wasOk());
    ASSERT_TRUE (juce::File ("/nonexistent/folder/odd.log").createSymbolicLink (name (2), false));
    ASSERT_EQ (::mkfifo (name (3).getFullPathName().toRawUTF8(), 0600), 0);

    // Were the FIFO's open to wait for a reader, the test would open it as one after
    // a while: the open returns, and the log writes into the FIFO.
    std::atomic<bool> returned { false };
    std::thread start ([&] {
        CorvanelLogger::initialise ({}, "odd.log");
        returned = true;
    });
    if (! fhtest::pumpUntil ([&] { return returned.load(); }, std::chrono::seconds (20)))
        ::close (::open (name (3).getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK));
    start.join();

    EXPECT_EQ (CorvanelLogger::currentLogFile(), name (4));
}

TEST_F (LoggerFileTest, RotationKeepsTheConfiguredNumberOfFiles)
{
    LoggerSettings settings;
    settings.maxFiles = 2;
    settings.maxFileSize = 1000;
    settings.level = spdlog::level::info;
    CorvanelLogger::initialise (settings, "rot.log");
    ASSERT_EQ (CorvanelLogger::currentLogFile(), logFolder().getChildFile ("rot_1.log"));

    for (int i = 0; i < 200; ++i)   // about 16 kB
        gLogger->log (spdlog::level::info, "line {:04} of the rotation test", i);
    CorvanelLogger::shutdown();

    EXPECT_EQ (logFileNames(), (std::set<juce::String> { "rot_1.log", "rot_1.1.log", "rot_1.2.log" }));
    for (const auto& f : logFolder().findChildFiles (juce::File::findFiles, false, "*.log"))
    {
        EXPECT_GT (f.getSize(), 0) << f.getFileName();
        EXPECT_LE (f.getSize(), 1000) << f.getFileName();
    }
    // The newest lines are in the active file.
    EXPECT_TRUE (logFolder().getChildFile ("rot_1.log").loadFileAsString().contains ("line 0199 "));
}

TEST_F (LoggerFileTest, LinesCarryThePatternAndTheLibrarysLevelNames)
{
    LoggerSettings settings;
    settings.level = spdlog::level::debug;
    CorvanelLogger::initialise (settings, "fmt.log");
    gLogger->log (spdlog::level::trace, "below the level");
    gLogger->log (spdlog::level::warn, "careful {}", 1);
    gLogger->log (spdlog::level::err, "broken {}", 2);
    const auto file = CorvanelLogger::currentLogFile();
    CorvanelLogger::shutdown();

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2) << file.loadFileAsString();

    const auto pid = std::to_string (::getpid());
    const std::regex warnLine ("^\\d{6} \\d{2}:\\d{2}:\\d{2}:\\d{3} P" + pid + " T\\d+ warning careful 1$");
    const std::regex errLine ("^\\d{6} \\d{2}:\\d{2}:\\d{2}:\\d{3} P" + pid + " T\\d+ error broken 2$");
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(), warnLine)) << lines[0];
    EXPECT_TRUE (std::regex_match (lines[1].toStdString(), errLine)) << lines[1];
}

// Two errors interleaved 5000 times each: each is written once, then its count.
TEST_F (LoggerFileTest, RepeatedLinesAreWrittenOnceWithACount)
{
    LoggerSettings settings;
    settings.level = spdlog::level::debug;
    CorvanelLogger::initialise (settings, "repeats.log");
    for (int i = 0; i < 5000; ++i)
    {
        gLogger->log (spdlog::level::err, "Failed to send message");
        gLogger->log (spdlog::level::err, "Dropped a frame of {} bytes", 12);
    }
    const auto file = CorvanelLogger::currentLogFile();
    CorvanelLogger::shutdown();

    const auto text = file.loadFileAsString();
    EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), 4) << text;
    EXPECT_TRUE (text.contains ("Failed to send message [repeated 4999 times")) << text;
    EXPECT_TRUE (text.contains ("Dropped a frame of 12 bytes [repeated 4999 times")) << text;
}

TEST_F (LoggerFileTest, LevelOffStillCreatesAnEmptyFile)
{
    CorvanelLogger::initialise ({}, "quiet.log");
    gLogger->log (spdlog::level::critical, "not written");
    const auto file = CorvanelLogger::currentLogFile();
    CorvanelLogger::shutdown();

    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
}

// A line that names a loss is written at every level, and however many come
// from one place, each is written whole; held before the file opens, it is too.
TEST_F (LoggerFileTest, LossLinesAreWrittenAtLevelOffAndNeverFolded)
{
    CorvanelLogger::holdEarlyLines();
    FH_LOG_LOSS (spdlog::level::warn, "held loss {}", 0);
    FH_LOG (spdlog::level::warn, "held ordinary {}", 0);
    CorvanelLogger::initialise ({}, "losses.log");
    for (int i = 1; i <= 40; ++i)
    {
        FH_LOG_LOSS (spdlog::level::warn, "loss {} of one place", i);
        FH_LOG (spdlog::level::err, "ordinary {} of one place", i);
    }
    const auto file = CorvanelLogger::currentLogFile();
    CorvanelLogger::shutdown();

    const auto text = file.loadFileAsString();
    EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), 41) << text;
    EXPECT_TRUE (text.contains (" warning held loss 0\n")) << text;
    for (int i = 1; i <= 40; ++i)
        EXPECT_TRUE (text.contains (" warning loss " + juce::String (i) + " of one place\n")) << i;
    EXPECT_FALSE (text.contains ("ordinary")) << text;
}

// A log file that refuses lines that name a loss (a full disk, a rotation that
// fails) does not lose them: each one it did not take is written whole on the
// standard error, once, after the line that says the log cannot be written;
// ordinary lines are not.
TEST_F (LoggerFileTest, LossLinesTheLogFileRefusesGoToStandardErrorEachOnce)
{
    for (const auto& refusal : logRefusals ("losses"))
    {
        SCOPED_TRACE (refusal.what);
        ASSERT_TRUE (logFolder().createDirectory().wasOk());
        ASSERT_TRUE (refusal.prepare (logFolder()));
        LoggerSettings settings;
        settings.level = spdlog::level::info;
        settings.maxFileSize = refusal.maxFileSize;
        settings.maxFiles = 1;

        ::testing::internal::CaptureStderr();
        CorvanelLogger::initialise (settings, "losses.log");
        const auto file = CorvanelLogger::currentLogFile();
        for (int i = 1; i <= 5; ++i)
        {
            FH_LOG_LOSS (spdlog::level::warn, "loss {} of one place", i);
            FH_LOG (spdlog::level::err, "ordinary {} of one place", i);
        }
        CorvanelLogger::shutdown();
        const juce::String said (::testing::internal::GetCapturedStderr());
        struct stat info
        {
        };
        const bool regular = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
        const auto written = regular ? file.loadFileAsString() : juce::String();   // not the device's endless bytes

        EXPECT_TRUE (said.startsWith ("The log cannot be written, its lines are lost: ")) << said;
        EXPECT_FALSE (said.contains ("ordinary")) << said;
        const auto count = [] (const juce::String& text, const juce::String& part) {
            int n = 0;
            for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + 1, part))
                ++n;
            return n;
        };
        for (int i = 1; i <= 5; ++i)
        {
            // In one of the two places, once.
            const auto line = " warning loss " + juce::String (i) + " of one place\n";
            EXPECT_EQ (count (said, line) + count (written, line), 1) << i << "\n"
                                                                      << said << "\nin the file:\n"
                                                                      << written;
        }
        ASSERT_TRUE (logFolder().deleteRecursively());
    }
}

// Where no log file can be had, the log goes to standard error, and one line there
// says why and that no setting will be saved (the settings live in that folder);
// its own lines and the losses, which are written whatever the level, follow.
// Standard output keeps only what the program itself prints.
TEST_F (LoggerFileTest, WithoutAPlaceForTheLogFileTheLogGoesToStandardErrorSayingWhyOnce)
{
    struct Case
    {
        const char* name;
        std::function<void (const fhtest::ScopedTempHome& home)> prepare;
        bool readOnlyHome;
        const char* why;
    };
    const Case cases[] = {
        { "the folder lies below a plain file, so it cannot be made",
          [] (const fhtest::ScopedTempHome& home) {
              const auto blocker = home.home().getChildFile ("blocker");
              ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
              ::setenv ("XDG_CONFIG_HOME", blocker.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
          },
          false, "Failed to create logging folder for Corvanel Fernhollow (" },
        { "a read-only home without the folder", [] (const fhtest::ScopedTempHome&) {}, true,
          "Failed to create logging folder for Corvanel Fernhollow (" },
        { "a read-only home with the folder and an earlier log",
          [] (const fhtest::ScopedTempHome& home) {
              ASSERT_TRUE (home.appDataRoot().createDirectory().wasOk());
              ASSERT_TRUE (home.appDataRoot().getChildFile ("Kolvane_standalone_1.log").replaceWithText ("earlier\n"));
          },
          true, "No log file can be opened in " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const fhtest::ScopedTempHome caseHome;
        const auto elsewhere = juce::File::createTempFile ("quit");
        ASSERT_TRUE (elsewhere.createDirectory().wasOk());
        const auto quit = elsewhere.getChildFile ("quit");
        ASSERT_TRUE (quit.create().wasOk());   // leave at once
        c.prepare (caseHome);
        std::optional<fhtest::ScopedReadOnlyFolder> readOnly;
        if (c.readOnlyHome)
        {
            readOnly.emplace (caseHome.home());
            if (! readOnly->isReadOnly())
            {
                std::cout << "skipped: " << readOnly->problem() << " (a read-only home needs the right to mount)\n";
                continue;
            }
        }

        const auto run = [&] (int streams) {
            fhtest::ChildHelper child ("logger_holder",
                                       { "Kolvane_standalone.log", quit.getFullPathName(), "2", "off" }, streams);
            EXPECT_TRUE (child.isStarted());
            juce::StringArray lines;
            lines.addLines (juce::String (child.readRest()).trimEnd());
            EXPECT_TRUE (child.waitForExit());
            EXPECT_EQ (child.exitCode(), 0u);
            return lines;
        };
        const auto output = run (juce::ChildProcess::wantStdOut);
        EXPECT_EQ (output, juce::StringArray ({ "LOGFILE -", "READY" })) << output.joinIntoString ("\n");

        // At level "off": the line that says why and the loss, nothing else.
        const auto errors = run (juce::ChildProcess::wantStdErr);
        ASSERT_EQ (errors.size(), 2) << errors.joinIntoString ("\n");
        EXPECT_TRUE (errors[0].contains (" error " + juce::String (c.why))) << errors[0];
        EXPECT_TRUE (errors[0].contains ("Logging to standard error instead; no setting will be saved")) << errors[0];
        EXPECT_TRUE (errors[1].endsWith (" warning a loss")) << errors[1];
        readOnly.reset();
        elsewhere.deleteRecursively();
    }
}

TEST_F (LoggerFileTest, ShutdownWithoutInitialiseDoesNothing)
{
    auto bystander = std::make_shared<spdlog::logger> ("bystander", std::make_shared<spdlog::sinks::null_sink_mt>());
    spdlog::register_logger (bystander);

    CorvanelLogger::shutdown();

    EXPECT_EQ (gLogger, nullptr);
    EXPECT_EQ (spdlog::get ("bystander"), bystander);
    EXPECT_EQ (CorvanelLogger::currentLogFile(), juce::File());
    spdlog::drop ("bystander");
}

TEST_F (LoggerFileTest, ASecondInitialiseKeepsTheFirstLogger)
{
    CorvanelLogger::initialise ({}, "one.log");
    const auto first = gLogger;
    CorvanelLogger::initialise ({}, "two.log");

    EXPECT_EQ (gLogger, first);
    EXPECT_EQ (CorvanelLogger::currentLogFile().getFileName(), "one_1.log");
    EXPECT_FALSE (logFolder().getChildFile ("two_1.log").exists());
}

// What a program logs while it reads the settings that open its log file (an
// unreadable settings file, an unusable log setting) is held and written first,
// in order and at the configured level; without a log file it is simply dropped.
TEST_F (LoggerFileTest, LinesHeldBeforeTheLogOpensAreWrittenFirst)
{
    CorvanelLogger::holdEarlyLines();
    FH_LOG (spdlog::level::warn, "settings file {} cannot be read", "Kolvane.settings");
    FH_LOG (spdlog::level::debug, "below the level");
    FH_LOG (spdlog::level::info, "early info");

    LoggerSettings settings;
    settings.level = spdlog::level::info;
    CorvanelLogger::initialise (settings, "early.log");
    FH_LOG (spdlog::level::info, "after the start");
    const auto file = CorvanelLogger::currentLogFile();
    EXPECT_EQ (file.getFileName(), "early_1.log");
    CorvanelLogger::shutdown();

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 3) << file.loadFileAsString();
    EXPECT_TRUE (lines[0].endsWith ("warning settings file Kolvane.settings cannot be read")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith ("info early info")) << lines[1];
    EXPECT_TRUE (lines[2].endsWith ("info after the start")) << lines[2];

    // Held lines with no log opened afterwards leave nothing behind.
    CorvanelLogger::holdEarlyLines();
    FH_LOG (spdlog::level::err, "never written");
    CorvanelLogger::shutdown();
    EXPECT_EQ (gLogger, nullptr);
    CorvanelLogger::initialise (settings, "later.log");
    const auto later = CorvanelLogger::currentLogFile();
    CorvanelLogger::shutdown();
    EXPECT_FALSE (later.loadFileAsString().contains ("never written"));
}

// A program's start writes its own first lines (version, system) before what was
// held meanwhile; held lines not yet written when the log ends still go out.
TEST_F (LoggerFileTest, HeldLinesCanFollowTheProgramsFirstLines)
{
    LoggerSettings settings;
    settings.level = spdlog::level::info;
    for (const bool writeThem : { true, false })
    {
        SCOPED_TRACE (writeThem ? "written by the program" : "written when the log ends");
        CorvanelLogger::holdEarlyLines();
        FH_LOG (spdlog::level::warn, "held {}", 1);
        CorvanelLogger::initialise (settings, "kept.log", CorvanelLogger::HeldLines::keep);
        FH_LOG (spdlog::level::info, "first line");
        FH_LOG (spdlog::level::info, "second line");
        if (writeThem)
            CorvanelLogger::writeHeldLines();
        FH_LOG (spdlog::level::info, "after");
        const auto file = CorvanelLogger::currentLogFile();
        CorvanelLogger::shutdown();

        juce::StringArray lines;
        lines.addLines (file.loadFileAsString().trimEnd());
        ASSERT_EQ (lines.size(), 4) << file.loadFileAsString();
        EXPECT_TRUE (lines[0].endsWith ("info first line")) << lines[0];
        EXPECT_TRUE (lines[1].endsWith ("info second line")) << lines[1];
        EXPECT_TRUE (lines[writeThem ? 2 : 3].endsWith ("warning held 1")) << file.loadFileAsString();
        ASSERT_TRUE (file.deleteFile());
    }
}

// An engine sending random transactions: 10,000 lines from each of two places that
// differ only in their numbers give a few lines per place, with every line counted.
TEST_F (LoggerFileTest, AFloodOfLinesThatDifferOnlyInTheirNumbersIsSummarisedPerPlace)
{
    LoggerSettings settings;
    settings.level = spdlog::level::debug;
    CorvanelLogger::initialise (settings, "flood.log");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i)
    {
        FH_LOG (spdlog::level::warn, "Warning: async packet loss! SeqNr went from {} to {}", i, i + 3);
        FH_LOG (spdlog::level::err, "Long transaction offset mismatch! (at offset {}). Aborting...", i * 7);
    }
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto file = CorvanelLogger::currentLogFile();
    CorvanelLogger::shutdown();

    const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    for (const auto* format : { "async packet loss! SeqNr went from", "Long transaction offset mismatch!" })
    {
        SCOPED_TRACE (format);
        juce::StringArray ofFormat;
        for (const auto& line : lines)
            if (line.contains (format))
                ofFormat.add (line);
        // Three said whole, then a summary per second of the flood and one at the end.
        EXPECT_LE (ofFormat.size(), 3 + (int) seconds + 2) << ofFormat.joinIntoString ("\n");
        long counted = 0;
        for (const auto& line : ofFormat)
            counted += line.contains ("[and ") ? line.fromFirstOccurrenceOf ("[and ", false, false).getLargeIntValue()
                                               : 1;
        EXPECT_EQ (counted, 10000) << ofFormat.joinIntoString ("\n");
    }
    EXPECT_TRUE (lines[0].endsWith ("Warning: async packet loss! SeqNr went from 0 to 3")) << lines[0];
}

// The summary thread sleeps while no line is held back: an idle program's does not
// wake at all, and a steady flood of one line wakes it once a second, to write the
// flood's summary.
TEST_F (LoggerFileTest, TheSummaryThreadWakesOnlyForHeldLinesAndAtMostOnceASecond)
{
    using namespace std::chrono_literals;
    LoggerSettings settings;
    settings.level = spdlog::level::info;
    CorvanelLogger::initialise (settings, "wake.log");
    const auto timer = fhtest::findThreadByName ("Log summaries");
    ASSERT_TRUE (timer.has_value());
    FH_LOG (spdlog::level::info, "a line said once");

    // Counted from its first sleep: a thread still on its way there would add that switch.
    ASSERT_TRUE (fhtest::waitUntilAsleep (*timer));
    EXPECT_EQ (fhtest::wakeUpsDuring (*timer, 2s), 0) << "idle";

    const auto before = fhtest::wakeUpsOf (*timer);
    const auto start = std::chrono::steady_clock::now();
    int flood = 0;
    while (std::chrono::steady_clock::now() - start < 3s)
    {
        FH_LOG (spdlog::level::warn, "the same line again and again");
        ++flood;
        std::this_thread::sleep_for (50ms);
    }
    const auto during = fhtest::wakeUpsOf (*timer);
    ASSERT_TRUE (before.has_value() && during.has_value());
    EXPECT_LE (*during - *before, 4) << "while a flood of three seconds was held back";

    // The flood's last summary falls due within a second: once the file counts every
    // line of it, nothing is held, and the thread, asleep again, has no more to wake for.
    const auto file = CorvanelLogger::currentLogFile();
    const auto counted = [&] {
        int lines = 0;
        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            if (line.contains ("the same line again and again"))
                lines += line.contains ("[repeated ")
                    ? line.fromFirstOccurrenceOf ("[repeated ", false, false).getIntValue()
                    : 1;
        return lines;
    };
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (counted() < flood && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (10ms);
    ASSERT_EQ (counted(), flood) << file.loadFileAsString();
    ASSERT_TRUE (fhtest::waitUntilAsleep (*timer));
    EXPECT_EQ (fhtest::wakeUpsDuring (*timer, 2s), 0) << "idle after the flood";

    CorvanelLogger::shutdown();
    const auto text = file.loadFileAsString();
    EXPECT_GE (text.indexOf ("the same line again and again [repeated"), 0) << text;
}

// A log file that refuses what it is given: each line that cannot be written is
// lost, said on the standard error at most once a second, and nothing else: the
// summary thread, an ending program's write of what is held back, the last
// summaries as the log goes and the logger's own writes all run on.
TEST_F (LoggerFileTest, ALogThatCannotBeWrittenLosesItsLinesAndNothingElse)
{
    using namespace std::chrono_literals;
    for (const auto& refusal : logRefusals ("refused"))
    {
        SCOPED_TRACE (refusal.what);
        ASSERT_TRUE (logFolder().createDirectory().wasOk());
        ASSERT_TRUE (refusal.prepare (logFolder()));
        LoggerSettings settings;
        settings.level = spdlog::level::trace;
        settings.flushLevel = spdlog::level::trace;
        settings.maxFileSize = refusal.maxFileSize;
        settings.maxFiles = 1;

        ::testing::internal::CaptureStderr();
        CorvanelLogger::initialise (settings, "refused.log");
        const auto file = CorvanelLogger::currentLogFile();
        const auto timer = fhtest::findThreadByName ("Log summaries");
        ASSERT_TRUE (timer.has_value());
        const auto burst = [] {
            for (int i = 0; i < 7; ++i)
                FH_LOG (spdlog::level::err, "Failed to send message");
        };

        // The logger's worker has handed every line queued to the summaries, which hold
        // a burst back (the worker is the pool's one thread, and takes them in turn).
        const auto handedOn = [] {
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (spdlog::thread_pool()->queue_size() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for (1ms);
            return spdlog::thread_pool()->queue_size() == 0;
        };

        // The summary thread writes the burst's summary a second later: it wakes from
        // the sleep it was in, with nobody else writing the log, and sleeps again.
        ASSERT_TRUE (fhtest::waitUntilAsleep (*timer));
        burst();
        ASSERT_TRUE (handedOn());
        const auto wakeUps = fhtest::wakeUpsOf (*timer);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (fhtest::wakeUpsOf (*timer) == wakeUps && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (20ms);
        EXPECT_NE (fhtest::wakeUpsOf (*timer), wakeUps) << "the summary thread never woke";

        burst();
        ASSERT_TRUE (handedOn());
        CorvanelLogger::writePendingSummaries();
        burst();
        FH_LOG (spdlog::level::info, "the last line");
        CorvanelLogger::shutdown();   // the last summary goes as the log does
        const auto said = ::testing::internal::GetCapturedStderr();

        EXPECT_NE (said.find ("The log cannot be written"), std::string::npos) << said;
        EXPECT_LE (juce::StringArray::fromLines (juce::String (said).trimEnd()).size(), 5) << said;
        EXPECT_LE (file.getSize(), refusal.maxFileSize);
        ASSERT_TRUE (logFolder().deleteRecursively());
    }
}

#include "foundation/CrashHandlers.h"
#include "platform/CrashDumpWriter.h"
#include "platform/DebuggerProbe.h"
#include "support/FullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer intercepts sigaction for the fault signals and handles them itself.
constexpr bool sanitizerOwnsFatalSignals = true;
#else
constexpr bool sanitizerOwnsFatalSignals = false;
#endif

struct ChildEnd
{
    bool hung = false;   // still running after the time given: killed
    bool signalled = false;
    int signal = 0;
    int exitCode = -1;
};

// Runs the crash helper with the given mode (environment inherited, no core file).
// A helper that has not ended after a minute hangs: it is killed.
ChildEnd runCrashHelper (const char* mode)
{
    const auto program = fhtest::helperProgram ("crash_helper").getFullPathName().toStdString();

    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const struct rlimit noCore
        {
            0, 0
        };
        ::setrlimit (RLIMIT_CORE, &noCore);
        ::execl (program.c_str(), program.c_str(), mode, static_cast<char*> (nullptr));
        ::_exit (127);
    }

    ChildEnd end;
    if (pid < 0)
        return end;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    pid_t ended = 0;
    while ((ended = ::waitpid (pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    if (ended == 0)
    {
        end.hung = true;
        ::kill (pid, SIGKILL);
        ended = ::waitpid (pid, &status, 0);
    }
    if (ended != pid)
        return end;

    end.signalled = WIFSIGNALED (status);
    end.signal = end.signalled ? WTERMSIG (status) : 0;
    end.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return end;
}

void expectDiedOf (const ChildEnd& end, int signal, const char* mode)
{
    EXPECT_FALSE (end.hung) << mode << " did not end by itself";
    EXPECT_TRUE (end.signalled) << mode << " exit code " << end.exitCode;
    EXPECT_EQ (end.signal, signal) << mode;
}

int countBacktraceFrames (const juce::String& dump)
{
    const auto trace = dump.fromFirstOccurrenceOf ("Backtrace:\n", false, false)
                           .upToFirstOccurrenceOf ("\nMemory map:", false, false);
    int frames = 0;
    for (const auto& line : juce::StringArray::fromLines (trace))
        frames += line.contains ("[0x") ? 1 : 0;
    return frames;
}

class CrashDumpTest : public ::testing::Test
{
protected:
    CrashDumpTest() { tempHome.appDataRoot().createDirectory(); }

    void SetUp() override
    {
        if (sanitizerOwnsFatalSignals)
            GTEST_SKIP() << "crash handling of the child is replaced by the sanitizer's";
    }

    juce::File dump() const { return tempHome.appDataRoot().getChildFile ("crash_helper.dmp"); }

    fhtest::ScopedTempHome tempHome;
};
}   // namespace

TEST_F (CrashDumpTest, SegfaultWritesDumpAndAbortReplacesIt)
{
    expectDiedOf (runCrashHelper ("segv"), SIGSEGV, "segv");
    ASSERT_TRUE (dump().existsAsFile());

    const auto first = dump().loadFileAsString();
    EXPECT_TRUE (first.contains ("Signal: 11 (SIGSEGV)")) << first;
    EXPECT_TRUE (first.contains ("Fault address: 0x0\n")) << first;
    EXPECT_TRUE (first.contains ("Crash dump of " + fhtest::helperProgram ("crash_helper").getFullPathName()));
    EXPECT_GE (countBacktraceFrames (first), 3) << first;
    EXPECT_TRUE (first.fromFirstOccurrenceOf ("Memory map:", false, false).contains ("crash_helper")) << first;

    expectDiedOf (runCrashHelper ("abort"), SIGABRT, "abort");
    const auto second = dump().loadFileAsString();
    EXPECT_TRUE (second.contains ("Signal: 6 (SIGABRT)")) << second;
    EXPECT_FALSE (second.contains ("SIGSEGV")) << second;
    EXPECT_GE (countBacktraceFrames (second), 3) << second;

    // One file per executable name: the second crash replaced the first.
    EXPECT_EQ (tempHome.appDataRoot().findChildFiles (juce::File::findFiles, false, "*.dmp").size(), 1);
}

TEST_F (CrashDumpTest, EveryCrashKindIsDumpedAndEndsTheProcessAsBefore)
{
    struct Case
    {
        const char* mode;
        int signal;
        const char* expectedLine;
    };
    const Case cases[] = {
        { "fpe", SIGFPE, "Signal: 8 (SIGFPE)" },
        { "thread-segv", SIGSEGV, "Signal: 11 (SIGSEGV)" },
        { "overflow", SIGSEGV, "Signal: 11 (SIGSEGV)" },   // written on the alternate stack
        { "terminate", SIGABRT, "Reason: uncaught exception: helper gave up" },
    };

    for (const auto& c : cases)
    {
        dump().deleteFile();
        expectDiedOf (runCrashHelper (c.mode), c.signal, c.mode);
        const auto text = dump().loadFileAsString();
        EXPECT_TRUE (text.contains (c.expectedLine)) << c.mode << "\n" << text;
        EXPECT_GE (countBacktraceFrames (text), 2) << c.mode;
    }
}

// The summary of a burst the log still held back goes out before the dump.
TEST_F (CrashDumpTest, TerminateWritesTheSummaryTheLogHeldBack)
{
    expectDiedOf (runCrashHelper ("logged-terminate"), SIGABRT, "logged-terminate");
    EXPECT_TRUE (dump().loadFileAsString().contains ("Reason: uncaught exception: helper gave up after its burst"));
    const auto log = tempHome.appDataRoot().getChildFile ("crash_helper_1.log").loadFileAsString();
    EXPECT_TRUE (log.contains ("Burst before the failure [repeated 6 times in the last 0.0 s]")) << log;
}

TEST_F (CrashDumpTest, CrashOnAnotherThreadNamesThatThread)
{
    expectDiedOf (runCrashHelper ("thread-segv"), SIGSEGV, "thread-segv");
    const auto text = dump().loadFileAsString();
    const auto process = text.fromFirstOccurrenceOf ("Process id: ", false, false).getLargeIntValue();
    const auto thread = text.fromFirstOccurrenceOf ("Thread id: ", false, false).getLargeIntValue();
    EXPECT_GT (process, 0);
    EXPECT_GT (thread, 0);
    EXPECT_NE (process, thread);
}

// A crash on a disk without room for its dump: the dump of the crash before stays
// as it was and nothing is left beside it; once there is room a crash replaces it.
TEST_F (CrashDumpTest, ADumpThatCannotBeWrittenWholeReplacesNothingAndLeavesNothing)
{
    const auto folder = tempHome.appDataRoot();
    const fhtest::ScopedSmallFileSystem disk (folder, 512 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (" << disk.problem() << ")";
    const auto names = [&] {
        juce::StringArray found;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            found.add (entry.getFileName());
        found.sort (false);
        return found.joinIntoString (" ");
    };

    ASSERT_TRUE (dump().replaceWithText ("the dump of an earlier crash"));
    for (const std::size_t room : { std::size_t (0), std::size_t (4096) })
    {
        SCOPED_TRACE (room);
        ASSERT_TRUE (disk.leaveFree (room));
        expectDiedOf (runCrashHelper ("segv"), SIGSEGV, "segv without room");
        EXPECT_EQ (dump().loadFileAsString(), "the dump of an earlier crash");
        EXPECT_EQ (names(), "crash_helper.dmp filler");
        ASSERT_TRUE (disk.makeRoom());
    }

    expectDiedOf (runCrashHelper ("segv"), SIGSEGV, "segv with room");
    EXPECT_TRUE (dump().loadFileAsString().contains ("Signal: 11 (SIGSEGV)"));
    // More than the page of room it was given above (its size follows the memory map: about 8 kB).
    EXPECT_GT (dump().getSize(), 4096) << "a dump larger than the room it was given above";
    EXPECT_EQ (names(), "crash_helper.dmp");
}

// A FIFO where the dump is written before it takes the dump's place: opened, it
// would hold the handler until a reader came. It is replaced, and the dump written.
TEST_F (CrashDumpTest, AFifoAtTheDumpsFirstNameNeitherHoldsTheCrashNorStaysBehind)
{
    expectDiedOf (runCrashHelper ("fifo-segv"), SIGSEGV, "fifo-segv");
    EXPECT_TRUE (dump().loadFileAsString().contains ("Signal: 11 (SIGSEGV)"));
    EXPECT_EQ (tempHome.appDataRoot().findChildFiles (juce::File::findFilesAndDirectories, false, "*.writing-*").size(),
               0);
}

// At start-up the program removes what dumps of processes that have ended left
// unfinished, whatever they are (a file, a FIFO), and nothing else.
TEST_F (CrashDumpTest, TheStartRemovesUnfinishedDumpsOfEndedProcessesOnly)
{
    // Processes that have ended: children that were waited for.
    const auto endedProcess = [] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit (0);
        ::waitpid (child, nullptr, 0);
        return juce::String (child);
    };
    const auto folder = tempHome.appDataRoot();
    const auto writing = [&] (const juce::String& suffix) {
        return folder.getChildFile ("crash_helper.dmp.writing-" + suffix);
    };
    const auto endedFile = writing (endedProcess());
    const auto endedFifo = writing (endedProcess());
    const auto endedFolder = writing (endedProcess());
    const auto runningFile = writing (juce::String (::getpid()));   // this test's process runs
    const auto otherName = writing ("0" + endedProcess());
    const auto otherDump = folder.getChildFile ("other.dmp.writing-" + endedProcess());
    for (const auto& file : { endedFile, runningFile, otherName, otherDump })
        ASSERT_TRUE (file.replaceWithText ("part of a dump"));
    ASSERT_EQ (::mkfifo (endedFifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (endedFolder.createDirectory());
    ASSERT_TRUE (dump().replaceWithText ("the dump of an earlier crash"));

    EXPECT_EQ (runCrashHelper ("none").exitCode, 0);

    EXPECT_FALSE (endedFile.exists());
    EXPECT_FALSE (endedFifo.exists());
    for (const auto& kept : { endedFolder, runningFile, otherName, otherDump, dump() })
        EXPECT_TRUE (kept.exists()) << kept.getFileName();
    EXPECT_EQ (dump().loadFileAsString(), "the dump of an earlier crash");
}

TEST_F (CrashDumpTest, NoDumpWithoutFolderOrAfterRestoreButTheCrashIsUnchanged)
{
    expectDiedOf (runCrashHelper ("restored-segv"), SIGSEGV, "restored-segv");
    EXPECT_FALSE (dump().exists());

    const auto end = runCrashHelper ("none");
    EXPECT_EQ (end.exitCode, 0);
    EXPECT_FALSE (dump().exists());

    tempHome.appDataRoot().deleteRecursively();
    expectDiedOf (runCrashHelper ("segv"), SIGSEGV, "segv without folder");
    EXPECT_FALSE (tempHome.appDataRoot().exists());   // the folder is not created
}

TEST (CrashDumpFile, NamedAfterTheExecutableStem)
{
    const juce::File folder ("/data/app");
    EXPECT_EQ (CrashDumpWriter::dumpFileFor (folder, juce::File ("/opt/bin/Kolvane.exe")).getFullPathName(),
               "/data/app/Kolvane.dmp");
    EXPECT_EQ (CrashDumpWriter::dumpFileFor (folder, juce::File ("/opt/bin/fernhollow")).getFullPathName(),
               "/data/app/fernhollow.dmp");
    EXPECT_EQ (CrashDumpWriter::dumpFileFor (folder, juce::File ("/opt/bin/a.b.c")).getFullPathName(),
               "/data/app/a.b.dmp");
}

TEST (DebuggerProbeTest, ReadsTracerPid)
{
    const std::pair<const char*, int> cases[] = {
        { "Name:\tx\nState:\tR\nTracerPid:\t0\nUid:\t1\n", 0 },
        { "Name:\tx\nTracerPid:\t4242\nUid:\t1\n", 4242 },
        { "TracerPid:  17", 17 },
        { "Name:\tx\n", 0 },
        { "TracerPid:\tgarbage\n", 0 },
        { "", 0 },
    };
    for (const auto& [text, pid] : cases)
        EXPECT_EQ (DebuggerProbe::tracerPidFromStatus (text), pid) << text;
}

namespace
{
// The address of the current SIGSEGV handler (or SIG_DFL / SIG_IGN).
void* currentSegvHandler()
{
    struct sigaction current
    {
    };
    ::sigaction (SIGSEGV, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void*> (current.sa_sigaction)
                                                : reinterpret_cast<void*> (current.sa_handler);
}
}   // namespace

TEST (CrashHandlersTest, DebuggerDecidesWhetherHandlersAreInstalledAndRestored)
{
    fhtest::ScopedTempHome home;
    bool debugger = true;
    const auto before = currentSegvHandler();

    {
        CrashHandlers handlers ([&] { return debugger; });
        handlers.install();
        EXPECT_FALSE (handlers.isInstalled());
        EXPECT_EQ (currentSegvHandler(), before);
        handlers.restore();   // nothing was installed: nothing to put back
        EXPECT_EQ (currentSegvHandler(), before);
    }

    debugger = false;
    CrashHandlers handlers ([&] { return debugger; });
    handlers.install();
    ASSERT_TRUE (handlers.isInstalled());
    EXPECT_NE (currentSegvHandler(), before);
    EXPECT_EQ (CrashHandlers::dumpFile().getParentDirectory(), home.appDataRoot());

    // A second set cannot install over the first.
    CrashHandlers second ([] { return false; });
    second.install();
    EXPECT_FALSE (second.isInstalled());

    // A debugger attached by now: the handlers stay.
    debugger = true;
    handlers.restore();
    EXPECT_TRUE (handlers.isInstalled());
    EXPECT_NE (currentSegvHandler(), before);

    debugger = false;
    handlers.restore();
    EXPECT_FALSE (handlers.isInstalled());
    EXPECT_EQ (currentSegvHandler(), before);
}

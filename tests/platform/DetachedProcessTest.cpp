// Programs started for the user: as from a shell (default signal dispositions,
// nothing blocked), in a session of their own, nobody's child here, and their
// arguments whole. The test program itself ignores SIGPIPE and SIGXFSZ (its main
// does, as the program's does), which a plain fork and exec would hand on.
#include "platform/DetachedProcess.h"

#include "support/FakeDesktopOpener.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool isIgnored (int signal)
{
    struct sigaction current
    {
    };
    ::sigaction (signal, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

class DetachedProcessTest : public fhtest::AppTest
{
protected:
    DetachedProcessTest()
    {
        // What the program's start sets, and a signal its calling thread blocks.
        std::signal (SIGPIPE, SIG_IGN);
        std::signal (SIGXFSZ, SIG_IGN);
        sigset_t usr1;
        sigemptyset (&usr1);
        sigaddset (&usr1, SIGUSR1);
        ::pthread_sigmask (SIG_BLOCK, &usr1, &previousMask);
    }
    ~DetachedProcessTest() override { ::pthread_sigmask (SIG_SETMASK, &previousMask, nullptr); }

    // Waits for a file the started program writes whole (by a rename).
    static juce::StringArray linesOnceWritten (const juce::File& file)
    {
        juce::StringArray lines;
        if (fhtest::pumpUntil ([&] { return file.existsAsFile(); }, std::chrono::seconds (10)))
            file.readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    sigset_t previousMask {};
};
}   // namespace

TEST_F (DetachedProcessTest, AProgramStartsWithDefaultSignalsInASessionOfItsOwnAndIsNobodysChildHere)
{
    ASSERT_TRUE (isIgnored (SIGPIPE) && isIgnored (SIGXFSZ));
    const auto out = tempHome.home().getChildFile ("started");
    // The shell's own pid, its masks, its session and whether a SIGXFSZ still ends it.
    // The masks are read first, by the shell's built-in commands: a shell that starts
    // a child blocks every signal for a moment.
    const char* script
        = "{ echo $$; while read -r key value; do case \"$key\" in SigIgn:|SigBlk:) echo \"$key$value\";; esac;"
          "  done < /proc/$$/status;"
          "  echo session=$(ps -o sid= -p $$ | tr -d ' ');"
          "  sh -c 'kill -XFSZ $$; echo survived'; echo xfsz=$?; } > \"$1.part\" && mv \"$1.part\" \"$1\"";
    ASSERT_EQ (DetachedProcess::start ({ "/bin/sh", "-c", script, "sh", out.getFullPathName().toStdString() }), 0);

    auto lines = linesOnceWritten (out);
    ASSERT_GE (lines.size(), 5) << lines.joinIntoString ("\n");
    const auto program = lines[0].getIntValue();
    lines.remove (0);
    lines.sort (false);
    const juce::StringArray expected { "SigBlk:0000000000000000", "SigIgn:0000000000000000",
                                       "xfsz=" + juce::String (128 + SIGXFSZ) };
    for (const auto& line : expected)
        EXPECT_TRUE (lines.contains (line)) << line << " in\n" << lines.joinIntoString ("\n");
    EXPECT_FALSE (lines.contains ("survived"));
    EXPECT_TRUE (lines[2].startsWith ("session=")) << lines.joinIntoString ("\n");
    EXPECT_NE (lines[2], "session=" + juce::String (::getsid (0)));

    // Not a child of this process, so that no zombie is left for it to reap.
    ASSERT_GT (program, 0);
    errno = 0;
    EXPECT_EQ (::waitpid (program, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

// A descriptor of this process's that is not close-on-exec (the log file, which
// holds its lock, or a socket) does not reach the program started, nor does the
// one its watcher reports on (3).
TEST_F (DetachedProcessTest, TheProgramGetsNoDescriptorOfThisProcessButTheStandardStreams)
{
    const auto held = tempHome.home().getChildFile ("held");
    ASSERT_TRUE (held.replaceWithText ("x"));
    const int opened = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (opened, 0);
    const int fd = ::fcntl (opened, F_DUPFD, 200);   // inheritable, and far from any the shell opens
    ::close (opened);
    ASSERT_GE (fd, 200);

    const auto out = tempHome.home().getChildFile ("descriptors");
    const auto script = "{ for fd in 3 " + std::to_string (fd)
        + "; do [ -e /proc/$$/fd/$fd ] && echo $fd inherited || echo $fd closed; done; } > \"$1.part\" "
          "&& mv \"$1.part\" \"$1\"";
    const auto started = DetachedProcess::start (
        { "/bin/sh", "-c", script, "sh", out.getFullPathName().toStdString() });
    ::close (fd);
    ASSERT_EQ (started, 0);
    EXPECT_EQ (linesOnceWritten (out), juce::StringArray ("3 closed", juce::String (fd) + " closed"));
}

TEST_F (DetachedProcessTest, WhatCannotStartIsReportedWithItsError)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        int error;
    };
    const auto plain = tempHome.home().getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("echo not a program\n"));
    const Case cases[] = {
        { "no such program", { "/nonexistent/program", "x" }, ENOENT },
        { "not executable", { plain.getFullPathName().toStdString() }, EACCES },
        { "nothing to start", {}, EINVAL },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DetachedProcess::start (c.arguments), c.error) << c.name;
}

TEST_F (DetachedProcessTest, TheDesktopOpenerGetsTheTargetAsOneArgumentWhateverItsCharacters)
{
    const fhtest::FakeDesktopOpener opener (tempHome.home().getChildFile ("bin"));
    const auto marker = tempHome.home().getChildFile ("touched");
    const auto target = tempHome.home()
                            .getChildFile ("a \"quoted\" 'name' $(touch " + marker.getFullPathName() + ") `x` ; | & *")
                            .getFullPathName();
    ASSERT_TRUE (juce::File (target).createDirectory());

    ASSERT_EQ (DetachedProcess::openWithDesktop (target).error, 0);
    const auto start = opener.waitForStart();
    ASSERT_TRUE (start.has_value());
    EXPECT_EQ (start->arguments, juce::StringArray (target)) << start->arguments.joinIntoString ("\n");
    EXPECT_EQ (start->ignored, "0000000000000000");
    EXPECT_EQ (start->blocked, "0000000000000000");
    EXPECT_FALSE (marker.exists()) << "a part of the name ran as a command";
}

// The end of a program started is followed: nothing while it runs, then its exit
// status as a shell gives it, also for one a signal ended.
TEST_F (DetachedProcessTest, AProgramsEndIsReportedWithItsExitStatus)
{
    struct Case
    {
        const char* script;
        int status;
    };
    const Case cases[] = {
        { "exit 0", 0 },
        { "exit 3", 3 },
        { "kill -TERM $$", 128 + SIGTERM },
    };
    const auto go = tempHome.home().getChildFile ("go");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        go.deleteFile();
        // It waits for the test's word before it ends.
        const auto script = "while [ ! -e \"$1\" ]; do sleep 0.01; done; " + std::string (c.script);
        auto started = DetachedProcess::startFollowed (
            { "/bin/sh", "-c", script, "sh", go.getFullPathName().toStdString() });
        ASSERT_EQ (started.error, 0);
        EXPECT_EQ (started.ending.status (0), std::nullopt);
        ASSERT_TRUE (go.create().wasOk());
        EXPECT_EQ (started.ending.status ((int) fhtest::stretchedForSanitizer (std::chrono::seconds (10)).count()),
                   c.status);
        EXPECT_EQ (started.ending.status (0), c.status) << "said again";
    }
}

// The desktop's opener is looked up in the PATH's folders, in the order of the
// openers and then of the folders; what is no executable file, and a relative
// folder, are passed over; no browser is ever taken.
TEST_F (DetachedProcessTest, TheDesktopOpenerIsTheFirstOpenerFoundInThePath)
{
    const auto root = tempHome.home().getChildFile ("path");
    const auto program = [&] (const juce::String& relative, bool executable = true) {
        const auto file = root.getChildFile (relative);
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\n"));
        EXPECT_TRUE (file.setExecutePermission (executable));
        return file.getFullPathName().toStdString();
    };
    const auto gio = program ("a/gio");
    const auto xdgOpen = program ("b/xdg-open");
    program ("c/xdg-open", false);
    EXPECT_TRUE (root.getChildFile ("d/xdg-open").createDirectory().wasOk());
    const auto kdeOpen = program ("e/kde-open");
    program ("f/firefox");
    program ("f/x-www-browser");
    const auto folder = [&] (const char* name) { return root.getChildFile (name).getFullPathName().toStdString(); };

    struct Case
    {
        std::string path;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        { folder ("a") + ":" + folder ("b"), { xdgOpen, "/t" } },
        { folder ("a"), { gio, "open", "/t" } },
        { folder ("c") + ":" + folder ("d") + ":" + folder ("e"), { kdeOpen, "/t" } },
        { "path/b::.:" + folder ("f"), {} },
        { "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DetachedProcess::desktopOpener ("/t", c.path.c_str()), c.command) << c.path;
}

// Without an opener in the PATH nothing starts, and that is said.
TEST_F (DetachedProcessTest, WithoutADesktopOpenerNothingStarts)
{
    const auto empty = tempHome.home().getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory().wasOk());
    const std::string previous = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    ::setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);
    auto started = DetachedProcess::openWithDesktop (tempHome.home().getFullPathName());
    ::setenv ("PATH", previous.c_str(), 1);
    EXPECT_EQ (started.error, ENOENT);
    EXPECT_TRUE (started.program.empty());
    auto ending = std::move (started.ending);
    EXPECT_EQ (ending.status (0), -1);
}

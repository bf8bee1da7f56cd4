// Programs started for the user: as from a shell (default signal dispositions,
// nothing blocked), in a session of their own, nobody's child here, and their
// arguments whole. The test program itself ignores SIGPIPE and SIGXFSZ (its main
// does, as the program's does), which a plain fork and exec would hand on.
#include "platform/DetachedProcess.h"

#include "support/FakeDesktopOpener.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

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
// holds its lock, or a socket) does not reach the program started.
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
    const auto script = "{ [ -e /proc/$$/fd/" + std::to_string (fd)
        + " ] && echo inherited || echo closed; } > \"$1.part\" && mv \"$1.part\" \"$1\"";
    const auto started = DetachedProcess::start (
        { "/bin/sh", "-c", script, "sh", out.getFullPathName().toStdString() });
    ::close (fd);
    ASSERT_EQ (started, 0);
    EXPECT_EQ (linesOnceWritten (out), juce::StringArray { "closed" });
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

    ASSERT_EQ (DetachedProcess::openWithDesktop (target), 0);
    const auto start = opener.waitForStart();
    ASSERT_TRUE (start.has_value());
    EXPECT_EQ (start->arguments, juce::StringArray (target)) << start->arguments.joinIntoString ("\n");
    EXPECT_EQ (start->ignored, "0000000000000000");
    EXPECT_EQ (start->blocked, "0000000000000000");
    EXPECT_FALSE (marker.exists()) << "a part of the name ran as a command";
}

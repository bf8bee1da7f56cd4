// A test program ended by another process's signal says which process sent it, and
// still ends by that signal; a signal something else already handles is left to it.
#include "support/FatalSignalSenders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Ending
{
    std::string stderrText;
    int status = 0;
};

[[noreturn]] void exitWith7 (int)
{
    ::_exit (7);
}

// A child whose stderr is a pipe here: every logged signal back at its default,
// then `prepare` and the logging installed; it says "ready" and waits for `signal`,
// which this process sends.
Ending childEndedBy (int signal, void (*prepare)())
{
    int fds[2];
    if (::pipe (fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2 (fds[1], STDERR_FILENO);
        ::close (fds[0]);
        for (int s : { SIGHUP, SIGTERM, SIGUSR1, SIGUSR2 })
            ::signal (s, SIG_DFL);
        prepare();
        fhtest::logFatalSignalSenders();
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, "ready\n", 6);
        for (;;)
            ::pause();
    }
    ::close (fds[1]);
    Ending ending;
    char buffer[512];
    ssize_t got = 0;
    while (ending.stderrText.find ("ready\n") == std::string::npos
           && (got = ::read (fds[0], buffer, sizeof buffer)) > 0)
        ending.stderrText.append (buffer, static_cast<std::size_t> (got));
    ::kill (child, signal);
    while ((got = ::read (fds[0], buffer, sizeof buffer)) > 0)
        ending.stderrText.append (buffer, static_cast<std::size_t> (got));
    ::close (fds[0]);
    ::waitpid (child, &ending.status, 0);
    return ending;
}

std::string commandOfThisProcess()
{
    char name[64] = {};
    if (FILE* comm = std::fopen ("/proc/self/comm", "r"))
    {
        if (std::fgets (name, sizeof name, comm) == nullptr)
            name[0] = '\0';
        std::fclose (comm);
    }
    std::string text (name);
    while (! text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}
}   // namespace

TEST (FatalSignalSenders, NameTheSenderAndEndTheProgramByTheSignal)
{
    const std::pair<int, const char*> cases[] = { { SIGUSR1, "SIGUSR1" },
                                                  { SIGTERM, "SIGTERM" },
                                                  { SIGHUP, "SIGHUP" } };
    for (const auto& [signal, name] : cases)
    {
        SCOPED_TRACE (name);
        const auto ending = childEndedBy (signal, [] {});
        ASSERT_TRUE (WIFSIGNALED (ending.status)) << ending.status;
        EXPECT_EQ (WTERMSIG (ending.status), signal);
        const std::string expected = "test program: ended by signal " + std::to_string (signal) + " (" + name
            + ") from process " + std::to_string (::getpid()) + " (" + commandOfThisProcess() + "), code 0 (kill)\n";
        EXPECT_EQ (ending.stderrText, "ready\n" + expected);
    }
}

TEST (FatalSignalSenders, LeaveASignalThatIsHandledAlreadyToItsHandler)
{
    const auto ending = childEndedBy (SIGUSR2, [] { ::signal (SIGUSR2, exitWith7); });
    ASSERT_TRUE (WIFEXITED (ending.status)) << ending.status;
    EXPECT_EQ (WEXITSTATUS (ending.status), 7);
    EXPECT_EQ (ending.stderrText, "ready\n");
}

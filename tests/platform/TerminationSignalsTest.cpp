// The termination signals: the first one only makes the pipe readable and is
// remembered; a second one ends the process at once with 128 + its number. Each
// case runs in a forked child, since the second signal ends the process.
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct SignalPair
{
    const char* name;
    int first;
    int second;
};

// The child's checks, as its exit status: 0 when the first signal reached the
// pipe and the second one did not end it, else the number of the failed step.
int firstThenSecond (const SignalPair& pair)
{
    const int fd = TerminationSignals::install();
    if (fd < 0 || TerminationSignals::install() != fd)
        return 1;
    pollfd waiting { fd, POLLIN, 0 };
    if (::poll (&waiting, 1, 0) != 0 || TerminationSignals::takeSignal() != 0)
        return 2;
    ::raise (pair.first);
    if (::poll (&waiting, 1, 5000) != 1 || TerminationSignals::takeSignal() != pair.first)
        return 3;
    if (::poll (&waiting, 1, 0) != 0)   // taken: nothing more to read
        return 4;
    ::raise (pair.second);
    return 5;   // still running after the second signal
}

class TerminationSignalsTest : public ::testing::TestWithParam<SignalPair>
{
};
}   // namespace

TEST_P (TerminationSignalsTest, TheFirstSignalReachesThePipeAndASecondEndsTheProcessAtOnce)
{
    const auto pair = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        ::_exit (firstThenSecond (pair));

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 128 + pair.second);
}

INSTANTIATE_TEST_SUITE_P (Pairs, TerminationSignalsTest,
                          ::testing::Values (SignalPair { "TermThenTerm", SIGTERM, SIGTERM },
                                             SignalPair { "InterruptThenTerm", SIGINT, SIGTERM },
                                             SignalPair { "HangUpThenInterrupt", SIGHUP, SIGINT }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TerminationSignalsUninstall, GivesTheSignalsTheirDefaultActionBack)
{
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        TerminationSignals::install();
        TerminationSignals::uninstall();
        ::raise (SIGTERM);
        ::_exit (0);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFSIGNALED (status));
    EXPECT_EQ (WTERMSIG (status), SIGTERM);
}

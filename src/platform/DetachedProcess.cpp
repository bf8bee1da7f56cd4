#include "platform/DetachedProcess.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace DetachedProcess
{
void resetSignalsInChild() noexcept
{
    struct sigaction defaults
    {
    };
    defaults.sa_handler = SIG_DFL;
    sigemptyset (&defaults.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction (signal, &defaults, nullptr);   // SIGKILL, SIGSTOP and unused numbers refuse: nothing to do
    sigset_t none;
    sigemptyset (&none);
    ::sigprocmask (SIG_SETMASK, &none, nullptr);
}

namespace
{
    // The child's report to the parent: the errno of a failed fork or exec.
    void reportAndExit (int fd, int error) noexcept
    {
        [[maybe_unused]] const auto written = ::write (fd, &error, sizeof (error));
        ::_exit (127);
    }
}   // namespace

int start (const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return EINVAL;

    // Everything the children use is made here: between fork and exec a child of a
    // process with threads may only make async-signal-safe calls.
    std::vector<std::string> own (arguments);
    std::vector<char*> argv;
    for (auto& a : own)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    // Where the kernel cannot mark a range close-on-exec, each descriptor in turn.
    rlimit files {};
    const int maxFd = ::getrlimit (RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
        ? static_cast<int> (files.rlim_cur)
        : 65536;

    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return errno;

    // The first child starts the session and the program's process, and ends at
    // once: the program is nobody's child here, and this process waits only for
    // the first child's end.
    const pid_t first = ::fork();
    if (first == 0)
    {
        ::close (report[0]);
        ::setsid();
        const pid_t program = ::_Fork();   // runs no fork handlers: async-signal-safe
        if (program == 0)
        {
            // Nothing of this program's is handed on but the standard streams: not
            // the log file with its lock, nor a socket of the engine's.
            if (::close_range (3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
                for (int fd = 3; fd < maxFd; ++fd)
                    ::fcntl (fd, F_SETFD, FD_CLOEXEC);
            resetSignalsInChild();
            ::execve (argv[0], argv.data(), environ);
            reportAndExit (report[1], errno);
        }
        if (program < 0)
            reportAndExit (report[1], errno);
        ::_exit (0);
    }
    const int forkError = first < 0 ? errno : 0;
    ::close (report[1]);
    if (forkError != 0)
    {
        ::close (report[0]);
        return forkError;
    }
    while (::waitpid (first, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    // The write end closes when the program has been executed (close-on-exec) or
    // the children have ended: nothing to read means it started.
    int error = 0;
    ssize_t got;
    while ((got = ::read (report[0], &error, sizeof (error))) < 0 && errno == EINTR)
    {
    }
    ::close (report[0]);
    return got == static_cast<ssize_t> (sizeof (error)) ? error : 0;
}

int openWithDesktop (const juce::String& target)
{
    // The openers in turn until one succeeds. The target is the shell's "$1", which
    // it passes on whole and never parses.
    static constexpr const char* script
        = "xdg-open \"$1\" || /etc/alternatives/x-www-browser \"$1\" || firefox \"$1\" || mozilla \"$1\" "
          "|| google-chrome \"$1\" || chromium-browser \"$1\" || opera \"$1\" || konqueror \"$1\"";
    return start ({ "/bin/sh", "-c", script, "sh", target.toStdString() });
}
}   // namespace DetachedProcess

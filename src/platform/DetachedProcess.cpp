#include "platform/DetachedProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

//==============================================================================
Ending::Ending (Ending&& other) noexcept : fd (std::exchange (other.fd, -1)), known (other.known)
{
}

Ending& Ending::operator= (Ending&& other) noexcept
{
    if (this != &other)
    {
        if (fd >= 0)
            ::close (fd);
        fd = std::exchange (other.fd, -1);
        known = other.known;
    }
    return *this;
}

Ending::~Ending()
{
    if (fd >= 0)
        ::close (fd);
}

std::optional<int> Ending::status (int waitMs)
{
    if (known.has_value())
        return known;
    if (fd < 0)
        return -1;

    pollfd ready { fd, POLLIN, 0 };
    int n;
    while ((n = ::poll (&ready, 1, waitMs)) < 0 && errno == EINTR)
    {
    }
    if (n == 0)
        return std::nullopt;

    // The watcher writes the program's exit status as a line of text once it has
    // ended; nothing to read (the watcher gone without a word) leaves it unknown.
    char text[16] {};
    std::size_t got = 0;
    while (got < sizeof (text) - 1 && std::memchr (text, '\n', got) == nullptr)
    {
        const auto r = ::read (fd, text + got, sizeof (text) - 1 - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t> (r);
    }
    ::close (fd);
    fd = -1;
    char* end = nullptr;
    const long value = std::strtol (text, &end, 10);
    known = end != text && *end == '\n' && value >= 0 && value <= 255 ? static_cast<int> (value) : -1;
    return known;
}

//==============================================================================
namespace
{
    // The child's report to the parent: the errno of a failed fork or exec.
    void reportAndExit (int fd, int error) noexcept
    {
        [[maybe_unused]] const auto written = ::write (fd, &error, sizeof (error));
        ::_exit (127);
    }

    // Marks the descriptors from `first` on close-on-exec; where the kernel cannot
    // do a range, each in turn up to maxFd.
    void closeOnExecFrom (int first, int maxFd) noexcept
    {
        if (::close_range (static_cast<unsigned> (first), ~0U, CLOSE_RANGE_CLOEXEC) == 0)
            return;
        for (int fd = first; fd < maxFd; ++fd)
            ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }

    // The watcher: a shell, the program's parent, that waits for it and writes its
    // exit status on descriptor 3, which the program itself never gets. A small
    // program of its own rather than a copy of this one, which would hold this
    // process's memory (and make it copy every page it writes) while the program runs.
    constexpr const char* watcherScript = "\"$@\" 3>&-; echo $? >&3";
    constexpr int watcherReportFd = 3;
}   // namespace

Started startFollowed (const std::vector<std::string>& arguments)
{
    Started started;
    if (arguments.empty())
    {
        started.error = EINVAL;
        return started;
    }
    started.program = arguments[0];
    // The watcher reports a program that cannot be executed only by its status: what
    // cannot be is said here.
    struct stat info
    {
    };
    if (::stat (arguments[0].c_str(), &info) != 0 || ::access (arguments[0].c_str(), X_OK) != 0)
    {
        started.error = errno;
        return started;
    }
    if (! S_ISREG (info.st_mode))
    {
        started.error = EACCES;
        return started;
    }

    // Everything the children use is made here: between fork and exec a child of a
    // process with threads may only make async-signal-safe calls. The program's
    // arguments reach it as the shell's "$@", whole, never parsed.
    std::vector<std::string> own { "/bin/sh", "-c", watcherScript, "sh" };
    own.insert (own.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : own)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    rlimit files {};
    const int maxFd = ::getrlimit (RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
        ? static_cast<int> (files.rlim_cur)
        : 65536;

    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
    {
        started.error = errno;
        return started;
    }
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
    {
        started.error = errno;
        ::close (report[0]);
        ::close (report[1]);
        return started;
    }

    // The first child starts the session and the watcher, and ends at once: this
    // process waits only for its end, and neither the watcher nor the program is
    // its child.
    const pid_t first = ::fork();
    if (first == 0)
    {
        ::close (report[0]);
        ::close (ends[0]);
        ::setsid();
        const pid_t watcher = ::_Fork();   // runs no fork handlers: async-signal-safe
        if (watcher < 0)
            reportAndExit (report[1], errno);
        if (watcher > 0)
            ::_exit (0);

        // Nothing of this program's is handed on but the standard streams and the
        // watcher's report: not the log file with its lock, nor a socket of the engine's.
        resetSignalsInChild();
        int reportFd = report[1];
        if (reportFd <= watcherReportFd)
            reportFd = ::fcntl (report[1], F_DUPFD_CLOEXEC, watcherReportFd + 1);
        if (reportFd < 0)
            reportAndExit (report[1], errno);
        if (ends[1] != watcherReportFd && ::dup2 (ends[1], watcherReportFd) < 0)
            reportAndExit (reportFd, errno);
        if (ends[1] == watcherReportFd)
            ::fcntl (watcherReportFd, F_SETFD, 0);
        else if (ends[1] < watcherReportFd)
            ::close (ends[1]);
        closeOnExecFrom (watcherReportFd + 1, maxFd);
        ::execve (argv[0], argv.data(), environ);
        reportAndExit (reportFd, errno);
    }
    const int forkError = first < 0 ? errno : 0;
    ::close (report[1]);
    ::close (ends[1]);
    if (forkError != 0)
    {
        ::close (report[0]);
        ::close (ends[0]);
        started.error = forkError;
        return started;
    }
    while (::waitpid (first, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    // The write end closes when the watcher has been executed (close-on-exec) or
    // the children have ended: nothing to read means it started.
    int error = 0;
    ssize_t got;
    while ((got = ::read (report[0], &error, sizeof (error))) < 0 && errno == EINTR)
    {
    }
    ::close (report[0]);
    started.error = got == static_cast<ssize_t> (sizeof (error)) ? error : 0;
    if (started.error != 0)
        ::close (ends[0]);
    else
        started.ending = Ending (ends[0]);
    return started;
}

int start (const std::vector<std::string>& arguments)
{
    return startFollowed (arguments).error;
}

//==============================================================================
std::vector<std::string> desktopOpener (const std::string& target, const char* path)
{
    // The openers of the desktops, in turn (no web browser: the opener picks the user's).
    static const std::vector<std::vector<std::string>> openers {
        { "xdg-open" }, { "gio", "open" }, { "kde-open5" }, { "kde-open" }, { "exo-open" },
    };
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";

    for (const auto& opener : openers)
    {
        for (std::size_t from = 0; from <= folders.size();)
        {
            const auto to = std::min (folders.find (':', from), folders.size());
            const auto folder = folders.substr (from, to - from);
            from = to + 1;
            if (folder.empty() || folder[0] != '/')
                continue;   // the current folder is no place to take a program from
            const auto program = folder + "/" + opener[0];
            struct stat info
            {
            };
            if (::stat (program.c_str(), &info) != 0 || ! S_ISREG (info.st_mode)
                || ::access (program.c_str(), X_OK) != 0)
                continue;
            auto command = opener;
            command[0] = program;
            command.push_back (target);
            return command;
        }
    }
    return {};
}

Started openWithDesktop (const juce::String& target)
{
    const auto command = desktopOpener (target.toStdString(), std::getenv ("PATH"));
    if (command.empty())
    {
        Started none;
        none.error = ENOENT;
        return none;
    }
    return startFollowed (command);
}
}   // namespace DetachedProcess

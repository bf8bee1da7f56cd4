/*
 * Installs one handler for a table of signals and, when one arrives, builds a line of text in a
 * buffer on the stack and hands it to stderr in a single write. The table serves both halves: the
 * installer takes from it which signals to cover, the handler which name to print. The handler
 * then puts the default action back and raises the signal again, so the parent process still sees
 * a death by that signal. It changes no data shared with other code except errno, which it saves
 * and restores.
 */
#include "support/FatalSignalSenders.h"

#include <cerrno>
#include <csignal>
#include <cstddef>

#include <fcntl.h>
#include <unistd.h>

namespace fhtest
{
namespace
{
    struct Named
    {
        int signal;
        const char* name;
    };

    constexpr Named logged[] = {
        { SIGHUP, "SIGHUP" },   { SIGINT, "SIGINT" },   { SIGQUIT, "SIGQUIT" }, { SIGTERM, "SIGTERM" },
        { SIGUSR1, "SIGUSR1" }, { SIGUSR2, "SIGUSR2" }, { SIGALRM, "SIGALRM" }, { SIGVTALRM, "SIGVTALRM" },
        { SIGPROF, "SIGPROF" }, { SIGIO, "SIGIO" },     { SIGPWR, "SIGPWR" },   { SIGSTKFLT, "SIGSTKFLT" },
    };

    // Async-signal-safe text building: a fixed buffer and write(2) only.
    struct Line
    {
        char text[256];
        std::size_t length = 0;

        // Text past the end of the buffer is cut off without notice; no NUL is stored, so length
        // alone marks the end.
        void add (const char* s)
        {
            while (*s != '\0' && length < sizeof (text))
                text[length++] = *s++;
        }

        void add (long value)
        {
            char digits[24];
            int n = 0;
            const bool negative = value < 0;
            // Negating as unsigned keeps the lowest long from overflowing.
            unsigned long rest = negative ? 0ul - static_cast<unsigned long> (value)
                                          : static_cast<unsigned long> (value);
            // Digits come out last first, so 507 is stored as 7, 0, 5 and copied backwards below;
            // testing after the body lets 0 give one digit.
            do
            {
                digits[n++] = static_cast<char> ('0' + rest % 10);
                rest /= 10;
            } while (rest != 0);
            if (negative)
                add ("-");
            while (n > 0 && length < sizeof (text))
                text[length++] = digits[--n];
        }

        // The command name of a process, as /proc/PID/comm holds it (without its newline).
        void addCommandOf (long pid)
        {
            // The longest long takes 20 characters, so the path needs at most 6 + 20 + 5 + 1 = 32
            // bytes.
            char path[48] = "/proc/";
            std::size_t at = 6;
            Line number;
            number.add (pid);
            for (std::size_t i = 0; i < number.length; ++i)
                path[at++] = number.text[i];
            for (const char* s = "/comm"; *s != '\0'; ++s)
                path[at++] = *s;
            path[at] = '\0';

            char name[32];
            ssize_t got = -1;
            const int fd = ::open (path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
            {
                got = ::read (fd, name, sizeof (name) - 1);
                ::close (fd);
            }
            // got is still -1 where the file could not be opened, as when the sender has already
            // ended.
            if (got <= 0)
            {
                add ("gone");
                return;
            }
            while (got > 0 && name[got - 1] == '\n')
                --got;
            name[got] = '\0';
            add (name);
        }
    };

    void onFatalSignal (int signal, siginfo_t* info, void*)
    {
        const int savedErrno = errno;
        Line line;
        line.add ("test program: ended by signal ");
        line.add (static_cast<long> (signal));
        for (const auto& named : logged)
            if (named.signal == signal)
            {
                line.add (" (");
                line.add (named.name);
                line.add (")");
            }
        line.add (" from process ");
        line.add (static_cast<long> (info->si_pid));
        line.add (" (");
        line.addCommandOf (info->si_pid);
        line.add ("), code ");
        line.add (static_cast<long> (info->si_code));
        line.add (info->si_code == SI_USER ? " (kill)" : info->si_code == SI_TKILL ? " (tgkill)" : "");
        line.add ("\n");
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, line.text, line.length);

        // The signal's own end: its default action, taken as the handler returns (the
        // signal stays blocked until then).
        struct sigaction defaults
        {
        };
        defaults.sa_handler = SIG_DFL;
        sigemptyset (&defaults.sa_mask);
        ::sigaction (signal, &defaults, nullptr);
        ::raise (signal);
        errno = savedErrno;
    }
}   // namespace

void logFatalSignalSenders()
{
    for (const auto& named : logged)
    {
        struct sigaction current
        {
        };
        // A null new action only queries. An ignored signal, such as SIGHUP under nohup, stays
        // ignored, and a second call skips the handlers set by the first, since they carry
        // SA_SIGINFO.
        if (::sigaction (named.signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0
            || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action
        {
        };
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset (&action.sa_mask);
        ::sigaction (named.signal, &action, nullptr);
    }
}
}   // namespace fhtest

/*
 * Carries a termination signal out of the handler into ordinary code through a non-blocking pipe.
 * The handler records the number in an atomic and writes a byte to wake whoever watches the read
 * end; takeSignal then drains the pipe and answers from the atomic.
 */
#include "platform/TerminationSignals.h"

#include <array>
#include <cerrno>
#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace TerminationSignals
{
namespace
{
    constexpr std::array<int, 3> kSignals { SIGTERM, SIGINT, SIGHUP };

    std::atomic<int> readEnd { -1 };
    std::atomic<int> writeEnd { -1 };
    std::atomic<int> firstSignal { 0 };

    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

    void onSignal (int signal)
    {
        int none = 0;
        // Only the first signal finds 0 here. A second one, say SIGTERM, exits with 128 + 15 =
        // 143.
        if (! firstSignal.compare_exchange_strong (none, signal))
            ::_exit (128 + signal);

        // The write may change errno, which the interrupted code may be about to read.
        const int savedErrno = errno;
        const auto byte = static_cast<unsigned char> (signal);
        [[maybe_unused]] const auto written = ::write (writeEnd.load(), &byte, 1);
        errno = savedErrno;
    }
}   // namespace

int install()
{
    if (readEnd.load() >= 0)
        return readEnd.load();

    int fds[2];
    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    // Stored before the handlers go in, so that the first signal finds a pipe to write to.
    readEnd = fds[0];
    writeEnd = fds[1];

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset (&action.sa_mask, signal);   // one handler at a time
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction (signal, &action, nullptr);
    return readEnd.load();
}

int takeSignal()
{
    const int fd = readEnd.load();
    if (fd >= 0)
    {
        unsigned char bytes[16];
        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }
    }
    return firstSignal.load();
}

void uninstall()
{
    // Handlers go before the pipe closes, so a later signal cannot write to a closed descriptor.
    for (const int signal : kSignals)
        std::signal (signal, SIG_DFL);
    for (auto* end : { &readEnd, &writeEnd })
        if (const int fd = end->exchange (-1); fd >= 0)
            ::close (fd);
    firstSignal = 0;
}
}   // namespace TerminationSignals

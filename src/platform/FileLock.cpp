/*
 * Takes an exclusive flock by trying again at short intervals. take() gets a checked descriptor
 * from open(), tries the lock without blocking until it succeeds, fails or runs out of time, and
 * stores the descriptor only on success. Every other way out closes it, so a stored descriptor
 * means a held lock, which is what isHeld() reads and release() ends.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
juce::String errorText (int error)
{
    return juce::String (std::strerror (error));
}
}   // namespace

FileLock::FileLock (juce::File lockFile) : file (std::move (lockFile))
{
}

FileLock::~FileLock()
{
    release();
}

int FileLock::open()
{
    if (file == juce::File())
    {
        lastProblem = "no lock file";
        return -1;
    }

    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
    {
        lastProblem = "its folder cannot be created: " + made.getErrorMessage();
        return -1;
    }

    // Read access is enough for flock. O_NONBLOCK: a FIFO in its place must not
    // hang the open; O_NOFOLLOW: a link is not followed to someone else's file.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                           S_IRUSR | S_IWUSR);
    if (fd < 0)
    {
        lastProblem = errorText (errno);
        return -1;
    }

    // The descriptor is examined rather than the path, so the checks apply to the very file that
    // will be locked, even if the name changes hands meanwhile.
    struct stat info = {};
    if (::fstat (fd, &info) != 0)
        lastProblem = errorText (errno);
    else if (! S_ISREG (info.st_mode))
        lastProblem = "not a regular file";
    else if (info.st_uid != ::geteuid())
        lastProblem = "it belongs to another user (id " + juce::String ((juce::int64) info.st_uid) + ")";
    else
        return fd;

    ::close (fd);
    return -1;
}

FileLock::Outcome FileLock::take (int waitMs, const std::function<bool()>& stopWaiting)
{
    if (isHeld())
        return Outcome::taken;

    const int fd = open();
    if (fd < 0)
        return Outcome::unusable;

    // A negative wait counts as 0: the deadline has then passed after the first try.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, waitMs));

    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = fd;
            return Outcome::taken;
        }

        // Copied at once, since the calls that follow may change errno.
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
        {
            lastProblem = "it cannot be locked: " + errorText (error);
            ::close (fd);
            return Outcome::unusable;
        }

        const auto now = std::chrono::steady_clock::now();
        if (error == EWOULDBLOCK && (now >= deadline || (stopWaiting && stopWaiting())))
        {
            ::close (fd);
            return Outcome::busy;
        }

        // Sleeps 10 ms at most, less near the deadline: with 4 ms left it sleeps no more than 4.
        std::this_thread::sleep_for (juce::jmin (std::chrono::duration_cast<std::chrono::milliseconds> (deadline - now),
                                                 std::chrono::milliseconds (10)));
    }
}

void FileLock::release()
{
    if (! isHeld())
        return;

    ::flock (descriptor, LOCK_UN);
    ::close (descriptor);
    // Makes a second release(), such as the destructor's, do nothing rather than close a number
    // since given to another file.
    descriptor = -1;
}

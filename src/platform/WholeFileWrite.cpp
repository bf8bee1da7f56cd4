#include "platform/WholeFileWrite.h"

#include "platform/DescriptorWrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
juce::String failedStep (const char* step, int error)
{
    return juce::String (step) + " failed (" + juce::String (std::strerror (error)) + ")";
}

// An exclusive flock, waited for: only a remover of leftovers that looks at the
// file for a moment could hold it. A file system without flock leaves it unlocked.
void lockNewFile (int fd)
{
    while (::flock (fd, LOCK_EX) != 0 && errno == EINTR)
    {
    }
}
}   // namespace

bool WholeFileWrite::create (const juce::File& file, const void* data, std::size_t size, juce::String& problem,
                             int* heldLock)
{
    if (heldLock != nullptr)
        *heldLock = -1;
    const auto path = file.getFullPathName();
    if (path.isEmpty())
    {
        problem = "no file";
        return false;
    }

    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        problem = failedStep ("making the file", errno);
        return false;
    }

    juce::String why;
    int lock = -1;
    if (heldLock != nullptr)
    {
        lockNewFile (fd);
        lock = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);   // the same open file: it holds the lock after the close
        if (lock < 0)
            why = failedStep ("keeping the file locked", errno);
    }

    // The writing descriptor is closed, its result checked, before the file counts as written.
    int error = 0;
    if (why.isEmpty() && (error = DescriptorWrite::all (fd, data, size)) != 0)
        why = failedStep ("writing", error);
    else if (why.isEmpty() && (error = DescriptorWrite::sync (fd)) != 0)
        why = failedStep ("syncing", error);
    if (const int closed = DescriptorWrite::close (fd); closed != 0 && why.isEmpty())
        why = failedStep ("closing", closed);

    if (why.isEmpty())
    {
        if (heldLock != nullptr)
            *heldLock = lock;
        return true;
    }
    problem = why;
    ::unlink (path.toRawUTF8());   // under the lock, when there is one
    if (lock >= 0)
        ::close (lock);
    return false;
}

/*
 * Both write functions pass their system call as a lambda to one shared loop, which repeats it
 * until the bytes are gone or an error ends it.
 */
#include "platform/DescriptorWrite.h"

#include <cerrno>

#include <unistd.h>

namespace
{
// Calls writeSome (rest, size) until every byte is taken.
template <typename WriteSome>
int writeEvery (const void* data, std::size_t size, WriteSome&& writeSome) noexcept
{
    const auto* rest = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = writeSome (rest, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No errno goes with a zero count, and trying again could loop forever.
        if (written == 0)
            return EIO;
        // If 4 of 10 bytes were taken, the next call gets the remaining 6.
        rest += written;
        size -= (std::size_t) written;
    }
    return 0;
}
}   // namespace

namespace DescriptorWrite
{
int all (int fd, const void* data, std::size_t size) noexcept
{
    return writeEvery (data, size, [fd] (const char* rest, std::size_t n) { return ::write (fd, rest, n); });
}

int allAt (int fd, const void* data, std::size_t size, std::int64_t offset) noexcept
{
    // offset is captured by reference so that it moves on with rest; otherwise a second part would
    // overwrite the first.
    return writeEvery (data, size, [fd, &offset] (const char* rest, std::size_t n) {
        const auto written = ::pwrite (fd, rest, n, (off_t) offset);
        if (written > 0)
            offset += written;
        return written;
    });
}

int sync (int fd) noexcept
{
    while (::fsync (fd) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

int close (int fd) noexcept
{
    return ::close (fd) != 0 && errno != EINTR ? errno : 0;
}
}   // namespace DescriptorWrite

#include "platform/DescriptorWrite.h"

#include <cerrno>

#include <unistd.h>

namespace DescriptorWrite
{
int all (int fd, const void* data, std::size_t size) noexcept
{
    const auto* rest = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, rest, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        rest += written;
        size -= (std::size_t) written;
    }
    return 0;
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

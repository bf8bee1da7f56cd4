#include "PortReservation.h"

#include "EmuLog.h"
#include "PortLockFile.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fhemu
{
namespace
{
    constexpr int maxLookups = 256;   // free ports looked at for one reservation
    constexpr int bindAttempts = 8;

    // The user's lock file (PortLockFile) and its path, opened once and never
    // closed: closing any descriptor of it would let go of every lock this process
    // holds on it. The descriptor is -1 when the file cannot be had. Found in the
    // shared temporary folder itself, not TMPDIR's, which may differ between the
    // processes whose emulators run side by side (each test has its own).
    struct LockFile
    {
        std::string path;
        int descriptor = openPortLockFileOrSayWhy (std::getenv ("XDG_RUNTIME_DIR"), "/tmp", ::geteuid(), &path);
    };

    const LockFile& theLockFile()
    {
        static const LockFile file;
        return file;
    }

    int lockFile()
    {
        return theLockFile().descriptor;
    }

    const std::string& lockFilePath()
    {
        return theLockFile().path;
    }

    std::atomic<PortLockCall> lockCall { nullptr };
    std::atomic<bool> unusableSaid { false };

    enum class Lock
    {
        taken,
        heldElsewhere,
        unusable   // the file takes no record locks (or refused the call otherwise)
    };

    // A record lock on the port's byte: held by this process until it ends (the
    // system ends the locks of a process that ends however it ends). Taking a lock
    // this process already holds succeeds. A file system without record locks
    // refuses every one (ENOLCK): that is said once, and the caller takes ports as
    // it does where the file cannot be had, without reserving them.
    Lock lockPort (int fd, int port)
    {
        struct flock lock
        {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = port;
        lock.l_len = 1;
        const auto call = lockCall.load();
        while ((call != nullptr ? call (fd, &lock) : ::fcntl (fd, F_SETLK, &lock)) != 0)
        {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EACCES || error == EAGAIN)
                return Lock::heldElsewhere;
            if (! unusableSaid.exchange (true))
                sayPortLockFileUnusable (lockFilePath() + " cannot be locked (" + std::strerror (error) + ")");
            return Lock::unusable;
        }
        return Lock::taken;
    }

    // A loopback socket bound to any free port, without SO_REUSEADDR: while it
    // stays bound the system hands that port to no one else. -1 when none is free.
    int bindAnyPort (int& port)
    {
        const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return -1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);
        if (::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        {
            ::close (s);
            return -1;
        }
        port = ntohs (address.sin_port);
        return s;
    }

    // A free port reserved for this process, 0 when none could be had, -1 when the
    // file takes no locks. Ports that another process holds stay bound here while
    // the search goes on, so that the system offers others.
    int reserveFreePort (int fd)
    {
        std::vector<int> heldElsewhere;
        int reserved = 0;
        for (int i = 0; i < maxLookups && reserved == 0; ++i)
        {
            int port = 0;
            const int probe = bindAnyPort (port);
            if (probe < 0)
                break;
            const auto lock = lockPort (fd, port);
            if (lock == Lock::heldElsewhere)
                heldElsewhere.push_back (probe);
            else
            {
                reserved = lock == Lock::taken ? port : -1;
                ::close (probe);
            }
        }
        for (const int probe : heldElsewhere)
            ::close (probe);
        return reserved;
    }
}   // namespace

bool listenOnReservedPort (int port, const std::function<bool (int port)>& listen)
{
    const int fd = lockFile();
    if (port != 0 || fd < 0)
    {
        if (port != 0 && fd >= 0)
            lockPort (fd, port);
        return listen (port);
    }
    // One search and bind at a time: another thread's search would be handed the
    // port found here, reserved already, until it is bound.
    static std::mutex searching;
    std::lock_guard guard (searching);
    for (int attempt = 0; attempt < bindAttempts; ++attempt)
    {
        const int free = reserveFreePort (fd);
        if (free < 0)
            return listen (0);
        if (free == 0)
        {
            log (LogLevel::error, "no free loopback port that no other process's emulator holds");
            return false;
        }
        if (listen (free))
            return true;
    }
    return false;
}

void replacePortLockCall (PortLockCall call)
{
    lockCall = call;
    unusableSaid = false;
}
}   // namespace fhemu

/*
 * Wraps blocking POSIX sockets: a listener on the loopback address hands out connected streams,
 * each owning its descriptor until it is destroyed. Ending a connection and closing its descriptor
 * are separate steps, so a blocked call can be woken while the descriptor is still valid. The
 * listener's descriptor is an atomic that holds -1 while nothing listens.
 */
#include "TcpSocket.h"

#include "PortReservation.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fhemu
{
TcpStream::TcpStream (int f) : fd (f)
{
    // Turns off Nagle's algorithm, so a small message does not wait for earlier data to be
    // acknowledged.
    int one = 1;
    ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof (one));
}

TcpStream::~TcpStream()
{
    shutdown();
    ::close (fd);
}

bool TcpStream::sendAll (const void* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock (sendLock);
    const auto* p = static_cast<const std::uint8_t*> (data);

    while (length > 0)
    {
        if (! open)
            return false;
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
        // process. send may take only part of the data, hence the loop; after a false return, some
        // bytes may already be out.
        const auto n = ::send (fd, p, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<std::size_t> (n);
    }
    return true;
}

bool TcpStream::receiveExactly (void* data, std::size_t length)
{
    auto* p = static_cast<std::uint8_t*> (data);
    while (length > 0)
    {
        const auto n = ::recv (fd, p, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the peer closed its side. Bytes read before that stay in `data`.
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<std::size_t> (n);
    }
    return true;
}

void TcpStream::shutdown()
{
    // Only the first call reaches the socket. The descriptor stays open until the destructor, so
    // its number cannot be reused under a blocked reader.
    if (open.exchange (false))
        ::shutdown (fd, SHUT_RDWR);
}

TcpListener::~TcpListener()
{
    close();
}

bool TcpListener::listen (int port)
{
    close();
    return listenOnReservedPort (port, [this] (int p) { return listenAt (p); });
}

bool TcpListener::listenAt (int port)
{
    const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;

    // Lets bind succeed while old connections on the port linger in TIME_WAIT.
    int one = 1;
    ::setsockopt (s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof (one));

    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons (static_cast<std::uint16_t> (port));
    addr.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

    if (::bind (s, reinterpret_cast<sockaddr*> (&addr), sizeof (addr)) != 0 || ::listen (s, 8) != 0)
    {
        ::close (s);
        return false;
    }

    // For port 0 the system chooses the port, so the real number is read back.
    socklen_t len = sizeof (addr);
    ::getsockname (s, reinterpret_cast<sockaddr*> (&addr), &len);
    boundPort = ntohs (addr.sin_port);
    fd = s;
    return true;
}

std::unique_ptr<TcpStream> TcpListener::accept (int timeoutMs)
{
    const int s = fd.load();
    if (s < 0)
        return nullptr;

    pollfd p { s, POLLIN, 0 };
    // A time-out, a failed or interrupted poll and a hang-up without a connection all give null.
    if (::poll (&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0)
        return nullptr;

    const int c = ::accept4 (s, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0)
        return nullptr;
    return std::make_unique<TcpStream> (c);
}

// Leaves fd set, so close() must still follow to release the socket.
void TcpListener::wake()
{
    // A shut-down listening socket polls as hung up at once: accept() returns null.
    if (const int s = fd.load(); s >= 0)
        ::shutdown (s, SHUT_RDWR);
}

void TcpListener::close()
{
    // The exchange lets one caller close the socket; a repeated call, such as the destructor's,
    // finds -1 and does nothing.
    const int s = fd.exchange (-1);
    if (s >= 0)
    {
        ::shutdown (s, SHUT_RDWR);
        ::close (s);
    }
}
}   // namespace fhemu

#include "support/HeldPort.h"

#include "PortReservation.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fhtest
{
HeldPort::HeldPort()
{
    // Bound without SO_REUSEADDR and never listening: no listener, whatever its
    // options, can bind the port, and a connection attempt meets no listener.
    // Of the ports no other process's emulator holds (PortReservation.h): a port
    // another test's client tries would refuse it, and its restarted engine could
    // not bind it.
    sockaddr_in address {};
    fhemu::listenOnReservedPort (0, [&] (int free) {
        const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = htons (static_cast<std::uint16_t> (free));
        socklen_t length = sizeof (address);
        if (::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        {
            ::close (s);
            return false;
        }
        descriptor = s;
        return true;
    });
    if (descriptor < 0)
        return;
    port = ntohs (address.sin_port);
}

HeldPort::~HeldPort()
{
    if (descriptor >= 0)
        ::close (descriptor);
}
}   // namespace fhtest

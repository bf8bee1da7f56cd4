#include "support/HeldPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fhtest
{
HeldPort::HeldPort()
{
    // Bound without SO_REUSEADDR and never listening: no listener, whatever its
    // options, can bind the port, and a connection attempt meets no listener.
    descriptor = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    if (::bind (descriptor, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::getsockname (descriptor, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (descriptor);
        descriptor = -1;
        return;
    }
    port = ntohs (address.sin_port);
}

HeldPort::~HeldPort()
{
    if (descriptor >= 0)
        ::close (descriptor);
}
}   // namespace fhtest

// Takes a loopback port as the emulator does when asked for any free port, in a
// network of its own whose free ports are only those given, and prints the port
// it took ("none" when it could take none). Ports of the user's reservation
// are shared with the processes outside; the sockets are not.
//     emulator_port_taker <first port> <last port>
// Exits with 3 when it may not have a network of its own or cannot set it up
// (not root, or /proc/sys read-only as in many containers).
#include "TcpSocket.h"

#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool loopbackUp()
{
    const int s = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    ifreq request {};
    std::snprintf (request.ifr_name, sizeof (request.ifr_name), "lo");
    bool up = ::ioctl (s, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short> (request.ifr_flags | IFF_UP);
    up = up && ::ioctl (s, SIOCSIFFLAGS, &request) == 0;
    ::close (s);
    return up;
}
}   // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: emulator_port_taker <first port> <last port>" << std::endl;
        return 2;
    }
    if (::unshare (CLONE_NEWNET) != 0)
    {
        std::cerr << "no network of its own" << std::endl;
        return 3;
    }
    std::ofstream range ("/proc/sys/net/ipv4/ip_local_port_range");
    range << argv[1] << ' ' << argv[2] << std::endl;
    if (! loopbackUp() || ! range.good())
    {
        // A container may give a network of its own but keep /proc/sys read-only.
        std::cerr << "cannot set up its network" << std::endl;
        return 3;
    }
    fhemu::TcpListener listener;
    if (listener.listen (0))
        std::cout << listener.port() << std::endl;
    else
        std::cout << "none" << std::endl;
    return 0;
}

// A port that an emulator of this process listened on is never taken by another
// process's emulator while this process lives: a client here may still try it,
// and it would open that emulator's device. The other process below has a network
// of its own whose only free port is the one looked at, so the system would hand
// it exactly that port.
#include "support/TestEnvironment.h"

#include "AsyncDataServer.h"
#include "EmulatorSession.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// What another process's emulator takes when `port` is the only free one ("none":
// nothing); empty when that process could not run. mayRun is false where this
// system gives no process a network of its own that it can set up.
juce::String takenElsewhere (int port, bool& mayRun)
{
    juce::ChildProcess other;
    const auto number = juce::String (port);
    if (! other.start (
            juce::StringArray { fhtest::helperProgram ("emulator_port_taker").getFullPathName(), number, number },
            juce::ChildProcess::wantStdOut))
        return {};
    const auto out = other.readAllProcessOutput().trim();
    other.waitForProcessToFinish (10000);
    mayRun = other.getExitCode() != 3;
    return out;
}

// A loopback port bound plainly (no emulator) and let go again.
int plainPort()
{
    const int s = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    const bool bound = s >= 0 && ::bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
        && ::getsockname (s, reinterpret_cast<sockaddr*> (&address), &length) == 0;
    if (s >= 0)
        ::close (s);
    return bound ? ntohs (address.sin_port) : 0;
}
}   // namespace

TEST (PortReservation, APortAnEmulatorHereUsedIsNotTakenByAnotherProcess)
{
    struct Case
    {
        const char* what;
        std::function<int()> usePort;   // listens, lets go and says on which port
        bool reserved;
    };
    const Case cases[] = {
        { "message channel",
          [] {
              fhemu::EmulatorSession::Settings settings;
              settings.messagePort = 0;
              fhemu::EmulatorSession engine (settings);
              return engine.start() ? engine.getMessagePort() : 0;
          },
          true },
        { "data channel",
          [] {
              fhemu::AsyncDataServer server (0);
              return server.isListening() ? server.port() : 0;
          },
          true },
        { "a socket of no emulator", plainPort, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int port = c.usePort();
        ASSERT_GT (port, 0);
        bool mayRun = true;
        const auto taken = takenElsewhere (port, mayRun);
        if (! mayRun)
            GTEST_SKIP() << "a process may not have a network of its own here (not root, or /proc/sys read-only)";
        EXPECT_EQ (taken, c.reserved ? juce::String ("none") : juce::String (port));
    }
}

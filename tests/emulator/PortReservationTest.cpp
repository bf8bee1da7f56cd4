// A port that an emulator of this process listened on is never taken by another
// process's emulator while this process lives: a client here may still try it,
// and it would open that emulator's device. The other process below has a network
// of its own whose only free port is the one looked at, so the system would hand
// it exactly that port; and a port no emulator reserved it takes.
#include "support/TestEnvironment.h"

#include "AsyncDataServer.h"
#include "EmulatorSession.h"
#include "PortLockFile.h"
#include "PortReservation.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// What another process's emulator takes when `port` is the only free one ("none":
// nothing); empty when that process could not run. mayRun is false where this
// system gives no process a network of its own that it can set up. With
// runtimeFolder that process reserves ports in the lock file of that folder, not
// in the user's.
juce::String takenElsewhere (int port, bool& mayRun, const std::string& runtimeFolder = {})
{
    juce::ChildProcess other;
    const auto number = juce::String (port);
    juce::StringArray command { fhtest::helperProgram ("emulator_port_taker").getFullPathName(), number, number };
    if (! runtimeFolder.empty())
    {
        command.insert (0, juce::String ("XDG_RUNTIME_DIR=") + runtimeFolder);
        command.insert (0, "env");
    }
    if (! other.start (command, juce::ChildProcess::wantStdOut))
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

// A folder of the test's own that only the user may write, as the lock file's
// folder must be; removed with what it holds.
struct OwnRuntimeFolder
{
    std::string path = [] {
        auto pattern = (std::filesystem::temp_directory_path() / "port-locks-XXXXXX").string();
        return ::mkdtemp (pattern.data()) != nullptr ? pattern : std::string();
    }();
    ~OwnRuntimeFolder()
    {
        if (! path.empty())
            std::filesystem::remove_all (path);
    }
};
}   // namespace

TEST (PortReservation, APortAnEmulatorHereUsedIsNotTakenByAnotherProcess)
{
    // A port of no emulator is looked at by a process with a lock file of its own:
    // in the user's, another test's emulator may have reserved the port the system
    // hands out here.
    const OwnRuntimeFolder ownFolder;
    ASSERT_FALSE (ownFolder.path.empty());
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
        const auto taken = takenElsewhere (port, mayRun, c.reserved ? std::string() : ownFolder.path);
        if (! mayRun)
            GTEST_SKIP() << "a process may not have a network of its own here (not root, or /proc/sys read-only)";
        EXPECT_EQ (taken, c.reserved ? juce::String ("none") : juce::String (port));
    }
}

// On a file system without record locks the lock file opens but refuses every
// lock (ENOLCK). That is no port held by another emulator: the emulator says once,
// verbose log or not, that it cannot reserve ports, and takes them as it does where
// the file cannot be had. Every listener of a free port listens, as one of a port
// given does.
TEST (PortReservation, AFileSystemWithoutRecordLocksIsSaidOnceAndPortsAreTakenUnreserved)
{
    std::string path, problem;
    const int fd = fhemu::openPortLockFile (std::getenv ("XDG_RUNTIME_DIR"), "/tmp", ::geteuid(), path, problem);
    if (fd < 0)
        GTEST_SKIP() << "the port lock file cannot be used here: " << problem;
    ::close (fd);

    struct NoRecordLocks
    {
        NoRecordLocks()
        {
            fhemu::replacePortLockCall ([] (int, struct flock*) {
                errno = ENOLCK;
                return -1;
            });
        }
        ~NoRecordLocks() { fhemu::replacePortLockCall (nullptr); }
    } noRecordLocks;

    struct Case
    {
        const char* what;
        std::function<int()> usePort;   // listens, lets go and says on which port; 0 when it could not
        int given;                      // the port asked for; 0: any free one
    };
    const int given = plainPort();
    ASSERT_GT (given, 0);
    const auto messageChannel = [] (int port) {
        return [port] {
            fhemu::EmulatorSession::Settings settings;
            settings.messagePort = port;
            fhemu::EmulatorSession engine (settings);
            return engine.start() ? engine.getMessagePort() : 0;
        };
    };
    const Case cases[] = {
        { "message channel on a free port", messageChannel (0), 0 },
        { "data channel on a free port",
          [] {
              fhemu::AsyncDataServer server (0);
              return server.isListening() ? server.port() : 0;
          },
          0 },
        { "message channel on a port given", messageChannel (given), given },
        { "message channel on a free port again", messageChannel (0), 0 },
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int port = c.usePort();
        EXPECT_GT (port, 0);
        if (c.given != 0)
        {
            EXPECT_EQ (port, c.given);
        }
    }
    EXPECT_EQ (::testing::internal::GetCapturedStderr(),
               "[emulator warn] the port lock file cannot be used: " + path
                   + " cannot be locked (No locks available); ports are taken without reserving them, so another "
                     "process's emulator may take a port that a client here still tries\n");
}

// A device that one client of an emulated engine has open is not opened for
// another while that client stays connected, as an engine keeps a device with the
// program that streams from it: tests run side by side, and a client of one test
// that meets another test's engine must not take that test's device.
#include "support/SpinWait.h"

#include "EmulatorSession.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// A message-channel client speaking the frames by hand.
class MessageClient
{
public:
    explicit MessageClient (int port)
    {
        connected = socket.connect ("127.0.0.1", port, waitMs) && ! readFrame().empty();   // the handshake
    }

    // The data port of the answer to a connection request for the uid (0: not opened).
    std::uint32_t requestOpen (std::uint64_t uid)
    {
        std::vector<std::uint8_t> request;
        fhemu::appendU32 (request, 7);
        fhemu::appendU32 (request, 0);
        fhemu::appendU64 (request, uid);
        if (! sendFrame (request))
            return 0;
        for (auto answer = readFrame(); ! answer.empty(); answer = readFrame())
            if (fhemu::readU32 (answer, 0) == 8)
                return fhemu::readU32 (answer, 4);
        return 0;
    }

    void close() { socket.close(); }

    bool connected = false;

private:
    bool sendFrame (const std::vector<std::uint8_t>& payload)
    {
        std::vector<std::uint8_t> frame;
        fhemu::appendU32 (frame, fhemu::EmulatorMessageChannel::kMagic);
        fhemu::appendU32 (frame, static_cast<std::uint32_t> (payload.size()));
        frame.insert (frame.end(), payload.begin(), payload.end());
        return socket.write (frame.data(), (int) frame.size()) == (int) frame.size();
    }

    // The next frame's payload; empty when none came in time.
    std::vector<std::uint8_t> readFrame()
    {
        std::vector<std::uint8_t> header (8);
        if (! readExactly (header.data(), 8))
            return {};
        std::vector<std::uint8_t> payload (fhemu::readU32 (header, 4));
        if (! payload.empty() && ! readExactly (payload.data(), (int) payload.size()))
            return {};
        return payload;
    }

    bool readExactly (std::uint8_t* into, int size)
    {
        for (int done = 0; done < size;)
        {
            if (socket.waitUntilReady (true, waitMs) <= 0)
                return false;
            const int n = socket.read (into + done, size - done, false);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    const int waitMs = (int) fhtest::stretchedForSanitizer (std::chrono::milliseconds (2000)).count();
    juce::StreamingSocket socket;
};
}   // namespace

TEST (EmulatorSessionClients, ADeviceOpenForAClientIsOpenedForNoOtherWhileThatClientStaysConnected)
{
    fhemu::EmulatorSession::Settings settings;
    settings.messagePort = 0;
    fhemu::EmulatorSession session (settings);
    ASSERT_TRUE (session.start());
    session.addDevice (fhemu::EmulatorSession::virtualKolvane (1), false);
    MessageClient first (session.getMessagePort()), second (session.getMessagePort());
    ASSERT_TRUE (first.connected && second.connected);

    const auto opened = first.requestOpen (1);
    ASSERT_NE (opened, 0u);
    EXPECT_EQ (second.requestOpen (1), 0u);
    ASSERT_NE (session.openDevice (1), nullptr);
    EXPECT_EQ ((std::uint32_t) session.openDevice (1)->dataServer.getPort(), opened);   // still the first's

    // The client that opened it opens it again (as after its data socket was lost).
    EXPECT_NE (first.requestOpen (1), 0u);

    // Once that client has gone, another may have it.
    first.close();
    EXPECT_TRUE (fhtest::spinUntil (
        [&] {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));   // the emulator notices the end meanwhile
            return second.requestOpen (1) != 0;
        },
        std::chrono::milliseconds (10000)));
    session.stop();
}

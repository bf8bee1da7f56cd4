// The message connection's own socket handling over real loopback TCP.
#include "EngineSessionTestSupport.h"

#include "engine/EngineMessageCodec.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
class InterProcessConnection : public fhtest::AppTest
{
};

struct SilentClient : IpcSocketConnectionIfc::Client
{
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (CorvanelIpcMessages::IpcMemoryBlock&) override {}
};

// Disconnects while four threads send requests as fast as they can, round after
// round: each sender's next send is refused and it ends, and the socket is closed
// only between two sends. A close under a send of another thread's (which could
// then write to a descriptor number given to a new socket) is what the thread
// sanitizer reports: where the close does not wait for the send lock, forty
// rounds meet one.
TEST_F (InterProcessConnection, ADisconnectWhileOtherThreadsSendClosesTheSocketOnlyBetweenTwoSends)
{
    fhemu::EmulatorSession engine (fhtest::emulatorOnFreePort());
    ASSERT_TRUE (engine.start());
    const auto request = EngineMessageCodec::makeDeviceListRequest();

    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        SilentClient client;
        CorvanelInterProcessConnection transport;
        transport.setClient (&client);
        ASSERT_TRUE (transport.connectToSocket ("127.0.0.1", engine.getMessagePort(), 1000));

        // Counted relaxed: the count orders none of the sends before the close.
        std::atomic<int> sent { 0 };
        std::vector<std::thread> senders;
        for (int i = 0; i < 4; ++i)
            senders.emplace_back ([&] {
                while (transport.sendMessage (request))
                    sent.fetch_add (1, std::memory_order_relaxed);
            });
        const auto deadline = std::chrono::steady_clock::now()
            + fhtest::stretchedForSanitizer (std::chrono::seconds (10));
        while (sent.load (std::memory_order_relaxed) < 20 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_GE (sent.load(), 20);

        transport.disconnect();
        for (auto& sender : senders)
            sender.join();   // each ends only once a send is refused
        EXPECT_FALSE (transport.sendMessage (request));
        transport.setClient (nullptr);
    }
}
}   // namespace

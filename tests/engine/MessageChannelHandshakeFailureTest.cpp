/*
 * Checks that a message connection can be closed from its own reader thread, where waiting for the
 * reader to end would mean waiting for itself. The first test gives the channel a transport that
 * cannot send and plays the reader by calling the channel's callbacks from short-lived threads:
 * the answer to the handshake fails, the socket is closed, the loss is reported and the retries go
 * on. The second makes the same close on the real transport, connected to the engine emulator.
 */
#include "EngineSessionTestSupport.h"

#include "engine/EngineMessageCodec.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// A transport whose sends fail; it records how it is closed.
class FailingTransport : public IpcSocketConnectionIfc
{
public:
    // The kept pointer is the test's way into the channel: it calls messageReceived and
    // connectionLost on it as a reader thread would.
    void setClient (Client* c) override { client = c; }
    bool sendMessage (const juce::MemoryBlock&) override { return false; }
    bool connectToSocket (const std::string&, int, int) override
    {
        ++attempts;
        return false;
    }
    void disconnect() override { ++disconnects; }
    void closeFromReaderThread() override { ++readerCloses; }

    Client* client = nullptr;
    // The two ways of closing are counted apart, so the test can tell which one the channel took.
    // They are atomic because they change on other threads than the one that checks them.
    std::atomic<int> attempts { 0 }, disconnects { 0 }, readerCloses { 0 };
};

class MessageChannelHandshakeFailure : public fhtest::AppTest
{
};

TEST_F (MessageChannelHandshakeFailure, ClosesTheSocketWithoutWaitingForTheReaderAndKeepsRetrying)
{
    fhtest::ScopedLogCapture log;

    auto owned = std::make_unique<FailingTransport>();
    // Taken before ownership moves to the channel, and valid only as long as the channel lives.
    auto* transport = owned.get();
    RemoteIpcMessageConnection::Settings settings;
    settings.retryIntervalMs = 50;
    RemoteIpcMessageConnection channel (std::move (owned), "127.0.0.1", 0, settings);
    fhtest::RecordingChannelListener listener;
    channel.addListener (&listener);

    // As the reader thread would deliver the engine's handshake.
    auto handshake = EngineMessageCodec::makeHandshake (5);
    CorvanelIpcMessages::IpcMemoryBlock block (handshake.getData(), handshake.getSize());
    std::thread reader ([&] { transport->client->messageReceived (block); });
    // Once joined, the handshake has been handled completely, so the checks below need no wait.
    reader.join();

    EXPECT_TRUE (log.contains ("Failed to send message"));
    EXPECT_EQ (transport->readerCloses.load(), 1);
    EXPECT_EQ (transport->disconnects.load(), 0);
    // The engine's version was accepted before the answer failed, so the listener still hears of
    // it once.
    EXPECT_EQ (listener.count ("protocol ok"), 1);

    // The closed socket ends the reader, which reports the lost connection: the retry goes on.
    std::thread ([&] { transport->client->connectionLost(); }).join();
    EXPECT_EQ (listener.count ("disconnected"), 1);
    EXPECT_EQ (channel.getProtocolVersion(), 0u);
    // Read after the loss, so that only attempts made from here on count as retries.
    const int before = transport->attempts.load();
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return transport->attempts.load() >= before + 2; }, 10s));
    channel.removeListener (&listener);
}

// The real transport closed from its own reader thread ends that thread and reports the loss.
TEST_F (MessageChannelHandshakeFailure, RealTransportClosedFromItsReaderThreadReportsTheLoss)
{
    fhemu::EmulatorSession engine (fhtest::emulatorOnFreePort());
    ASSERT_TRUE (engine.start());

    struct Client : IpcSocketConnectionIfc::Client
    {
        void connectionMade() override {}
        void connectionLost() override { lost = true; }
        // Runs on the transport's reader thread; the engine's handshake is the message that brings
        // it here.
        void messageReceived (CorvanelIpcMessages::IpcMemoryBlock&) override { transport->closeFromReaderThread(); }
        IpcSocketConnectionIfc* transport = nullptr;
        std::atomic<bool> lost { false };
    } client;

    CorvanelInterProcessConnection transport;
    // Set before connecting, as the handshake may arrive as soon as the socket is open.
    client.transport = &transport;
    transport.setClient (&client);
    ASSERT_TRUE (transport.connectToSocket ("127.0.0.1", engine.getMessagePort(), 1000));
    // Waits up to 1000 times 10 ms, 10 seconds in all, and stops at the first report.
    for (int i = 0; i < 1000 && ! client.lost.load(); ++i)
        std::this_thread::sleep_for (10ms);
    EXPECT_TRUE (client.lost.load());
    transport.setClient (nullptr);
    transport.disconnect();
}
}   // namespace

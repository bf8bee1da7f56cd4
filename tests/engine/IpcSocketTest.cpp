// The framed socket and the asynchronous-data connection against the
// emulator's data channel over loopback TCP.
#include "EngineLoopback.h"

#include "engine/EngineLimits.h"
#include "engine/IpcAudioConnectionSignalling.h"
#include "support/HeldPort.h"
#include "support/TestEnvironment.h"

#include "EmuWire.h"

#include <algorithm>
#include <thread>

using namespace enginetest;

namespace
{
// A connection whose frames are collected for the test.
class FrameCollector : public IpcConnectionAsyncData::Client
{
public:
    // Frames arrive on the connection's reader thread while the test polls from its own, so each
    // access to the list takes the lock.
    void asyncDataReceived (IpcConnectionAsyncData*, const std::vector<std::uint8_t>& payload) override
    {
        std::lock_guard<std::mutex> l (lock);
        frames.push_back (payload);
    }
    // Gives a copy made under the lock, so a test can index or sort it while further frames are
    // still being added.
    std::vector<std::vector<std::uint8_t>> snapshot()
    {
        std::lock_guard<std::mutex> l (lock);
        return frames;
    }
    std::size_t size()
    {
        std::lock_guard<std::mutex> l (lock);
        return frames.size();
    }

private:
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> frames;
};

class IpcSocketTest : public ::testing::Test
{
protected:
    IpcSocketTest() : connection (std::make_unique<IpcSocket>())
    {
        // Both are registered before connectAndStart() starts the reader, so neither the
        // connection result nor an early frame is missed.
        connection.setClient (&collector);
        connection.addListener (&listener);
    }

    ~IpcSocketTest() override
    {
        // The listener is taken off first, so the loss that stop() reports for a connection still
        // open no longer reaches it. The stop then ends the reader before the members it delivers
        // to are destroyed.
        connection.removeListener (&listener);
        connection.stop();
    }

    // Connects the socket, announces the result to the listeners and only then starts the reader.
    // It can be called again on the same fixture once the connection was stopped.
    void connectAndStart()
    {
        ASSERT_TRUE (server.isListening());
        ASSERT_TRUE (connection.getSocket().connect (EngineLimits::engineHost, server.port()));
        connection.notifyConnectionResult (connection.getConnectResult());
        connection.startThread();
        // A TCP connect can succeed before the server has accepted. Without this wait a test could
        // send from the server while it has no peer yet.
        ASSERT_TRUE (server.waitForConnection (10000ms));
    }

    // Port 0 lets the system choose a free port, which connectAndStart() asks for. The order of
    // these members matters: they are destroyed from last to first, so the connection goes while
    // its client and listener still exist.
    fhemu::AsyncDataServer server { 0 };
    FrameCollector collector;
    RecordingConnectionListener listener;
    IpcConnectionAsyncData connection;
};
}   // namespace

TEST_F (IpcSocketTest, FrameCarriesMagicLittleEndianLengthAndPayload)
{
    connectAndStart();
    EXPECT_EQ (listener.results.load(), 1);
    EXPECT_TRUE (listener.lastResult.load());

    const std::vector<std::uint8_t> payload { 1, 2, 3, 4, 5 };
    ASSERT_TRUE (connection.getSocket().write (payload));
    ASSERT_TRUE (server.received().waitForFrames (1, 10000ms));

    const auto frames = server.received().frames();
    ASSERT_EQ (frames.size(), 1u);
    EXPECT_EQ (frames[0].magic, 0x3671A379u);
    EXPECT_EQ (frames[0].length, 5);
    EXPECT_EQ (frames[0].payload, payload);

    // The wire bytes of the magic word, as the engine sees them.
    const auto wireFrame = fhemu::wire::frame (payload);
    // Low byte first: 0x3671A379 goes out as 79 A3 71 36.
    EXPECT_EQ (std::vector<std::uint8_t> (wireFrame.begin(), wireFrame.begin() + 4),
               (std::vector<std::uint8_t> { 0x79, 0xA3, 0x71, 0x36 }));
}

TEST_F (IpcSocketTest, AsTheIoProcessorsTransportItSendsAFrameWhileConnectedAndFailsQuietlyOtherwise)
{
    fhtest::ScopedLogCapture logs;
    IpcAsyncOutputStream::AsyncInterface& transport = connection.getSocket();
    const std::vector<std::uint8_t> payload { 9, 8, 7 };

    // Only differences of this number are checked, not its values. It changes when a connection
    // opens and again when it is stopped, so a sender that kept the number of one opening can tell
    // that this opening is over.
    const auto before = transport.connectionGeneration();
    EXPECT_FALSE (transport.sendAsyncData (payload.data(), static_cast<unsigned> (payload.size())));

    connectAndStart();
    const auto open = transport.connectionGeneration();
    EXPECT_NE (open, before);
    ASSERT_TRUE (transport.sendAsyncData (payload.data(), static_cast<unsigned> (payload.size())));
    ASSERT_TRUE (server.received().waitForFrames (1, 10000ms));
    EXPECT_EQ (server.received().frames().at (0).payload, payload);

    connection.stop();
    EXPECT_NE (transport.connectionGeneration(), open);
    // Without a connection this call just returns false, whereas write() on an unconnected socket
    // also logs an error, as WriteFailsWithTheHeaderErrorAndConnectFailureKeepsTheFlag shows.
    EXPECT_FALSE (transport.sendAsyncData (payload.data(), static_cast<unsigned> (payload.size())));
    // No device open is no write error: nothing is logged for it.
    EXPECT_EQ (logs.count ("Error writing IPC"), 0);
}

TEST_F (IpcSocketTest, ConcurrentWritersNeverInterleaveFrames)
{
    connectAndStart();

    constexpr int numThreads = 8;
    constexpr int framesPerThread = 150;
    std::vector<std::thread> writers;

    for (int t = 0; t < numThreads; ++t)
    {
        writers.emplace_back ([this, t] {
            // The lengths are 1 plus a remainder of 0 to 1022, so no frame is empty: thread 3's
            // frame 10 has 1 + (370 + 303) % 1023 = 674 bytes. Changing sizes make headers and
            // payloads of different writers meet at many different places.
            for (int i = 0; i < framesPerThread; ++i)
            {
                // Each frame is filled with its writer's number; lengths vary up to 1023.
                std::vector<std::uint8_t> payload (static_cast<std::size_t> (1 + (i * 37 + t * 101) % 1023),
                                                   static_cast<std::uint8_t> (t));
                EXPECT_TRUE (connection.getSocket().write (payload));
            }
        });
    }
    for (auto& w : writers)
        w.join();

    ASSERT_TRUE (server.received().waitForFrames (numThreads * framesPerThread, 10000ms));
    const auto frames = server.received().frames();
    ASSERT_EQ (frames.size(), static_cast<std::size_t> (numThreads * framesPerThread));

    // The threads' frames may arrive in any order, so they are counted per writer instead of being
    // compared with a sequence.
    std::vector<int> perThread (numThreads, 0);
    for (const auto& f : frames)
    {
        // Bytes of another writer inside a header would show here as a wrong magic number or
        // length; inside a payload they show as a foreign byte in the loop below.
        ASSERT_EQ (f.magic, 0x3671A379u);
        ASSERT_EQ (f.length, static_cast<std::int32_t> (f.payload.size()));
        const auto owner = f.payload.front();
        // Must come before the count, as the owner is used as an index into perThread.
        ASSERT_LT (owner, numThreads);
        for (auto b : f.payload)
            ASSERT_EQ (b, owner);
        ++perThread[owner];
    }
    for (int count : perThread)
        EXPECT_EQ (count, framesPerThread);
}

TEST_F (IpcSocketTest, ReceivedFramesReachTheClientWholeEvenWhenSplitIntoSegments)
{
    connectAndStart();

    const auto payload = patternBytes (700);
    // The first piece, of 3 bytes, ends inside the 4-byte magic word, so the reader has to gather
    // even the header from several segments.
    ASSERT_TRUE (server.sendInPieces (fhemu::wire::frame (payload), { 3, 5, 100, 250 }, 5ms));
    // This frame is found only if the reader stopped exactly at the end of the first one. A byte
    // too many or too few would spoil its magic number.
    ASSERT_TRUE (server.sendFrame ({ 9, 9 }));

    ASSERT_TRUE (waitUntil ([&] { return collector.size() >= 2; }));
    const auto frames = collector.snapshot();
    EXPECT_EQ (frames[0], payload);
    EXPECT_EQ (frames[1], (std::vector<std::uint8_t> { 9, 9 }));
}

TEST_F (IpcSocketTest, AFrameSentInPiecesIsNeverInterleavedWithAnotherThreadsFrame)
{
    connectAndStart();

    // The second frame goes while the first is still on its way, piece by piece.
    const auto payload = patternBytes (700);
    std::thread pieces ([&] {
        EXPECT_TRUE (server.sendInPieces (fhemu::wire::frame (payload), { 3, 5, 100, 250 }, 5ms));
    });
    // The pieces are 5 ms apart, so after 7 ms the first frame should be partly sent. The checks
    // hold whichever frame goes first.
    std::this_thread::sleep_for (7ms);
    EXPECT_TRUE (server.sendFrame ({ 9, 9 }));
    pieces.join();

    ASSERT_TRUE (waitUntil ([&] { return collector.size() >= 2; }));
    auto frames = collector.snapshot();
    // Sorted by size, the 2-byte frame comes before the 700-byte one whatever order they arrived
    // in.
    std::sort (frames.begin(), frames.end(), [] (const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ (frames[0], (std::vector<std::uint8_t> { 9, 9 }));
    EXPECT_EQ (frames[1], payload);
    EXPECT_EQ (listener.lost.load(), 0);
}

TEST_F (IpcSocketTest, BadFrameHeadersAreDroppedAndReadingGoesOn)
{
    fhtest::ScopedLogCapture logs;
    connectAndStart();

    // Wrong magic with a zero length: only the 8 header bytes are consumed.
    ASSERT_TRUE (server.sendRaw (fhemu::wire::frame ({}, 0x12345678u, 0)));
    // Zero and negative lengths: header only.
    ASSERT_TRUE (server.sendRaw (fhemu::wire::frame ({}, fhemu::wire::frameMagic, 0)));
    // The length is a signed number. Read as unsigned, -5 would be 4294967291 and would look like
    // an enormous frame instead of an empty one.
    ASSERT_TRUE (server.sendRaw (fhemu::wire::frame ({}, fhemu::wire::frameMagic, -5)));
    // Arrives whole only if exactly 8 bytes were consumed for each of the three headers before it,
    // 24 in all.
    ASSERT_TRUE (server.sendFrame ({ 42 }));

    ASSERT_TRUE (waitUntil ([&] { return collector.size() >= 1; }));
    EXPECT_EQ (collector.snapshot().front(), (std::vector<std::uint8_t> { 42 }));
    // Only the wrong magic number gives this line; the zero and negative lengths are dropped
    // without it.
    EXPECT_EQ (logs.count ("Invalid magic header in IPC message"), 1);
    EXPECT_TRUE (connection.isConnected());
    EXPECT_EQ (listener.lost.load(), 0);
}

TEST_F (IpcSocketTest, ARunOfBadHeadersGivesOneLineAndACount)
{
    fhtest::ScopedLogCapture logs;
    connectAndStart();

    // 64 bytes of garbage are eight headers with a wrong magic number.
    ASSERT_TRUE (server.sendRaw (std::vector<std::uint8_t> (64, 0xAB)));
    ASSERT_TRUE (server.sendFrame ({ 7 }));

    ASSERT_TRUE (waitUntil ([&] { return collector.size() >= 1; }));
    EXPECT_EQ (collector.snapshot().front(), (std::vector<std::uint8_t> { 7 }));
    // The lines are read as soon as the good frame is in the collector, so the count has to be
    // logged before that frame is handed to the client.
    EXPECT_EQ (logs.lines(),
               (std::vector<std::string> { "Invalid magic header in IPC message",
                                           "Invalid magic header in IPC message: 8 headers in a row dropped" }));
    EXPECT_TRUE (connection.isConnected());
}

TEST_F (IpcSocketTest, FrameThatStallsHalfwayClosesTheConnection)
{
    fhtest::ScopedLogCapture logs;
    connectAndStart();

    // A header announcing 100 bytes, then 10 of them, then nothing.
    ASSERT_TRUE (server.sendRaw (fhemu::wire::frame (patternBytes (10), fhemu::wire::frameMagic, 100)));

    // 90 of the 100 announced bytes are missing. The reader cannot tell where the next header
    // would begin, so it gives the connection up instead of dropping the frame and reading on.
    ASSERT_TRUE (waitUntil ([&] { return listener.lost.load() == 1; }));
    EXPECT_EQ (logs.count ("IPC message did not arrive whole within 1000 ms; closing the connection"), 1);
    EXPECT_FALSE (connection.isConnected());
    EXPECT_TRUE (server.waitForDisconnect (10000ms));
    // The 10 bytes that did arrive are not passed on as a shorter frame.
    EXPECT_EQ (collector.size(), 0u);
}

TEST_F (IpcSocketTest, OversizedFrameLengthClosesTheConnection)
{
    fhtest::ScopedLogCapture logs;
    connectAndStart();

    // A header that claims more than any sane frame; the claimed bytes never come.
    ASSERT_TRUE (
        server.sendRaw (fhemu::wire::frame ({}, fhemu::wire::frameMagic, EngineLimits::maxIncomingFramePayload + 1)));

    // One byte over the limit is enough. Unlike a zero or negative length, which costs only its
    // header, this one ends the connection, and the reader does not wait for the claimed bytes
    // first.
    ASSERT_TRUE (waitUntil ([&] { return listener.lost.load() == 1; }));
    EXPECT_EQ (logs.count ("exceeds the limit"), 1);
    EXPECT_FALSE (connection.isConnected());
    EXPECT_TRUE (server.waitForDisconnect (10000ms));
    EXPECT_EQ (collector.size(), 0u);
}

TEST_F (IpcSocketTest, PeerClosingIsReportedOnceAndEndsTheReader)
{
    connectAndStart();
    EXPECT_TRUE (connection.getConnectResult());

    server.dropConnection();

    ASSERT_TRUE (waitUntil ([&] { return listener.lost.load() >= 1; }));
    // Waited for separately, because the loss may be reported while the reader thread is still on
    // its way out.
    ASSERT_TRUE (waitUntil ([&] { return ! connection.isThreadRunning(); }));
    EXPECT_FALSE (connection.isConnected());

    // Stopping afterwards reports nothing more.
    connection.stop();
    // Leaves time for a second report to come in late, which the exact count below would catch.
    std::this_thread::sleep_for (20ms);
    EXPECT_EQ (listener.lost.load(), 1);
}

TEST_F (IpcSocketTest, StopWhileConnectedReportsTheLossOnceAndTheSocketCanConnectAgain)
{
    connectAndStart();

    connection.stop();
    // These checks follow without a wait: when stop() returns, the loss has been reported, the
    // connect result is reset and the thread has ended.
    EXPECT_EQ (listener.lost.load(), 1);
    EXPECT_FALSE (connection.getConnectResult());
    EXPECT_FALSE (connection.isThreadRunning());
    // The old connection must be gone at the server first, so that the wait for a connection below
    // is met by the new one.
    ASSERT_TRUE (server.waitForDisconnect (10000ms));

    // The same connection serves the next opening of the device.
    ASSERT_TRUE (connection.getSocket().connect (EngineLimits::engineHost, server.port()));
    connection.startThread();
    ASSERT_TRUE (server.waitForConnection (10000ms));
    ASSERT_TRUE (server.sendFrame ({ 7 }));
    ASSERT_TRUE (waitUntil ([&] { return collector.size() == 1; }));

    server.dropConnection();
    // Two in total, one for each connection: the first from stop(), the second from the peer's
    // closing.
    ASSERT_TRUE (waitUntil ([&] { return listener.lost.load() == 2; }));
}

TEST_F (IpcSocketTest, ACloseFromAnotherThreadEndsTheReaderWhileFramesArrive)
{
    // The reader may be waiting on or reading the descriptor when the close comes;
    // it must stop there, never touching a descriptor that was released.
    for (int round = 1; round <= 5; ++round)
    {
        connectAndStart();
        for (std::uint8_t i = 0; i < 20; ++i)
            ASSERT_TRUE (server.sendFrame ({ i }));
        // Closes only the socket, from a thread that is neither the reader nor the test's. The
        // reader has to notice this itself and report the loss, as stop() has not been called yet.
        std::thread closer ([&] { connection.getSocket().close(); });
        closer.join();
        // The listener counts over the whole test, so exactly one loss for each round gives the
        // round's number.
        ASSERT_TRUE (waitUntil ([&] { return listener.lost.load() == round; })) << "round " << round;
        ASSERT_TRUE (server.waitForDisconnect (10000ms));
        // Ends the reader thread before the next round starts it again on the same connection.
        connection.stop();
    }
}

TEST (IpcSocketUnconnected, WriteFailsWithTheHeaderErrorAndConnectFailureKeepsTheFlag)
{
    fhtest::ScopedLogCapture logs;
    IpcSocket socket (200);

    // With no connection the write already fails at the header, before any payload byte.
    EXPECT_FALSE (socket.write (std::vector<std::uint8_t> { 1, 2, 3 }));
    EXPECT_EQ (logs.count ("Error writing IPC header to socket"), 1);

    // Nothing listens on a held port, and no other test's engine can take it meanwhile.
    const fhtest::HeldPort noEngine;
    ASSERT_GT (noEngine.number(), 0);
    EXPECT_FALSE (socket.connect (EngineLimits::engineHost, noEngine.number()));
    EXPECT_FALSE (socket.getConnectResult());
    EXPECT_FALSE (socket.isConnected());
}

TEST (IpcAudioConnectionSignallingTest, HoldsThePortOpenWithoutAThreadAndReportsLossOnStop)
{
    fhemu::AsyncDataServer audioPort (0);
    ASSERT_TRUE (audioPort.isListening());

    IpcAudioConnectionSignalling signalling (std::make_unique<IpcSocket>());
    RecordingConnectionListener listener;
    signalling.addListener (&listener);

    ASSERT_TRUE (signalling.getSocket().connect (EngineLimits::engineHost, audioPort.port()));
    // No reader thread is started here; the result is announced by hand, as connectAndStart() does
    // for the data connection.
    signalling.notifyConnectionResult (signalling.getConnectResult());
    EXPECT_EQ (listener.results.load(), 1);
    EXPECT_TRUE (audioPort.waitForConnection (10000ms));
    EXPECT_FALSE (signalling.isThreadRunning());

    signalling.stop();
    // No thread ran that could have noticed a loss, so the report comes from stop() itself.
    EXPECT_EQ (listener.lost.load(), 1);
    EXPECT_TRUE (audioPort.waitForDisconnect (10000ms));
    // The listener is declared after the connection and so is destroyed before it; it has to be
    // off the list by then.
    signalling.removeListener (&listener);
}

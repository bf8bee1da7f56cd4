// A parameter write whose round ends while its connection stays up (its device
// given up, or closed, or closed and another device opened on the same
// connection) goes no further than the stage of the engine side that holds it:
// the I/O processor's queue refuses it, a change queued before the end is
// handed up as dropped and never written, a frame filled for it is thrown away
// and the socket refuses to send one. The connection's generation does not
// change, so only the round tells these writes from the current ones. Against
// the emulator over a loopback socket.
#include "EngineLoopback.h"

#include "engine/IpcAsyncOutputStream.h"
#include "engine/IpcSocket.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace writeroundstages
{
using namespace enginetest;

namespace
{
    constexpr std::uint64_t deviceA = 0xa, deviceB = 0xb;
    constexpr std::uint16_t ofTheEndedRound = 7, marker = 500;

    // How the round of device A ends, the connection staying up; whether a round of
    // an open device (B) follows.
    struct RoundEnd
    {
        const char* what;
        std::function<void (WriteRound&)> end;
        bool anotherOpens;
    };

    const RoundEnd roundEnds[] {
        { "the device given up", [] (WriteRound& rounds) { rounds.givenUp (deviceA); }, false },
        { "the device closed", [] (WriteRound& rounds) { rounds.closed(); }, false },
        { "another device opened on the same connection",
          [] (WriteRound& rounds) {
              rounds.closed();
              rounds.opened (deviceB);
          },
          true },
    };

    // What the processor hands up as dropped, with why. The processor's thread.
    class DropRecorder : public DroppedChangesListener
    {
    public:
        void queuedChangesDropped (const std::vector<ParameterChangeEntry>& changes, Reason why) override
        {
            const std::lock_guard<std::mutex> sl (lock);
            for (const auto& c : changes)
                drops.emplace_back (c, why);
        }

        std::vector<std::pair<ParameterChangeEntry, Reason>> taken() const
        {
            const std::lock_guard<std::mutex> sl (lock);
            return drops;
        }

    private:
        mutable std::mutex lock;
        std::vector<std::pair<ParameterChangeEntry, Reason>> drops;
    };

    // The parameter writes (object ids) the emulator received.
    std::vector<int> objectIdsWritten (fhemu::AsyncDataServer& server)
    {
        std::vector<int> out;
        for (const auto& t : server.received().transactions())
            if (t.header.command == 0x10)
                out.push_back (FhAsyncParamData::fromWire (t.payload.data()).objectId);
        return out;
    }

    FhAsyncParamData change (std::uint16_t objectId)
    {
        return { 0, objectId, 1 };
    }
}   // namespace

// Queued while A's round stood, taken by the I/O thread once it had ended.
TEST (WriteRoundStages, AChangeQueuedBeforeItsRoundEndedIsHandedUpAsDroppedAndNeverWritten)
{
    for (const auto& roundEnd : roundEnds)
    {
        SCOPED_TRACE (roundEnd.what);
        DropRecorder drops;   // outlives the processor's thread
        Loopback loop;
        loop.processor.setDroppedChangesListener (&drops);
        ASSERT_TRUE (loop.connect());
        auto& rounds = loop.processor.writeRound();
        const auto ofA = rounds.opened (deviceA);
        const auto connection = loop.connection.getSocket().connectionGeneration();
        ASSERT_EQ (loop.processor.pushParameterChange (5, 0, change (ofTheEndedRound), ofA, 0), SinkAnswer::sent);

        roundEnd.end (rounds);
        ASSERT_EQ (loop.connection.getSocket().connectionGeneration(), connection);
        loop.startProcessor();
        if (roundEnd.anotherOpens)
        {
            ASSERT_EQ (loop.processor.pushParameterChange (5, 0, change (marker), rounds.current(), 0),
                       SinkAnswer::sent);
            ASSERT_TRUE (loop.server.received().waitForTransactions (1, 10000ms));
        }
        ASSERT_TRUE (waitUntil ([&] { return ! drops.taken().empty(); }));

        EXPECT_EQ (objectIdsWritten (loop.server),
                   roundEnd.anotherOpens ? std::vector<int> { marker } : std::vector<int> {});
        const auto taken = drops.taken();
        ASSERT_EQ (taken.size(), 1u);
        EXPECT_EQ (taken[0].first.objectId, ofTheEndedRound);
        EXPECT_EQ (taken[0].second, DroppedChangesListener::Reason::connectionEnded);
        loop.connection.stop();
    }
}

// Handed to the I/O processor after A's round had ended.
TEST (WriteRoundStages, TheQueueRefusesAChangeOfARoundThatHasEnded)
{
    for (const auto& roundEnd : roundEnds)
    {
        SCOPED_TRACE (roundEnd.what);
        Loopback loop;
        ASSERT_TRUE (loop.connect());
        loop.startProcessor();
        auto& rounds = loop.processor.writeRound();
        const auto ofA = rounds.opened (deviceA);

        roundEnd.end (rounds);
        EXPECT_EQ (loop.processor.pushParameterChange (5, 0, change (ofTheEndedRound), ofA, 0), SinkAnswer::roundEnded);
        // What follows on the connection, if anything, comes after it.
        EXPECT_EQ (loop.processor.pushParameterChange (5, 0, change (marker), rounds.current(), 0),
                   roundEnd.anotherOpens ? SinkAnswer::sent : SinkAnswer::roundEnded);
        if (roundEnd.anotherOpens)
        {
            ASSERT_TRUE (loop.server.received().waitForTransactions (1, 10000ms));
        }
        ASSERT_TRUE (waitUntil ([&] { return ! loop.processor.hasChangesToSend(); }));
        EXPECT_EQ (objectIdsWritten (loop.server),
                   roundEnd.anotherOpens ? std::vector<int> { marker } : std::vector<int> {});
        loop.connection.stop();
    }
}

// A record written whole (a sound's setup, the kit's name) of A's round, sent
// once the round has ended: refused, and nothing reaches the device; the next
// round's record goes out, placed at the frame that carried it.
TEST (WriteRoundStages, ARecordOfARoundThatHasEndedIsNeverSent)
{
    const std::vector<std::uint8_t> body (16, 'A');
    for (const auto& roundEnd : roundEnds)
    {
        SCOPED_TRACE (roundEnd.what);
        Loopback loop;
        ASSERT_TRUE (loop.connect());
        loop.startProcessor();
        auto& rounds = loop.processor.writeRound();
        const auto ofA = rounds.opened (deviceA);

        roundEnd.end (rounds);
        const auto refused = loop.processor.sendRecordWrite (15, 0, body.data(), (int) body.size(), ofA);
        EXPECT_EQ (refused.answer, SinkAnswer::roundEnded);
        EXPECT_EQ (refused.place, 0u);
        const auto next = loop.processor.sendRecordWrite (15, 0, body.data(), (int) body.size(), rounds.current());
        EXPECT_EQ (next.answer, roundEnd.anotherOpens ? SinkAnswer::sent : SinkAnswer::roundEnded);
        if (roundEnd.anotherOpens)
        {
            EXPECT_EQ (next.place, loop.connection.getSocket().framesSent()) << "placed at the frame that carried it";
            ASSERT_TRUE (loop.server.received().waitForTransactions (1, 10000ms));
        }
        else
            std::this_thread::sleep_for (100ms);
        std::size_t records = 0;
        for (const auto& t : loop.server.received().transactions())
            records += t.header.command == 0x10 ? 1 : 0;
        EXPECT_EQ (records, roundEnd.anotherOpens ? 1u : 0u);
        loop.connection.stop();
    }
}

namespace
{
    // A socket connected to the emulator, and rounds that stand on its connection.
    struct RoundsOnASocket
    {
        RoundsOnASocket()
        {
            rounds.setConnectionSource ([this] { return socket().connectionGeneration(); });
            EXPECT_TRUE (server.isListening());
            EXPECT_TRUE (connection.getSocket().connect (EngineLimits::engineHost, server.port()));
            connection.notifyConnectionResult (connection.getConnectResult());
            connection.startThread();
            EXPECT_TRUE (server.waitForConnection (10000ms));
        }

        ~RoundsOnASocket() { connection.stop(); }

        IpcSocket& socket() { return connection.getSocket(); }

        // Sends `payload` as a frame outside any round, and waits for the emulator to
        // have received it: whatever was sent before it has arrived by then.
        std::vector<std::vector<std::uint8_t>> framesUpTo (const std::vector<std::uint8_t>& payload)
        {
            EXPECT_TRUE (socket().sendAsyncData (payload.data(), static_cast<unsigned> (payload.size())));
            EXPECT_TRUE (waitUntil ([&] {
                const auto frames = server.received().frames();
                return ! frames.empty() && frames.back().payload == payload;
            }));
            std::vector<std::vector<std::uint8_t>> out;
            for (const auto& f : server.received().frames())
                out.push_back (f.payload);
            return out;
        }

        fhemu::AsyncDataServer server { 0 };
        IpcConnectionAsyncData connection { std::make_unique<IpcSocket>() };
        WriteRound rounds;
    };

    const std::vector<std::uint8_t> ofA { 1, 2, 3 }, last { 9, 9, 9 };
}   // namespace

// A frame filled in A's round and flushed once the round has ended is thrown
// away, not kept to go out behind the next round's writes.
TEST (WriteRoundStages, AFrameFilledInARoundThatHasEndedIsThrownAway)
{
    for (const auto& roundEnd : roundEnds)
    {
        SCOPED_TRACE (roundEnd.what);
        RoundsOnASocket link;
        IpcAsyncOutputStream stream (&link.socket());
        const auto roundOfA = link.rounds.opened (deviceA);
        stream.beginTransaction();
        ASSERT_TRUE (stream.write (ofA.data(), ofA.size()));

        roundEnd.end (link.rounds);
        EXPECT_FALSE (stream.flushInRound (link.rounds, roundOfA));
        EXPECT_EQ (stream.getNumBuffered(), 0u);
        EXPECT_EQ (link.framesUpTo (last), std::vector<std::vector<std::uint8_t>> { last });
    }
}

namespace
{
    // The socket as the stream's target, with the round ending as a frame is handed
    // to it: after the stream's own test of the round, before the socket's.
    class RoundEndingOnTheWayOut : public IpcAsyncOutputStream::AsyncInterface
    {
    public:
        RoundEndingOnTheWayOut (IpcSocket& s, std::function<void()> endTheRound)
            : socket (s), end (std::move (endTheRound))
        {
        }

        bool sendAsyncData (const std::uint8_t* data, unsigned length) override
        {
            return socket.sendAsyncData (data, length);
        }
        bool sendAsyncDataInRound (std::uint32_t generation, const WriteRound& rounds, WriteStamp round,
                                   const std::uint8_t* data, unsigned length, std::uint64_t& place) override
        {
            if (auto e = std::exchange (end, nullptr))
                e();
            return socket.sendAsyncDataInRound (generation, rounds, round, data, length, place);
        }
        std::uint32_t connectionGeneration() const override { return socket.connectionGeneration(); }

    private:
        IpcSocket& socket;
        std::function<void()> end;
    };
}   // namespace

// The round ends while a frame of it is on its way to the socket: the socket
// refuses it, and its bytes are thrown away then, not sent at the head of the
// next round's frame.
TEST (WriteRoundStages, AFrameWhoseRoundEndsOnItsWayToTheSocketIsThrownAway)
{
    for (const auto& roundEnd : roundEnds)
    {
        if (! roundEnd.anotherOpens)
            continue;   // only an open round's frame follows it
        SCOPED_TRACE (roundEnd.what);
        RoundsOnASocket link;
        RoundEndingOnTheWayOut target (link.socket(), [&] { roundEnd.end (link.rounds); });
        IpcAsyncOutputStream stream (&target);
        const auto roundOfA = link.rounds.opened (deviceA);
        stream.beginTransaction();
        ASSERT_TRUE (stream.write (ofA.data(), ofA.size()));
        EXPECT_FALSE (stream.flushInRound (link.rounds, roundOfA));

        const std::vector<std::uint8_t> ofB { 4, 5, 6 };
        stream.beginTransaction();
        ASSERT_TRUE (stream.write (ofB.data(), ofB.size()));
        EXPECT_TRUE (stream.flushInRound (link.rounds, link.rounds.current()));
        EXPECT_EQ (link.framesUpTo (last), (std::vector<std::vector<std::uint8_t>> { ofB, last }));
    }
}

// The socket's own test, made in one step with the send: a frame of a round
// that has ended is refused while the connection it was made for stands.
TEST (WriteRoundStages, TheSocketRefusesAFrameOfARoundThatHasEnded)
{
    for (const auto& roundEnd : roundEnds)
    {
        SCOPED_TRACE (roundEnd.what);
        RoundsOnASocket link;
        const auto roundOfA = link.rounds.opened (deviceA);
        const auto connection = link.socket().connectionGeneration();

        roundEnd.end (link.rounds);
        std::uint64_t place = 0;
        EXPECT_FALSE (link.socket().sendAsyncDataInRound (connection, link.rounds, roundOfA, ofA.data(),
                                                          static_cast<unsigned> (ofA.size()), place));
        EXPECT_EQ (link.framesUpTo (last), std::vector<std::vector<std::uint8_t>> { last });
    }
}
}   // namespace writeroundstages

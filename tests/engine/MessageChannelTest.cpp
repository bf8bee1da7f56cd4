#include "EngineSessionTestSupport.h"

#include "engine/EngineMessageCodec.h"
#include "platform/Clock.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"
#include "support/ThreadWakeUps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
class MessageChannelTest : public fhtest::AppTest
{
protected:
    // The channel's response time-out runs on a clock of the test's: an answer ends a
    // request however busy the machine is, and only the test's move of the clock
    // gives a request up.
    static constexpr auto kResponseTimeout = 1500ms;
    // A wait for what the engine receives, far longer than any takes.
    static constexpr int kHandshakeWaitMs = static_cast<int> (fhtest::stretchedForSanitizer (10s).count());

    MessageChannelTest()
    {
        EXPECT_TRUE (engine.start());
        auto counting = std::make_unique<fhtest::CountingTransport>();
        transport = counting.get();
        channel = fhtest::makeChannel (engine.getMessagePort(), kResponseTimeout, 5000ms, &responseClock,
                                       std::move (counting));
        channel->addListener (&listener);
    }

    ~MessageChannelTest() override
    {
        channel->disconnect();
        channel->removeListener (&listener);
        channel.reset();
        engine.stop();
    }

    void connectAndWaitReady()
    {
        channel->connect();
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("protocol ok") == 1; }, 10s));
    }

    // Makes a request on another thread, as the device client's job thread does:
    // success once it ended without its time-out (an answer or a refusal ended it).
    ::testing::AssertionResult endsWithoutTimeOut (const std::function<void()>& request)
    {
        std::atomic<bool> done { false };
        std::thread requester ([&] {
            request();
            done = true;
        });
        const bool ended = fhtest::pumpUntil ([&] { return done.load(); }, 10s);
        if (! ended)
            passTimeOut();   // lets the request end
        requester.join();
        if (ended)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the request waited for its time-out: nothing the engine sent ended it";
    }

    void passTimeOut() { responseClock.advanceMs (static_cast<double> (kResponseTimeout.count())); }

    DrivenClock responseClock;
    fhemu::EmulatorSession engine { fhtest::emulatorOnFreePort() };
    fhtest::RecordingChannelListener listener;
    fhtest::CountingTransport* transport = nullptr;   // the channel's
    std::shared_ptr<RemoteIpcMessageConnection> channel;
};

std::vector<std::uint8_t> bytes (std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back (static_cast<std::uint8_t> (v));
    return out;
}

TEST_F (MessageChannelTest, AnswersTheEnginesHandshakeWithVersionFive)
{
    connectAndWaitReady();
    ASSERT_TRUE (engine.messageChannel().waitForReceived (1, 1, kHandshakeWaitMs));
    EXPECT_EQ (engine.messageChannel().received().front(), bytes ({ 1, 0, 0, 0, 5, 0, 0, 0 }));
    EXPECT_EQ (channel->getProtocolVersion(), 5u);
}

TEST_F (MessageChannelTest, PeerOfVersionFourGetsVersionFiveAndItsReportsAreDroppedUntilItSpeaksFive)
{
    engine.messageChannel().setHandshakeVersion (4);
    channel->connect();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("protocol not ok") == 1; }, 10s));
    ASSERT_TRUE (engine.messageChannel().waitForReceived (1, 1, kHandshakeWaitMs));
    EXPECT_EQ (engine.messageChannel().received().front(), bytes ({ 1, 0, 0, 0, 5, 0, 0, 0 }));
    EXPECT_EQ (channel->getProtocolVersion(), 4u);

    engine.messageChannel().reportDevice (2, 0x1234);
    engine.messageChannel().sendToAll (fhemu::EmulatorMessageChannel::makeHandshake (5));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("protocol ok") == 1; }, 10s));
    engine.messageChannel().reportDevice (2, 0x5678);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("attached") == 1; }, 10s));

    const auto events = listener.all();
    EXPECT_EQ (events.back(), std::make_pair (std::string ("attached"), std::uint64_t { 0x5678 }));
    EXPECT_TRUE (
        engine.messageChannel().waitForReceived (1, 2, kHandshakeWaitMs));   // answered the second handshake too
}

TEST_F (MessageChannelTest, ReportsDevicesAndValuesOnceReady)
{
    connectAndWaitReady();
    engine.messageChannel().reportDevice (2, 0x1122334455667788ull);
    engine.messageChannel().reportDevice (3, 7);
    engine.messageChannel().reportDevice (6, 8);
    engine.messageChannel().sendToAll (bytes ({ 10, 0, 0, 0, 42, 0, 0, 0 }));
    // Unknown and program-side types are dropped.
    engine.messageChannel().sendToAll (bytes ({ 4, 0, 0, 0 }));
    engine.messageChannel().sendToAll (bytes ({ 11, 0, 0, 0 }));
    // A report of 12 bytes reads its missing upper half as zero.
    engine.messageChannel().sendToAll (bytes ({ 3, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11 }));

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("detached") == 2; }, 10s));
    const auto events = listener.all();
    const std::vector<std::pair<std::string, std::uint64_t>> expected {
        { "protocol ok", 0 }, { "attached", 0x1122334455667788ull },
        { "detached", 7 },    { "updated", 8 },
        { "value", 42 },      { "detached", 0x11223344 }
    };
    EXPECT_EQ (events, expected);
}

// The channel tries its engine again at every tick of its retry timer, whose period
// is the retry interval (a second): attempts against an absent engine fail quietly,
// and a restarted engine is found at the first attempt after it listens again.
TEST_F (MessageChannelTest, ReconnectsEverySecondAfterTheEngineGoesAway)
{
    connectAndWaitReady();
    const int port = engine.getMessagePort();

    engine.stop();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("disconnected") >= 1; }, 10s));
    EXPECT_EQ (channel->getProtocolVersion(), 0u);

    const int attemptsBefore = transport->attempts();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return transport->attempts() >= attemptsBefore + 2; }, 10s));
    EXPECT_EQ (listener.count ("disconnected"), 1);
    EXPECT_EQ (listener.count ("protocol ok"), 1);
    EXPECT_EQ (channel->getProtocolVersion(), 0u);

    fhemu::EmulatorSession::Settings settings;
    settings.messagePort = port;
    fhemu::EmulatorSession restarted (settings);
    ASSERT_TRUE (restarted.start());
    const int attemptsAtRestart = transport->attempts();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("protocol ok") == 2; }, 10s));
    // An attempt that began before the restart may have found the engine already.
    EXPECT_LE (transport->attempts(), attemptsAtRestart + 1);
    EXPECT_EQ (channel->getProtocolVersion(), 5u);

    // The engine dropping the client (still listening) is a lost connection too.
    restarted.messageChannel().dropClients();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("protocol ok") == 3; }, 10s));
    EXPECT_GE (listener.count ("disconnected"), 2);
    channel->disconnect();
    restarted.stop();
}

// An engine that accepts the channel and never sends its handshake is not waited
// for silently: after the handshake time-out the client says so, drops the
// connection and connects again at its usual retry, until an engine greets it.
TEST_F (MessageChannelTest, AnEngineThatNeverSendsItsHandshakeIsLeftAndTriedAgain)
{
    fhtest::ScopedLogCapture log;
    auto& engineChannel = engine.messageChannel();
    engineChannel.setSendHandshake (false);
    auto silent = fhtest::makeChannel (engine.getMessagePort(), 1500ms, 800ms);
    fhtest::RecordingChannelListener silentListener;
    silent->addListener (&silentListener);
    silent->connect();

    const std::string line = "The engine sent no handshake within 800 ms of the connection; connecting again";
    // The handshake's time-out runs on the wall clock: guards long enough that a loaded
    // machine's slow tries still come round to a greeting.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.count (line) >= 2; }, fhtest::stretchedForSanitizer (20s)));
    EXPECT_GE (engineChannel.numConnectionsAccepted(), 2);
    EXPECT_EQ (silentListener.count ("protocol ok"), 0);
    EXPECT_EQ (silent->getProtocolVersion(), 0u);

    engineChannel.setSendHandshake (true);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return silentListener.count ("protocol ok") == 1; },
                                    fhtest::stretchedForSanitizer (20s)));
    const int timeOuts = log.count (line);
    fhtest::pumpFor (1500ms);   // a greeted connection is kept
    EXPECT_EQ (log.count (line), timeOuts);
    EXPECT_EQ (silentListener.count ("disconnected"), timeOuts);

    silent->disconnect();
    silent->removeListener (&silentListener);
}

TEST_F (MessageChannelTest, DataThatIsNotAFrameOfTheChannelIsALostConnection)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* line;
    };
    const Case cases[] = {
        { "wrong magic number", bytes ({ 0x11, 0x22, 0x33, 0x44, 4, 0, 0, 0, 1, 0, 0, 0 }),
          "not a frame of this channel" },
        { "magic number of the data channel", bytes ({ 0x79, 0xa3, 0x71, 0x36, 0, 0, 0, 0 }),
          "not a frame of this channel" },
        // Refused before anything is allocated for it.
        { "frame of about 2 GB", fhemu::EmulatorMessageChannel::rawFrame (0x7fff0000u, {}),
          "a frame of 2147418112 bytes is over the limit of 1048576 bytes" },
        { "frame that stalls halfway", fhemu::EmulatorMessageChannel::rawFrame (100, std::vector<std::uint8_t> (10, 5)),
          "a frame did not arrive whole within 1000 ms" },
    };

    connectAndWaitReady();
    int connections = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        engine.messageChannel().sendRawToAll (c.bytes);

        // The client hears of the loss, says why, and is connected again within its retry time.
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("disconnected") == connections; }, 10s));
        EXPECT_EQ (log.count (c.line), 1);
        ++connections;
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("protocol ok") == connections; }, 10s));
    }
}

TEST_F (MessageChannelTest, RequestsTheDeviceListAndDecodesItsEntries)
{
    connectAndWaitReady();
    auto kolvane = fhemu::EmulatorSession::virtualKolvane (0x1a2b);
    kolvane.name = std::string ("Caf\xe9", 4);
    engine.addDevice (kolvane, false);
    fhemu::EmulatorDevice other { 0x99, 12, std::string ("Ab\0cd", 5), 124, 1, 2 };
    engine.addDevice (other, false);

    std::vector<DeviceDescription> devices;
    bool ok = false;
    ASSERT_TRUE (endsWithoutTimeOut ([&] { ok = channel->requestDeviceList (devices); }));
    ASSERT_TRUE (ok);
    ASSERT_EQ (devices.size(), 2u);
    EXPECT_EQ (devices[0].uid, 0x1a2bu);
    EXPECT_EQ (devices[0].productId, 30);
    EXPECT_EQ (devices[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    EXPECT_EQ (devices[0].fernhollowProtocolVersion, 125);
    EXPECT_EQ (devices[1].name, "Ab");   // a zero byte ends the name; its other bytes are skipped
    EXPECT_EQ (devices[1].fernhollowProtocolVersion, 124);
    EXPECT_EQ (devices[1].numberOfAsyncClients, 1);
    EXPECT_EQ (devices[1].numberOfAudioClients, 2);
    EXPECT_EQ (engine.messageChannel().received().back(), bytes ({ 4, 0, 0, 0 }));
}

TEST_F (MessageChannelTest, ConnectionRequestCarriesZeroPaddingAndDecodesTheAnswer)
{
    connectAndWaitReady();
    engine.addDevice (fhemu::EmulatorSession::virtualKolvane (0x0102030405060708ull), false);

    DeviceConnectionData data;
    bool ok = false;
    ASSERT_TRUE (endsWithoutTimeOut ([&] { ok = channel->requestDeviceConnection (0x0102030405060708ull, data); }));
    EXPECT_EQ (engine.numConnectionRequests(), 1);
    ASSERT_TRUE (ok);
    EXPECT_EQ (engine.messageChannel().received().back(), bytes ({ 7, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1 }));
    auto* open = engine.openDevice (0x0102030405060708ull);
    ASSERT_NE (open, nullptr);
    EXPECT_EQ (data.pluginAsyncPort, open->dataServer.getPort());
    EXPECT_EQ (data.audioPort, open->signallingServer.getPort());
    EXPECT_EQ (data.audioStreamId.toStdString(), open->audio->getName());

    // An unknown device is answered with a negative audio port.
    ASSERT_TRUE (endsWithoutTimeOut ([&] { ok = channel->requestDeviceConnection (77, data); }));
    ASSERT_TRUE (ok);
    EXPECT_EQ (data.audioPort, -1);
    EXPECT_EQ (describeDeviceConnectionData (data),
               "pluginAsyncPort: 0, rpcAsyncPort: 0, audioPort: -1, audioStreamId: ");
}

TEST_F (MessageChannelTest, WrongResponseTypeKeepsWaitingAndALateAnswerFindsNoHandler)
{
    fhtest::ScopedLogCapture log;
    connectAndWaitReady();
    engine.messageChannel().setAnswerRequests (false);

    std::vector<DeviceDescription> devices { DeviceDescription {} };
    bool ok = true;
    std::atomic<bool> done { false };
    std::thread requester ([&] {
        ok = channel->requestDeviceList (devices);
        done = true;
    });
    const bool received = engine.messageChannel().waitForReceived (
        4, 1, static_cast<int> (fhtest::stretchedForSanitizer (10s).count()));
    std::vector<std::uint8_t> connectionAnswer;
    fhemu::appendU32 (connectionAnswer, 8);
    for (int i = 0; i < 3; ++i)
        fhemu::appendU32 (connectionAnswer, 1);
    fhemu::appendString (connectionAnswer, "x");
    engine.messageChannel().sendToAll (connectionAnswer);
    // The answer of the wrong type is turned down and the request waits on.
    const bool turnedDown = fhtest::pumpUntil ([&] { return log.contains ("Invalid response was received!"); }, 10s);
    const bool waitedOn = ! done.load();
    passTimeOut();
    requester.join();

    ASSERT_TRUE (received);
    EXPECT_TRUE (turnedDown);
    EXPECT_TRUE (waitedOn);
    EXPECT_FALSE (ok);
    EXPECT_EQ (devices.size(), 1u);
    EXPECT_TRUE (log.contains ("Invalid response was received!"));
    EXPECT_TRUE (log.contains ("Timed out waiting for message response!"));

    engine.messageChannel().sendToAll (engine.makeDeviceList());
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] { return log.contains ("No response handler function is set! Response arriving after timeout?"); }, 10s));
}

// The program's own wait for an answer: the channel's time-out on the system's
// clock, run out by an engine that does not answer. The request fails with the
// time-out, not before it has passed, and its thread sleeps through the wait
// instead of looking at the clock again and again.
TEST_F (MessageChannelTest, ARequestTheEngineDoesNotAnswerFailsAtItsTimeOutOnTheSystemsClock)
{
    fhtest::ScopedLogCapture log;
    engine.messageChannel().setAnswerRequests (false);
    constexpr auto timeout = 500ms;
    auto programs = fhtest::makeChannel (engine.getMessagePort(), timeout);
    fhtest::RecordingChannelListener programsListener;
    programs->addListener (&programsListener);
    programs->connect();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return programsListener.count ("protocol ok") == 1; }, 10s));

    std::vector<DeviceDescription> devices { DeviceDescription {} };
    bool ok = true;
    std::chrono::steady_clock::duration waited {};
    std::optional<long long> wakeUpsBefore, wakeUpsAfter;
    std::atomic<bool> done { false };
    std::thread requester ([&] {
        const int tid = static_cast<int> (::gettid());
        wakeUpsBefore = fhtest::wakeUpsOf (tid);
        const auto start = std::chrono::steady_clock::now();
        ok = programs->requestDeviceList (devices);
        waited = std::chrono::steady_clock::now() - start;
        wakeUpsAfter = fhtest::wakeUpsOf (tid);
        done = true;
    });
    const bool ended = fhtest::pumpUntil ([&] { return done.load(); }, fhtest::stretchedForSanitizer (10s));
    requester.join();

    ASSERT_TRUE (ended);
    EXPECT_FALSE (ok);
    EXPECT_EQ (devices.size(), 1u);
    EXPECT_EQ (log.count ("Timed out waiting for message response!"), 1);
    EXPECT_GE (waited, timeout);
    ASSERT_TRUE (wakeUpsBefore && wakeUpsAfter);
    // A look at the clock every millisecond would wake it some 500 times.
    EXPECT_LE (*wakeUpsAfter - *wakeUpsBefore, 10);
    EXPECT_TRUE (engine.messageChannel().waitForReceived (4, 1, kHandshakeWaitMs)) << "the request went out";

    programs->disconnect();
    programs->removeListener (&programsListener);
}

// Device-list answers whose counts or lengths do not fit their bytes are refused at once.
TEST_F (MessageChannelTest, MalformedDeviceListsAreRefused)
{
    auto entry = [] (std::vector<std::uint8_t>& p, std::uint32_t nameLength, const std::string& name) {
        fhemu::appendU64 (p, 0x42);
        fhemu::appendU32 (p, 30);
        fhemu::appendU32 (p, nameLength);
        p.insert (p.end(), name.begin(), name.end());
        fhemu::appendU16 (p, 125);
        fhemu::appendU16 (p, 0);
        fhemu::appendU16 (p, 0);
    };
    auto header = [] (std::uint64_t count) {
        std::vector<std::uint8_t> p;
        fhemu::appendU32 (p, 5);
        fhemu::appendU64 (p, count);
        return p;
    };

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> payload;
    };
    std::vector<Case> cases;
    {
        auto p = header (2);
        entry (p, 3, "abc");
        cases.push_back ({ "count above the entries present", p });
    }
    {
        auto p = header (1);
        entry (p, 1000, "abc");
        cases.push_back ({ "name longer than the message", p });
    }
    {
        auto p = header (1);
        entry (p, 3, "abc");
        p.resize (p.size() - 1);
        cases.push_back ({ "last field cut short", p });
    }
    {
        auto p = header (~0ull);
        cases.push_back ({ "huge count", p });
    }
    {
        std::vector<std::uint8_t> p;
        fhemu::appendU32 (p, 5);
        p.push_back (1);
        cases.push_back ({ "count cut short", p });
    }

    connectAndWaitReady();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fhtest::ScopedLogCapture log;
        const auto payload = c.payload;
        engine.messageChannel().setListResponder ([payload] { return payload; });
        std::vector<DeviceDescription> devices { DeviceDescription {} };
        bool ok = true;
        EXPECT_TRUE (endsWithoutTimeOut ([&] { ok = channel->requestDeviceList (devices); }))
            << "refused, not timed out";
        EXPECT_FALSE (ok);
        EXPECT_EQ (devices.size(), 1u);
        EXPECT_TRUE (log.contains ("Invalid response was received!"));
    }

    // Exactly 22 + n bytes per entry is a valid list; so is an empty one.
    auto p = header (2);
    entry (p, 3, "abc");
    entry (p, 0, "");
    engine.messageChannel().setListResponder ([p] { return p; });
    std::vector<DeviceDescription> devices;
    bool ok = false;
    EXPECT_TRUE (endsWithoutTimeOut ([&] { ok = channel->requestDeviceList (devices); }));
    EXPECT_TRUE (ok);
    EXPECT_EQ (devices.size(), 2u);

    engine.messageChannel().setListResponder ([&] { return header (0); });
    EXPECT_TRUE (endsWithoutTimeOut ([&] { ok = channel->requestDeviceList (devices); }));
    EXPECT_TRUE (ok);
    EXPECT_TRUE (devices.empty());
}
}   // namespace

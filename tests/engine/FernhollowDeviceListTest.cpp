/*
 * Checks the device list against an emulated engine: which devices it keeps, how it prints them,
 * and what a failed, malformed or impossible request leaves behind. The fixture connects a real
 * message channel whose response time-out runs on a driven clock. Each test sets up the engine's
 * devices, hands the channel to the list and calls refresh, which runs the request on a second
 * thread while the test's thread pumps until exactly one broadcast has arrived.
 */
#include "EngineSessionTestSupport.h"

#include "engine/FernhollowDeviceList.h"
#include "platform/Clock.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Neither member has a lock, so the callback has to come on the thread that reads them. The text
// starts as "unset" to tell an empty message from no broadcast at all.
struct BroadcastCounter : SafeChangeListener
{
    void changeListenerCallback (SafeChangeBroadcaster* source) override
    {
        ++count;
        lastText = source->lastMessage;
    }
    int count = 0;
    juce::String lastText { "unset" };
};

class FernhollowDeviceListTest : public fhtest::AppTest
{
protected:
    // The channel's response time-out runs on a clock of the test's: a request the
    // engine answers is never given up, however busy the machine is; one it leaves is
    // given up when the test moves the clock on.
    static constexpr auto kResponseTimeout = 500ms;

    FernhollowDeviceListTest()
    {
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor. The engine must be started first, since its port is chosen only then.
        EXPECT_TRUE (engine.start());
        channel = fhtest::makeChannel (engine.getMessagePort(), kResponseTimeout, 5000ms, &responseClock);
        channel->connect();
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return channel->getProtocolVersion() == 5; }, 10s));
        list.addChangeListener (&broadcasts);
    }

    ~FernhollowDeviceListTest() override
    {
        channel->disconnect();
        engine.stop();
    }

    // Refreshes on another thread, as the device client's job thread does, and waits for
    // the broadcast. With `leftUnanswered`, once the engine has the list request the
    // response time-out passes.
    void refresh (bool leftUnanswered = false)
    {
        // Both counts are taken before the thread starts, so that the checks below measure this
        // refresh alone, however many came before it.
        const int before = broadcasts.count;
        const int requestsBefore = engine.messageChannel().countReceived (listRequest);
        std::atomic<bool> done { false };
        std::thread refresher ([&] {
            list.refresh();
            done = true;
        });
        if (leftUnanswered)
        {
            // The clock may move only once the request has reached the engine. Moved earlier, the
            // time would pass before the request was waiting, and the request would not time out.
            EXPECT_TRUE (engine.messageChannel().waitForReceived (
                listRequest, requestsBefore + 1, static_cast<int> (fhtest::stretchedForSanitizer (10s).count())))
                << "the list asked the engine nothing";
            responseClock.advanceMs (static_cast<double> (kResponseTimeout.count()));
        }
        const bool ended = fhtest::pumpUntil ([&] { return done.load(); }, 10s);
        // Without this a refresh still waiting on the driven clock would never return and the join
        // would hang instead of reporting a failure.
        if (! ended)
            responseClock.advanceMs (static_cast<double> (kResponseTimeout.count()));   // lets the refresh end
        refresher.join();
        EXPECT_TRUE (ended) << "the refresh waited for the response time-out: no answer ended its request";
        // The broadcast can arrive after the refresh has returned, hence a second wait.
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return broadcasts.count == before + 1; }, 10s));
    }

    // The default version 125 equals the one the list requires, so devices are compatible unless a
    // test says otherwise.
    static fhemu::EmulatorDevice device (std::uint64_t uid, std::uint32_t product, std::string name,
                                         std::uint16_t version = 125, std::uint16_t audioClients = 0)
    {
        return { uid, product, std::move (name), version, 0, audioClients };
    }

    static constexpr std::uint32_t listRequest = 4;

    // Declared before the engine and the channel, so it is destroyed after them; the channel holds
    // a pointer to it.
    DrivenClock responseClock;
    fhemu::EmulatorSession engine { fhtest::emulatorOnFreePort() };
    std::shared_ptr<RemoteIpcMessageConnection> channel;
    FernhollowDeviceList list { { 30 } };
    BroadcastCounter broadcasts;
};

TEST_F (FernhollowDeviceListTest, KeepsOnlySupportedProductsAndTheLastEntryOfAUid)
{
    // Product 12 is not in the list's supported set { 30 }, so this entry must vanish. The next
    // two share a uid, and the later one must win.
    engine.addDevice (device (1, 12, "Other product"), false);
    engine.addDevice (device (0x1a2b, 30, "First"), false);
    engine.addDevice (device (0x1a2b, 30, "Second"), false);
    // Version 124 is one below the required 125: the device stays listed but is also reported as
    // incompatible.
    engine.addDevice (device (3, 30, "Old OS", 124, 1), false);
    list.setMessageConnection (channel);
    refresh();

    auto uids = list.getDeviceUids();
    std::sort (uids.begin(), uids.end());
    EXPECT_EQ (uids, (std::vector<std::uint64_t> { 3, 0x1a2b }));
    EXPECT_EQ (list.getDeviceName (0x1a2b), juce::String ("Second"));
    EXPECT_EQ (list.getIncompatibleDeviceUids(), std::vector<std::uint64_t> { 3 });
    EXPECT_EQ (list.getProtocolVersion (3), 124);
    EXPECT_EQ (list.getNumberOfAudioClients (3), 1);
    EXPECT_EQ (list.getProductId (3), 30);
    EXPECT_EQ (broadcasts.lastText, juce::String());

    // Unlisted uids give neutral answers.
    EXPECT_FALSE (list.hasDevice (1));
    EXPECT_FALSE (list.getDeviceName (1).has_value());
    EXPECT_EQ (list.getNumberOfAudioClients (1), 0);
    EXPECT_EQ (list.getProtocolVersion (1), 0);
    EXPECT_EQ (list.getRequiredProtocolVersion(), 125);

    // The uid is printed in hexadecimal, so after sorting "uid: 1a2b" comes before "uid: 3" and
    // the front entry is known.
    auto texts = list.getDeviceDescriptions();
    std::sort (texts.begin(), texts.end());
    EXPECT_EQ (texts.front(),
               ", productId: 30, uid: 1a2b, name: Second, numberOfAsyncClients: 0, numberOfAudioClients: 0, "
               "fernhollowProtocolVersion: 125");
}

TEST_F (FernhollowDeviceListTest, ControlCharactersOfANameAreWrittenEscaped)
{
    // A terminal escape, a line break and a C1 control in the name: kept in the list,
    // escaped in the text form that reaches the log and the console.
    engine.addDevice (device (7, 30, "K\x1b[2J\nB\x85\xe9"), false);
    list.setMessageConnection (channel);
    refresh();

    // Each byte of the name becomes one character: 0x85 is U+0085 and 0xe9 is U+00E9.
    const juce::juce_wchar expected[] = { 'K', 0x1b, '[', '2', 'J', '\n', 'B', 0x85, 0xe9, 0 };
    EXPECT_EQ (list.getDeviceName (7), juce::String (juce::CharPointer_UTF32 (expected)));
    const auto texts = list.getDeviceDescriptions();
    ASSERT_EQ (texts.size(), 1u);
    // The control characters become visible text such as \x0a for the line break, while U+00E9 is
    // printable and appears as its two UTF-8 bytes c3 a9.
    EXPECT_NE (texts[0].find (", name: K\\x1b[2J\\x0aB\\x85\xc3\xa9, "), std::string::npos) << texts[0];
}

TEST_F (FernhollowDeviceListTest, AFailedRequestKeepsTheListAndStillBroadcasts)
{
    fhtest::ScopedLogCapture log;
    engine.addDevice (device (7, 30, "Kolvane"), false);
    list.setMessageConnection (channel);
    refresh();
    ASSERT_TRUE (list.hasDevice (7));

    engine.messageChannel().setAnswerRequests (false);
    // The engine drops the device while it gives no answers, so a list that still has uid 7 can
    // only be showing its old contents.
    engine.removeDevice (7, false);
    refresh (true);
    EXPECT_TRUE (list.hasDevice (7));
    EXPECT_EQ (log.count ("Timed out waiting for message response!"), 1);

    // A malformed answer leaves it as it was too.
    engine.messageChannel().setAnswerRequests (true);
    // This answer is 12 bytes long, a 32-bit 5 and a 64-bit 3, and the list has to refuse it as a
    // whole.
    engine.messageChannel().setListResponder ([] {
        std::vector<std::uint8_t> p;
        fhemu::appendU32 (p, 5);
        fhemu::appendU64 (p, 3);
        return p;
    });
    // Called without leftUnanswered: the refused answer must end the request by itself, with no
    // help from the clock, so the time-out count stays at 1.
    refresh();
    EXPECT_TRUE (list.hasDevice (7));
    EXPECT_EQ (log.count ("Invalid response was received! The message of"), 1) << "the answer was refused";
    EXPECT_EQ (log.count ("Timed out waiting for message response!"), 1);
}

TEST_F (FernhollowDeviceListTest, WithoutAChannelARefreshBroadcastsAnEmptyListAndOnlyTheFirstChannelCounts)
{
    engine.addDevice (device (7, 30, "Kolvane"), false);
    // The engine does have a device here, but the list has no channel to ask through, so it stays
    // empty and still broadcasts.
    refresh();
    EXPECT_TRUE (list.getDeviceUids().empty());
    EXPECT_FALSE (list.fetchDeviceList());

    list.setMessageConnection (channel);
    list.setMessageConnection (nullptr);   // later hand-overs change nothing
    refresh();
    EXPECT_TRUE (list.hasDevice (7));
}
}   // namespace

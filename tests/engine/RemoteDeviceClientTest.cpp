/*
 * Runs a client against the engine emulator and checks which devices it opens, closes and gives
 * up. A test lists devices and sets the plug-in state, starts the client, then pumps until an
 * expected event or log line shows. The evidence comes from three sides: the listener's ordered
 * events, the stored state, and the emulator's count of connection requests. Where a test claims
 * that nothing more happened, it first lets the client's jobs settle, since a count read too early
 * would miss a late open.
 */
#include "RemoteDeviceClientFixture.h"

#include <atomic>
#include <future>
#include <memory>

namespace
{
using fhtest::RemoteDeviceClientTest;
using fhtest::kFirstUid;
using fhtest::kSecondUid;

// The first device listed already has one audio client, so the free second one is expected. A
// single connection request shows that the busy one was passed over without being asked.
TEST_F (RemoteDeviceClientTest, AutoSelectionOpensTheFirstFreeDeviceAndStoresIt)
{
    engine->addDevice (device (kFirstUid, 30, 125, 1), false);
    engine->addDevice (device (kSecondUid), false);
    startClient();

    ASSERT_TRUE (waitForOpen (kSecondUid));
    // An extra open would come after the first, so the counts below are read only once no job is
    // pending.
    settle();
    EXPECT_EQ (state->getInt64Property (PluginStateIds::selectedDeviceUid, 0), static_cast<std::int64_t> (kSecondUid));
    EXPECT_EQ (state->getSelectedDeviceName ({}), "Kolvane " + juce::String (kSecondUid));
    EXPECT_EQ (listener.count ("opened"), 1);
    EXPECT_EQ (engine->numConnectionRequests(), 1);
    EXPECT_TRUE (client->isSelectedDeviceListed());
}

// The user picks a device (on the message thread, as the device selector does)
// while the automatic selection is opening the other one: the engine holds its
// answer to the automatic open until the pick is stored. The pick stays stored
// and is the device opened; the automatic choice is closed and given up, and
// automatic selection stays on.
TEST_F (RemoteDeviceClientTest, ADevicePickedDuringTheAutomaticSelectionIsTheOneOpened)
{
    // The capture stands before the dump, which refers to it and reads it in its destructor:
    // locals are destroyed in reverse order.
    fhtest::ScopedLogCapture log;
    fhtest::DumpLogOnFailure dump (log);
    engine->addDevice (device (kFirstUid), false);
    engine->addDevice (device (kSecondUid), false);

    struct Race
    {
        std::atomic<std::uint64_t> automaticChoice { 0 };
        std::promise<void> picked;
        // Made from the promise above it, so the two members must stay in this order.
        std::shared_future<void> pickStored = picked.get_future().share();
    };
    // Shared with the hook, which runs on the emulator's side and may still be waiting when a
    // failed assertion leaves the test body.
    auto race = std::make_shared<Race>();
    engine->setOpenHook ([race, session = engine.get()] (fhemu::EmulatorSession::OpenDevice& open) {
        // Only the first open is held. The open of the picked device finds a choice already
        // recorded and goes straight on.
        if (race->automaticChoice.load() != 0)
            return;
        // Two devices are listed, so an open that is not the first device's must be the second's.
        race->automaticChoice = &open == session->openDevice (kFirstUid) ? kFirstUid : kSecondUid;
        // The limit lets the engine go on if the test fails before it stores a pick.
        race->pickStored.wait_for (10s);
    });
    startClient();

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return race->automaticChoice.load() != 0; }, 10s));
    const auto automaticChoice = race->automaticChoice.load();
    // Either device may be chosen automatically; the pick is the other one. If the client is
    // opening kFirstUid, the pick is kSecondUid.
    const auto pick = automaticChoice == kFirstUid ? kSecondUid : kFirstUid;
    state->setInt64Property (PluginStateIds::selectedDeviceUid, static_cast<std::int64_t> (pick));
    // Set only after the pick is in the state, so the automatic open cannot finish before there is
    // a pick to find.
    race->picked.set_value();

    ASSERT_TRUE (fhtest::pumpUntil (
        [&] {
            return listener.count ("opened") == 2 && client->getSelectedDeviceUid() == pick && client->isDeviceOpen();
        },
        10s));
    settle();
    engine->setOpenHook ({});
    // The automatic open still completes once the engine answers, hence the first "opened"; the
    // client then closes and gives up that device before it opens the pick.
    EXPECT_EQ (listener.events(), (std::vector<std::string> { "opened", "closed", "given up", "opened" }));
    EXPECT_EQ (listener.lastGivenUp, automaticChoice);
    EXPECT_EQ (listener.lastOpened, pick);
    EXPECT_EQ (state->getInt64Property (PluginStateIds::selectedDeviceUid, 0), static_cast<std::int64_t> (pick));
    EXPECT_EQ (state->getSelectedDeviceName ({}), "Kolvane " + juce::String (pick));
    EXPECT_TRUE (state->isAutoSelectDeviceEnabled());
    EXPECT_EQ (engine->numConnectionRequests(), 2);
}

TEST_F (RemoteDeviceClientTest, ListKeepsOnlySupportedProductsAndOpensOnlyCompatibleFreeDevices)
{
    fhtest::ScopedLogCapture log;
    fhtest::DumpLogOnFailure dump (log);
    engine->addDevice (device (1, 12), false);           // another product
    engine->addDevice (device (2, 30, 124), false);      // incompatible OS
    engine->addDevice (device (3, 30, 125, 1), false);   // streaming to another client
    startClient();

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("No device available for auto-selection."); }, 10s));
    settle();
    auto list = client->getDeviceList();
    auto uids = list->getDeviceUids();
    // Sorted so that the check does not depend on the order in which the list holds the devices.
    std::sort (uids.begin(), uids.end());
    EXPECT_EQ (uids, (std::vector<std::uint64_t> { 2, 3 }));
    EXPECT_EQ (list->getIncompatibleDeviceUids(), std::vector<std::uint64_t> { 2 });
    // Device 1 was dropped for its product, and a uid that is not in the list yields no name and
    // zeros.
    EXPECT_FALSE (list->getDeviceName (1).has_value());
    EXPECT_EQ (list->getNumberOfAudioClients (1), 0);
    EXPECT_EQ (list->getProtocolVersion (1), 0);
    EXPECT_TRUE (log.contains ("Device is not running compatible OS Version for this version of Fernhollow."));
    // The incompatible and the busy device are refused on the client's side, before the engine is
    // asked for a connection.
    EXPECT_EQ (engine->numConnectionRequests(), 0);   // nothing passed the checks
    EXPECT_EQ (client->getSelectedDeviceUid(), 0u);
    EXPECT_EQ (listener.count ("opened"), 0);
    // A search that may match only at position 0: the result is 0 just when the text begins with
    // this prefix.
    for (const auto& text : list->getDeviceDescriptions())
        EXPECT_EQ (text.rfind (", productId: ", 0), 0u);

    // Chosen explicitly, the busy device is refused too.
    state->setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, false);
    // Device 3 is listed and compatible, so its one audio client is the only reason left to refuse
    // it.
    state->setInt64Property (PluginStateIds::selectedDeviceUid, 3);
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return log.contains ("Device is already streaming audio to another client!"); }, 10s));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("Failed to open device 3"); }, 10s));
    EXPECT_EQ (engine->numConnectionRequests(), 0);
}

// Both devices are free and the stored one is listed second, so the result shows that the stored
// uid decides and not the list order. Changing the stored uid is all the test does to make the
// running client switch.
TEST_F (RemoteDeviceClientTest, OpensTheStoredDeviceWhenAutomaticSelectionIsOff)
{
    engine->addDevice (device (kFirstUid), false);
    engine->addDevice (device (kSecondUid), false);
    state->setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, false);
    state->setInt64Property (PluginStateIds::selectedDeviceUid, static_cast<std::int64_t> (kSecondUid));
    startClient();

    ASSERT_TRUE (waitForOpen (kSecondUid));
    settle();
    EXPECT_EQ (listener.count ("opened"), 1);

    EXPECT_EQ (listener.lastOpened, kSecondUid);

    // Selecting the other device closes this one, gives it up and opens that one.
    state->setInt64Property (PluginStateIds::selectedDeviceUid, static_cast<std::int64_t> (kFirstUid));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("opened") == 2; }, 10s));
    EXPECT_EQ (listener.events(), (std::vector<std::string> { "opened", "closed", "given up", "opened" }));
    EXPECT_EQ (listener.lastGivenUp, kSecondUid);
    EXPECT_EQ (listener.lastOpened, kFirstUid);
    EXPECT_EQ (client->getSelectedDeviceUid(), kFirstUid);

    // Unpaired: closed and given up, and nothing else is opened.
    state->setInt64Property (PluginStateIds::selectedDeviceUid, 0);
    // A stored uid of 0 means no device. "given up" follows "closed", so waiting for the second
    // one covers both events.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("given up") == 2; }, 10s));
    settle();
    // Compared after settling, when an unwanted third open would stand at the end of the list.
    EXPECT_EQ (listener.events(),
               (std::vector<std::string> { "opened", "closed", "given up", "opened", "closed", "given up" }));
    EXPECT_EQ (listener.lastGivenUp, kFirstUid);
}

TEST_F (RemoteDeviceClientTest, NothingIsOpenedWithoutAStoredDeviceAndAutomaticSelectionOff)
{
    fhtest::ScopedLogCapture log;
    fhtest::DumpLogOnFailure dump (log);
    engine->addDevice (device (kFirstUid), false);
    state->setBoolProperty (PluginStateIds::autoSelectDeviceEnabled, false);
    startClient();
    // Without this wait the test could pass merely because the client had not yet heard of the
    // device.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return client->getDeviceList()->hasDevice (kFirstUid); }, 10s));
    settle();
    EXPECT_EQ (listener.count ("opened"), 0);
    EXPECT_EQ (engine->numConnectionRequests(), 0);
    // The missing message shows that no open was tried, not that one was tried and failed.
    EXPECT_FALSE (log.contains ("Failed to open device"));
}

TEST_F (RemoteDeviceClientTest, OpenAndCloseInOrderAndDetachOfTheOpenDevice)
{
    fhtest::ScopedLogCapture log;
    fhtest::DumpLogOnFailure dump (log);
    engine->addDevice (device (kFirstUid), false);
    startClient();
    ASSERT_TRUE (waitForOpen (kFirstUid));
    auto* open = engine->openDevice (kFirstUid);
    ASSERT_NE (open, nullptr);
    // Checks both ends: the emulator sees the client attached, and the listener has received a
    // block.
    ASSERT_TRUE (
        fhtest::pumpUntil ([&] { return open->audio->statistics().clientAttached && listener.blocks > 0; }, 10s));
    EXPECT_TRUE (fhtest::pumpUntil (
        [&] { return open->dataServer.isClientConnected() && open->signallingServer.numOpenConnections() == 1; }, 10s));

    // The engine reports the detach while the device's connections are still up.
    engine->unlistDevice (kFirstUid);
    engine->messageChannel().reportDevice (3, kFirstUid);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("closed") == 1; }, 10s));
    settle();
    // The two messages write the uid differently: 0xa11ce appears here in decimal as 659918, and
    // in the next one in hexadecimal as a11ce.
    EXPECT_TRUE (log.contains ("deviceUId " + std::to_string (kFirstUid) + " was detached"));
    EXPECT_TRUE (log.contains (fmt::format ("The device we want was detached ({:x})", kFirstUid)));
    EXPECT_FALSE (client->isDeviceOpen());
    EXPECT_FALSE (client->getDeviceList()->hasDevice (kFirstUid));
    // The default of -1 tells a stored 0 from a property that is not there.
    EXPECT_EQ (state->getInt64Property (PluginStateIds::selectedDeviceUid, -1), 0);
    EXPECT_EQ (listener.count ("given up"), 0) << "a device unplugged is not given up";
    // Polled, because the emulator notices the closed connection on its own time.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! open->dataServer.isClientConnected(); }, 10s));
    EXPECT_FALSE (open->audio->statistics().clientAttached);
    // Removed only after the last look through the pointer taken above; the end of the test
    // fetches a new one for the device added next.
    engine->removeDevice (kFirstUid, false);

    // Attached again: opened again.
    engine->addDevice (device (kFirstUid));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("opened") == 2 && client->isDeviceOpen(); }, 10s));
    EXPECT_TRUE (log.contains (fmt::format ("deviceUId {:x} was attached", kFirstUid)));

    // Stopped here and not left to the fixture's destructor, so that the closing event can be
    // checked.
    client->stop();
    // Never two opens without a close between them, and the last word is a close.
    const auto events = listener.events();
    // Must end the test on failure, since front and back of an empty vector are undefined.
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.front(), "opened");
    EXPECT_EQ (events.back(), "closed");
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_FALSE (events[i] == "opened" && events[i - 1] == "opened");
    open = engine->openDevice (kFirstUid);
    ASSERT_NE (open, nullptr);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return ! open->dataServer.isClientConnected(); }, 10s));
    EXPECT_FALSE (open->audio->statistics().clientAttached);
}

TEST_F (RemoteDeviceClientTest, LossOfTheDataSocketClosesTheDeviceAndOpensItAgain)
{
    fhtest::ScopedLogCapture log;
    fhtest::DumpLogOnFailure dump (log);
    engine->addDevice (device (kFirstUid), false);
    startClient();
    ASSERT_TRUE (waitForOpen (kFirstUid));
    // The client counts as open once it has connected; the emulator may not have accepted yet.
    auto& dataServer = engine->openDevice (kFirstUid)->dataServer;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return dataServer.isClientConnected(); }, 10s));
    dataServer.dropConnection();

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("closed") >= 1; }, 10s));
    EXPECT_TRUE (log.contains ("Device disconnected"));

    // The device is still listed and free: the client tries it again every second.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.count ("opened") == 2 && client->isDeviceOpen(); }, 10s));
    // No "given up" stands between the two opens: losing the connection, unlike choosing another
    // device, does not give the device up.
    EXPECT_EQ (listener.events(), (std::vector<std::string> { "opened", "closed", "opened" }));
    EXPECT_TRUE (log.contains ("Trying the device again in 1000 ms"));
    // One request for the first open and one for the reopening.
    EXPECT_EQ (engine->numConnectionRequests(), 2);
}

TEST_F (RemoteDeviceClientTest, AnEngineOfAnotherProtocolVersionIsAWarningAndOpensNothing)
{
    fhtest::ScopedLogCapture log;
    engine->addDevice (device (kFirstUid), false);
    // Set before the client starts, so that its first handshake already meets the other version.
    engine->messageChannel().setHandshakeVersion (4);
    startClient();

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.contains ("protocol version is NOT OK!"); }, 10s));
    // The wait above finds the text at whatever level it was logged; this looks for the whole line
    // among those taken for the warning level.
    const auto warnings = log.linesFrom (spdlog::level::warn);
    EXPECT_NE (std::find (warnings.begin(), warnings.end(), "Connection connected, protocol version is NOT OK!"),
               warnings.end());
    // The device is listed and free, so after settling the version is what accounts for the zero
    // requests.
    settle();
    EXPECT_EQ (engine->numConnectionRequests(), 0);
    EXPECT_EQ (listener.count ("opened"), 0);
}

TEST_F (RemoteDeviceClientTest, StopWhileAJobIsOpeningLeavesNothingOpenAndBalancesItsReports)
{
    engine->addDevice (device (kFirstUid), false);
    engine->setConnectionDelay (800ms);   // the job is inside the open when stop comes
    startClient();
    // Once the engine has received this message its answer is still held back by the delay, and
    // stop falls into that gap.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return engine->messageChannel().countReceived (7) == 1; }, 10s));

    client->stop();
    EXPECT_FALSE (client->isStarted());
    // Equal counts are asked for, not zero: an open that was never reported passes, and so does
    // one reported and then closed.
    EXPECT_EQ (listener.count ("opened"), listener.count ("closed"));
    // Longer than the 800 ms delay, so the held answer has had time to arrive.
    fhtest::pumpFor (1500ms);   // a late answer must not open anything
    // The emulator may have no open device here, and then there are no connections to check.
    if (auto* open = engine->openDevice (kFirstUid))
    {
        EXPECT_FALSE (open->dataServer.isClientConnected());
        EXPECT_EQ (open->signallingServer.numOpenConnections(), 0);
        EXPECT_FALSE (open->audio->statistics().clientAttached);
    }
    // Checked again because a late answer could have added an "opened" with no "closed" after it.
    EXPECT_EQ (listener.count ("opened"), listener.count ("closed"));
}
}   // namespace

// The processor's twelve notifications: each one's text and when it shows, read from
// inputs that a test sets, with the clock driven by hand.
#include "processor/ProcessorNotifications.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace
{
// What the fake inputs report. A plain start: the engine has shaken hands, the
// device is open and listed, nothing is wrong.
struct InputValues
{
    // Ten seconds is past both waits that the cases test, one second for the engine and seven for
    // the choice of a device, so a case that leaves the clock alone meets neither.
    double sinceStart = 10000.0;
    bool logic = false, cubase = false, mismatch = false;
    int blockSize = 128;
    bool bufferDismissed = false, powerDismissed = false, throttling = false;
    int streamLatency = 300;
    bool connection = true;
    // The cases use 0 for an engine that has not shaken hands; 5 is the plugin's own version, as
    // the protocol text below says.
    std::uint32_t engineVersion = 5;
    // Two separate uids: a `wanted` of 0 means that no device is chosen, while `selected` decides
    // which of several incompatible devices the text names.
    std::uint64_t wanted = 7, selected = 7;
    bool wantedListed = true, open = true, autoSelect = true;
    std::vector<std::uint64_t> incompatible;
    std::map<std::uint64_t, juce::String> names;
    std::map<std::uint64_t, int> protocols;
    int reads = 0;
    // Holds the words for what was read, such as "the kit"; they are put into the middle of the
    // notification's sentence, so they need no capital or full stop.
    std::optional<juce::String> failedModelRead;
    // A running count, not a flag: a rise since the last tick is what makes the notice show, so a
    // test raises it for each new drop.
    std::uint32_t editDrops = 0;
};

// The values sit in a base of their own so that a test can assign a fresh InputValues over them
// while the object, which the notifications refer to, stays the same.
struct FakeInputs final : ProcessorNotificationInputs, InputValues
{
    // The body runs before either base is destroyed, so the weak references are cleared while the
    // object is still whole. Notifications that outlive the inputs depend on this to find them
    // gone.
    ~FakeInputs() override { clearWeakReferences(); }

    double getMillisecondsSinceStart() const override { return sinceStart; }
    bool isLogicHost() const override { return logic; }
    bool isCubaseFamilyHost() const override { return cubase; }
    int getHostBlockSize() const override { return blockSize; }
    bool hasHostBufferMismatch() const override { return mismatch; }
    bool isBufferSizeNotificationDismissed() const override { return bufferDismissed; }
    // Writes the field that the query above reads, so a dismissal takes effect on the next tick
    // and a test can undo it by clearing the field.
    void dismissBufferSizeNotification() override { bufferDismissed = true; }
    bool isPowerPlanNotificationDismissed() const override { return powerDismissed; }
    void dismissPowerPlanNotification() override { powerDismissed = true; }
    bool isPowerPlanThrottling() const override { return throttling; }
    int getStreamLatency() const override { return streamLatency; }
    bool hasMessageConnection() const override { return connection; }
    std::uint32_t getEngineProtocolVersion() const override { return engineVersion; }
    std::uint64_t getWantedDeviceUid() const override { return wanted; }
    bool isWantedDeviceListed() const override { return wantedListed; }
    bool isDeviceOpen() const override { return open; }
    std::vector<std::uint64_t> getIncompatibleDeviceUids() const override { return incompatible; }
    std::optional<juce::String> getDeviceName (std::uint64_t uid) const override
    {
        const auto it = names.find (uid);
        // A uid without an entry has no name, which leads to the text without the bracketed name.
        return it != names.end() ? std::optional<juce::String> (it->second) : std::nullopt;
    }
    int getDeviceProtocolVersion (std::uint64_t uid) const override
    {
        const auto it = protocols.find (uid);
        // A uid without an entry reports version 0, which is lower than either version the
        // incompatible-device cases set.
        return it != protocols.end() ? it->second : 0;
    }
    int getOutstandingDeviceReads() const override { return reads; }
    std::optional<juce::String> getFailedModelRead() const override { return failedModelRead; }
    std::uint32_t getEditDrops() const override { return editDrops; }
    std::uint64_t getSelectedDeviceUid() const override { return selected; }
    bool isAutoSelectDeviceEnabled() const override { return autoSelect; }
};

// Positions in the vector that makeProcessorNotifications returns, so the order here must match
// the order there. The enum is unscoped because its values serve directly as subscripts and as int
// keys of the expected maps.
enum Index
{
    bufferSize,
    powerPlan,
    engineProblem,
    noEngine,
    engineProtocol,
    disconnected,
    incompatibleDevice,
    noDevice,
    autoSelecting,
    synchronizing,
    modelNotRead,
    editsDropped
};

class ProcessorNotificationsTest : public fhtest::AppTest
{
protected:
    // Ticks every timer function once, as the manager does; the active ones' texts by index.
    std::map<int, juce::String> tick()
    {
        std::map<int, juce::String> shown;
        // Each timer function is called exactly once per tick. Some of them act on what changed
        // since their last call, so a second call within a tick could give another answer.
        for (int i = 0; i < (int) notifications.size(); ++i)
        {
            auto& n = *notifications[(size_t) i];
            // The text is asked for right after the activation, from the same input values; an
            // inactive notification leaves no entry in the map.
            if (n.timerFunction() == Notification::Activate)
                shown[i] = n.textFunction();
        }
        return shown;
    }

    // The notifications are built from the inputs and flags, so both must be declared before them;
    // members are destroyed in reverse, so the notifications also go first.
    FakeInputs inputs;
    SynchronizingFlags flags;
    std::vector<std::shared_ptr<Notification>> notifications = makeProcessorNotifications (inputs, flags);
};

// One row of the table: `set` changes the defaults, and `expected` is the complete result, so a
// notification that shows without being listed fails the row too.
struct Case
{
    const char* name;
    std::function<void (InputValues&)> set;
    std::map<int, juce::String> expected;
};

const juce::String asioText
    = "Cubase seems to run with ASIO guard enabled. Please disable ASIO Guard in Device Setup menu!";
const juce::String logicText
    = "Please set the Process Buffer Range setting to Low in Logic. The medium and large settings are not supported.";
const juce::String noEngineText = "Cannot connect to the Fernhollow Engine. Please start the Fernhollow Engine, as it "
                                  "is required in order to communicate with the devices.";
const juce::String autoSelectText
    = "Attempting to auto-select a device. Please make sure your device is connected and powered on.";
const juce::String noDeviceText = "No device is selected. If you have multiple devices available, please select your "
                                  "specific device in the options tab!";
const juce::String disconnectedText
    = "The paired device is disconnected! Connect and power on this device, or unpair it to select another device.";

const juce::String droppedText = "Edits that never reached the device were dropped.";

juce::String blockText (int samples)
{
    return "Your host audio buffer size is " + juce::String (samples)
        + " samples. It is recommended that you use 256 samples or lower. Please re-configure your host.";
}
}   // namespace

TEST_F (ProcessorNotificationsTest, EachShowsWithItsTextUnderItsConditions)
{
    // Limits are tested in pairs, one row on each side: 256 and 257 samples, 512 and 513 in Logic,
    // a latency of 5000 and 5001.
    const Case cases[] = {
        { "plain start", [] (InputValues&) {}, {} },
        { "block of 256", [] (InputValues& in) { in.blockSize = 256; }, {} },
        { "block of 257", [] (InputValues& in) { in.blockSize = 257; }, { { bufferSize, blockText (257) } } },
        { "Logic accepts 512",
          [] (InputValues& in) {
              // 512 is over the general limit of 256, so an empty result shows that Logic has a
              // limit of its own.
              in.logic = true;
              in.blockSize = 512;
          },
          {} },
        { "Logic refuses 513",
          [] (InputValues& in) {
              in.logic = true;
              in.blockSize = 513;
          },
          { { bufferSize, logicText } } },
        { "Cubase mismatch",
          [] (InputValues& in) {
              // The block size stays at 128, so the mismatch alone brings the text; the next row
              // shows that it counts for nothing outside Cubase.
              in.cubase = true;
              in.mismatch = true;
          },
          { { bufferSize, asioText } } },
        { "mismatch outside Cubase", [] (InputValues& in) { in.mismatch = true; }, {} },
        { "buffer dismissed",
          [] (InputValues& in) {
              in.blockSize = 1024;
              in.bufferDismissed = true;
          },
          {} },
        { "throttling",
          [] (InputValues& in) { in.throttling = true; },
          { { powerPlan,
              "Fernhollow performs better if you change your Windows power plan to 'High Performance', or disable CPU "
              "throttling in your current plan." } } },
        { "throttling dismissed",
          [] (InputValues& in) {
              in.throttling = true;
              in.powerDismissed = true;
          },
          {} },
        { "latency 5000", [] (InputValues& in) { in.streamLatency = 5000; }, {} },
        { "latency 5001",
          [] (InputValues& in) { in.streamLatency = 5001; },
          { { engineProblem,
              "There's a problem with the Fernhollow Engine. Please re-plug the USB cable for this device." } } },
        { "no engine within the first second",
          [] (InputValues& in) {
              // The wait ends at exactly 1000 ms: 999 shows nothing, and 1000 in the next row
              // shows the text.
              in.sinceStart = 999;
              in.engineVersion = 0;
          },
          {} },
        { "no engine after a second",
          [] (InputValues& in) {
              in.sinceStart = 1000;
              in.engineVersion = 0;
          },
          { { noEngine, noEngineText } } },
        { "no message connection", [] (InputValues& in) { in.connection = false; }, { { noEngine, noEngineText } } },
        { "engine speaks protocol 4",
          [] (InputValues& in) { in.engineVersion = 4; },
          { { engineProtocol,
              "The plugin's protocol version (5) is incompatible with the Fernhollow Engine's protocol version (4). "
              "Please reinstall the Fernhollow suite." } } },
        { "wanted device not listed",
          [] (InputValues& in) {
              in.wantedListed = false;
              in.open = false;
          },
          { { disconnected, disconnectedText } } },
        { "no device notification before the handshake",
          [] (InputValues& in) {
              // Several conditions are set at once: no device is wanted, none is open and one is
              // incompatible. The missing handshake holds their notifications back, and at 500 ms
              // the missing engine is not reported yet either.
              in.sinceStart = 500;
              in.engineVersion = 0;
              in.wantedListed = false;
              in.open = false;
              in.wanted = 0;
              in.incompatible = { 3 };
          },
          {} },
        { "incompatible newer device with a name",
          [] (InputValues& in) {
              // The device must be closed here, since an open one keeps this notification away, as
              // a later row shows.
              in.open = false;
              in.incompatible = { 3 };
              in.names[3] = "Kolvane";
              in.protocols[3] = 126;
          },
          { { incompatibleDevice,
              "The connected device (Kolvane) has an incompatible OS version! Please update the Fernhollow suite to a "
              "later version." } } },
        { "incompatible older device without a name",
          [] (InputValues& in) {
              in.open = false;
              in.incompatible = { 3 };
              // The version decides the advice: 124 asks for an update of the device, whereas 126
              // in the row above asks for an update of the suite.
              in.protocols[3] = 124;
          },
          { { incompatibleDevice,
              "The connected device has an incompatible OS version! Please update the device's OS to a later "
              "version." } } },
        { "the selected incompatible device is the one named",
          [] (InputValues& in) {
              in.open = false;
              in.incompatible = { 3, 4 };
              // Device 3 comes first in the list and has no version entry, so it would give
              // another name and the other advice. The expected text thus proves that both name
              // and version are taken from device 4.
              in.selected = 4;
              in.names[3] = "First";
              in.names[4] = "Second";
              in.protocols[4] = 130;
          },
          { { incompatibleDevice,
              "The connected device (Second) has an incompatible OS version! Please update the Fernhollow suite to a "
              "later version." } } },
        { "incompatible device while one is open", [] (InputValues& in) { in.incompatible = { 3 }; }, {} },
        { "auto-selecting",
          [] (InputValues& in) {
              // Auto-select is on by default, so at ten seconds this text shows in place of the
              // one that no device is selected.
              in.wanted = 0;
              in.open = false;
          },
          { { autoSelecting, autoSelectText } } },
        { "no device chosen within seven seconds",
          [] (InputValues& in) {
              in.wanted = 0;
              in.open = false;
              in.autoSelect = false;
              // With auto-select off, the wait ends at exactly 7000 ms: 6999 is still silent.
              in.sinceStart = 6999;
          },
          {} },
        { "no device chosen after seven seconds",
          [] (InputValues& in) {
              in.wanted = 0;
              in.open = false;
              in.autoSelect = false;
              in.sinceStart = 7000;
          },
          { { noDevice, noDeviceText } } },
        { "a model read failed, the device open",
          [] (InputValues& in) { in.failedModelRead = "the sound of T3"; },
          { { modelNotRead,
              "The device's model could not be read: the read of the sound of T3 failed. The values shown are not "
              "the device's until it is read again." } } },
        { "a model read failed, the device closed for its reopen",
          [] (InputValues& in) {
              in.failedModelRead = "the kit";
              // The wanted device is still listed, so a closed device alone does not bring the
              // disconnected text, and the failed read goes on being reported.
              in.open = false;
          },
          { { modelNotRead,
              "The device's model could not be read: the read of the kit failed. The values shown are not the "
              "device's until it is read again." } } },
        { "edits were dropped, while the model is read",
          [] (InputValues& in) {
              // The rows before this one report a count of 0, so 1 is a rise. Two notifications
              // show together; the map sorts by index, so the order in which they are written here
              // does not matter.
              in.editDrops = 1;
              in.reads = 3;
          },
          { { editsDropped, droppedText },
            { synchronizing, "Synchronizing with the device. Please wait, this may take a short while." } } },
    };
    for (const auto& c : cases)
    {
        // Only the values are replaced, and the same notifications serve all rows. Whatever they
        // remember themselves carries over from row to row.
        static_cast<InputValues&> (inputs) = InputValues();
        // Without this, a synchronizing notice marked as shown in an earlier row could stay hidden
        // in a later one.
        flags = {};
        c.set (inputs);
        EXPECT_EQ (tick(), c.expected) << c.name;
    }
}

TEST_F (ProcessorNotificationsTest, SeveritiesButtonsAndDismissal)
{
    // Stops the test on a wrong count, because the severities below are read by the same index and
    // would run past their end.
    ASSERT_EQ (notifications.size(), 12u);
    const int severities[] = { 2, 2, 0, 0, 0, 2, 0, 3, 3, 3, 0, 2 };
    for (size_t i = 0; i < notifications.size(); ++i)
    {
        EXPECT_EQ (notifications[i]->severity, severities[i]) << i;
        EXPECT_TRUE (notifications[i]->keepWhenInactive) << i;
        // The first two, buffer size and power plan, are the ones that can be dismissed, so they
        // have one response and the rest have none.
        EXPECT_EQ (notifications[i]->responses.size(), i < 2 ? 1u : 0u) << i;
    }

    inputs.blockSize = 512;
    inputs.throttling = true;
    EXPECT_EQ (tick().size(), 2u);
    // The response reaches the inputs, which keep the dismissal; the checks after it show that one
    // dismissal leaves the other notification alone.
    notifications[bufferSize]->setResponse (Notification::Dismiss);
    EXPECT_TRUE (inputs.bufferDismissed);
    EXPECT_FALSE (inputs.powerDismissed);
    notifications[powerPlan]->setResponse (Notification::Dismiss);
    EXPECT_TRUE (inputs.powerDismissed);
    EXPECT_TRUE (tick().empty());

    // Brought back, as when the preferences are reset.
    inputs.bufferDismissed = inputs.powerDismissed = false;
    // Both show again without being rebuilt, since the dismissal is read from the inputs at each
    // tick.
    EXPECT_EQ (tick().size(), 2u);
}

TEST_F (ProcessorNotificationsTest, SynchronizingShowsOncePerOpenWhileTheFirstReadsAreOutstanding)
{
    inputs.reads = 30;
    EXPECT_EQ (tick().count (synchronizing), 1u);
    // Reaching zero ends the first burst of this open; the 2 reads set next belong to the same
    // open and stay silent.
    inputs.reads = 0;
    EXPECT_TRUE (tick().empty());
    inputs.reads = 2;   // later reads of the same open show nothing
    EXPECT_TRUE (tick().empty());

    // A second instance of the process shares the flags: suppressed while the device stays open.
    FakeInputs second;
    second.reads = 5;
    auto others = makeProcessorNotifications (second, flags);
    // This instance has shown nothing itself and has reads outstanding; the shared flags alone
    // hold it back.
    EXPECT_EQ (others[synchronizing]->timerFunction(), Notification::Deactivate);

    // Closed and opened again: the first burst shows again.
    inputs.open = false;
    // This tick is needed: the notifications see the inputs only when ticked, so a close and
    // reopen between two ticks would go unnoticed.
    EXPECT_TRUE (tick().empty());
    inputs.open = true;
    inputs.reads = 36;
    EXPECT_EQ (tick().count (synchronizing), 1u);
}

TEST_F (ProcessorNotificationsTest, AfterTheInputsAreGoneTextsReadErrorAndNothingShows)
{
    // On the heap, so that the inputs can be destroyed while their notifications live on.
    auto gone = std::make_unique<FakeInputs>();
    gone->throttling = true;
    auto orphans = makeProcessorNotifications (*gone, flags);
    // Proves that the notification was active with its inputs present, so the Deactivate below
    // comes from their loss.
    EXPECT_EQ (orphans[powerPlan]->timerFunction(), Notification::Activate);
    gone.reset();
    for (const auto& n : orphans)
    {
        EXPECT_EQ (n->textFunction(), "ERROR");
        EXPECT_EQ (n->timerFunction(), Notification::Deactivate);
    }
    orphans[bufferSize]->setResponse (Notification::Dismiss);   // nothing to tell: no crash
}

// The notice of dropped edits shows for five seconds from the tick that first
// shows it, however late that tick comes, and a later drop shows it afresh.
TEST_F (ProcessorNotificationsTest, DroppedEditsAreSaidForFiveSecondsFromTheFirstTickAfterTheDrop)
{
    // Sets the count and the clock, then ticks once. The notice remembers earlier ticks, so the
    // calls below form one sequence and cannot be reordered.
    const auto shows = [&] (std::uint32_t drops, double atMs) {
        inputs.editDrops = drops;
        inputs.sinceStart = atMs;
        const auto shown = tick();
        const auto it = shown.find (editsDropped);
        EXPECT_TRUE (it == shown.end() || it->second == droppedText);
        return it != shown.end();
    };
    EXPECT_FALSE (shows (0, 10000.0));
    // The five seconds start at this tick, at 30000, so the notice still shows at 34999 and is
    // gone at 35000.
    EXPECT_TRUE (shows (1, 30000.0)) << "a tick long after the drop";
    EXPECT_TRUE (shows (1, 34999.0));
    EXPECT_FALSE (shows (1, 35000.0));
    EXPECT_FALSE (shows (1, 60000.0)) << "a drop is said once";
    EXPECT_TRUE (shows (2, 61000.0));
    // The drop first shown at 61000 would have ended at 66000; the new one at 65000 starts the
    // time again, so the notice lasts until just before 70000.
    EXPECT_TRUE (shows (3, 65000.0)) << "a drop while it shows shows it afresh";
    EXPECT_TRUE (shows (3, 69999.0));
    EXPECT_FALSE (shows (3, 70000.0));
}

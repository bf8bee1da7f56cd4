/*
 * Answers the notifications' questions by asking the processor and the objects it gives access to
 * at the time of each call. What it keeps itself is the start time with its clock, the power plan
 * probe and the count of dropped edits. Answers that need the device list or the message
 * connection fall back to 0, empty or nullopt when there is none. The object is registered as the
 * dropped-edits listener from construction to destruction, and drops reported on other threads
 * reach the readers through an atomic counter.
 */
#include "processor/ProcessorNotificationSource.h"

#include "processor/CommonAudioProcessor.h"

#include <algorithm>

// startMs is read through followedClock, so followedClock has to stay declared before it: members
// are initialised in the order of their declaration.
ProcessorNotificationSource::ProcessorNotificationSource (CommonAudioProcessor& processorToUse)
    : processor (processorToUse),
      followedClock (&processor.getClock()),
      startMs (followedClock->nowMs()),
      probe (std::make_unique<LinuxPowerPlanProbe>())
{
    // Registered last, when every member is set, since a drop may be reported from another thread
    // from here on.
    processor.getDeviceInterface().setDroppedEditsListener (this);
}

ProcessorNotificationSource::~ProcessorNotificationSource()
{
    // Both steps run while the counter that editsDropped uses still exists; members are destroyed
    // after this body.
    clearWeakReferences();
    processor.getDeviceInterface().setDroppedEditsListener (nullptr);
}

// Null is accepted and makes isPowerPlanThrottling answer false.
void ProcessorNotificationSource::setPowerPlanProbe (std::unique_ptr<PowerPlanProbe> newProbe)
{
    probe = std::move (newProbe);
}

double ProcessorNotificationSource::getMillisecondsSinceStart() const
{
    // A clock given to the processor later (tests drive one) counts from when it came.
    const Clock& now = processor.getClock();
    // Clocks are told apart by address, and the count restarts at the first call that sees a new
    // one: if it reads 5000 then, that call returns 0, and a call at 5250 returns 250. This
    // changes members in a const method, hence the mutable ones.
    if (&now != followedClock)
    {
        followedClock = &now;
        startMs = now.nowMs();
    }
    return now.nowMs() - startMs;
}
bool ProcessorNotificationSource::isLogicHost() const
{
    return processor.getHostContext().host().isLogic();
}
bool ProcessorNotificationSource::isCubaseFamilyHost() const
{
    return processor.isHostCubaseFamily();
}
int ProcessorNotificationSource::getHostBlockSize() const
{
    return processor.getHostBlockSize();
}
bool ProcessorNotificationSource::hasHostBufferMismatch() const
{
    return processor.hasHostBufferMismatch();
}

// Kept in the global preferences, not in the plug-in state, so a dismissal is not tied to one host
// session.
bool ProcessorNotificationSource::isBufferSizeNotificationDismissed() const
{
    return processor.getGlobalPreferences()->getBufferSizeNotificationDismissed();
}

void ProcessorNotificationSource::dismissBufferSizeNotification()
{
    processor.getGlobalPreferences()->setBufferSizeNotificationDismissed (true);
}

bool ProcessorNotificationSource::isPowerPlanNotificationDismissed() const
{
    return processor.getGlobalPreferences()->getWindowsPowerPlanNotificationDismissed();
}

void ProcessorNotificationSource::dismissPowerPlanNotification()
{
    processor.getGlobalPreferences()->setWindowsPowerPlanNotificationDismissed (true);
}

bool ProcessorNotificationSource::isPowerPlanThrottling() const
{
    // An unknown answer counts as not throttling: a missing probe and a reading without a value
    // both give false. The probe is read anew on each call.
    return probe != nullptr && probe->read().throttling.value_or (false);
}

int ProcessorNotificationSource::getStreamLatency() const
{
    return processor.getEngineClient().getStreamValue2();
}

bool ProcessorNotificationSource::hasMessageConnection() const
{
    return processor.getEngineClient().getMessageConnection() != nullptr;
}

std::uint32_t ProcessorNotificationSource::getEngineProtocolVersion() const
{
    // Taken once into a local, so the null test and the version concern the same connection; 0
    // means there is none.
    const auto connection = processor.getEngineClient().getMessageConnection();
    return connection != nullptr ? connection->getProtocolVersion() : 0;
}

// Asks the engine client, whereas getSelectedDeviceUid asks the plug-in state.
std::uint64_t ProcessorNotificationSource::getWantedDeviceUid() const
{
    return processor.getEngineClient().getSelectedDeviceUid();
}

bool ProcessorNotificationSource::isWantedDeviceListed() const
{
    return processor.getEngineClient().isSelectedDeviceListed();
}

bool ProcessorNotificationSource::isDeviceOpen() const
{
    return processor.getEngineClient().isDeviceOpen();
}

std::vector<std::uint64_t> ProcessorNotificationSource::getIncompatibleDeviceUids() const
{
    const auto list = processor.getEngineClient().getDeviceList();
    // A caller cannot tell a missing list from one without incompatible devices: both come out
    // empty.
    return list != nullptr ? list->getIncompatibleDeviceUids() : std::vector<std::uint64_t> {};
}

std::optional<juce::String> ProcessorNotificationSource::getDeviceName (std::uint64_t uid) const
{
    const auto list = processor.getEngineClient().getDeviceList();
    return list != nullptr ? list->getDeviceName (uid) : std::nullopt;
}

int ProcessorNotificationSource::getDeviceProtocolVersion (std::uint64_t uid) const
{
    const auto list = processor.getEngineClient().getDeviceList();
    return list != nullptr ? list->getProtocolVersion (uid) : 0;
}

int ProcessorNotificationSource::getOutstandingDeviceReads() const
{
    // An open whose model is not read yet counts as a read outstanding, also
    // before its reads are posted.
    const int pending = processor.getAsyncDataWorker().pendingRequestCount();
    // While opening, 0 pending requests give 1 and 3 give 3; in other phases 0 stays 0. Without
    // this floor an open would look finished before its first read is posted.
    return processor.getDeviceOpenPhase() == DeviceOpenState::Phase::opening ? std::max (pending, 1) : pending;
}

std::optional<juce::String> ProcessorNotificationSource::getFailedModelRead() const
{
    // No value means that the model is not missing; the description is asked for only when it is.
    if (! processor.isDeviceModelMissing())
        return std::nullopt;
    return juce::String (processor.describeFailedModelRead());
}

// A running total that no method here resets, so new drops show as a difference from an earlier
// reading.
std::uint32_t ProcessorNotificationSource::getEditDrops() const
{
    return editDrops.load();
}

void ProcessorNotificationSource::editsDropped()
{
    // One atomic step, so drops reported by two threads at once are both counted.
    editDrops.fetch_add (1);
}

std::uint64_t ProcessorNotificationSource::getSelectedDeviceUid() const
{
    // The state keeps the uid signed. The cast keeps all 64 bits, so a stored -1 reads as
    // 18446744073709551615 and uids above the signed range come back intact.
    return static_cast<std::uint64_t> (processor.getPluginState()->getSelectedDeviceUid());
}

bool ProcessorNotificationSource::isAutoSelectDeviceEnabled() const
{
    return processor.getPluginState()->isAutoSelectDeviceEnabled();
}

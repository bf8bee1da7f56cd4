#pragma once

#include "model/DroppedEditsListener.h"
#include "platform/PowerPlanProbe.h"
#include "processor/ProcessorNotifications.h"

#include <atomic>
#include <memory>

class Clock;
class CommonAudioProcessor;

// The processor's notification inputs, read from the processor, its engine client,
// its data worker, the plug-in state and the global preferences, and from a power
// plan probe, and told by the device model of edits it dropped. Built with
// the processor, which it must not outlive; the processor's device client stops
// before it goes (no open can tell it then). Tests give the processor a clock and
// this source a probe before the notifications tick.
class ProcessorNotificationSource final : public ProcessorNotificationInputs, private Vantu::DroppedEditsListener
{
public:
    explicit ProcessorNotificationSource (CommonAudioProcessor& processor);
    ~ProcessorNotificationSource() override;

    // Message thread: the probe of the power settings. The time since the start is
    // read from the processor's clock, counted from when that clock was given.
    void setPowerPlanProbe (std::unique_ptr<PowerPlanProbe> newProbe);

    double getMillisecondsSinceStart() const override;
    bool isLogicHost() const override;
    bool isCubaseFamilyHost() const override;
    int getHostBlockSize() const override;
    bool hasHostBufferMismatch() const override;
    bool isBufferSizeNotificationDismissed() const override;
    void dismissBufferSizeNotification() override;
    bool isPowerPlanNotificationDismissed() const override;
    void dismissPowerPlanNotification() override;
    bool isPowerPlanThrottling() const override;
    int getStreamLatency() const override;
    bool hasMessageConnection() const override;
    std::uint32_t getEngineProtocolVersion() const override;
    std::uint64_t getWantedDeviceUid() const override;
    bool isWantedDeviceListed() const override;
    bool isDeviceOpen() const override;
    std::vector<std::uint64_t> getIncompatibleDeviceUids() const override;
    std::optional<juce::String> getDeviceName (std::uint64_t uid) const override;
    int getDeviceProtocolVersion (std::uint64_t uid) const override;
    int getOutstandingDeviceReads() const override;
    std::optional<juce::String> getFailedModelRead() const override;
    std::uint32_t getEditDrops() const override;
    std::uint64_t getSelectedDeviceUid() const override;
    bool isAutoSelectDeviceEnabled() const override;

private:
    // Vantu::DroppedEditsListener (the device client's job thread, or the I/O
    // processor's): counts the drop.
    void editsDropped() override;

    CommonAudioProcessor& processor;
    mutable const Clock* followedClock;   // the processor's clock the start was taken from
    mutable double startMs;
    std::unique_ptr<PowerPlanProbe> probe;
    std::atomic<std::uint32_t> editDrops { 0 };
};

/*
 * Carries one block of device audio to the host through a scratch buffer, deviceChannels, that the
 * steps share. A block needs decideFade first, then readDeviceChannels, then either fillBus for
 * each bus or mixMonitoredBuses, and advanceFade last, with the same sample count throughout. The
 * monitor flags and the requested gain are atomics, so another thread can change them between or
 * during blocks.
 */
#include "processor/HostOutputStage.h"

#include "processor/SamplePublisher.h"
#include "realtime/AudioRingSet.h"

#include <algorithm>

HostOutputStage::HostOutputStage (const std::vector<BusChannelMapEntry>& busChannelMap,
                                  SamplePublisher& samplePublisher)
    : map (busChannelMap),
      publisher (samplePublisher),
      deviceChannels (kNumDeviceChannels, kMaxBlock),
      monitored (new std::atomic<bool>[busChannelMap.size()])
{
    // A new juce::AudioBuffer holds undefined samples, so it is silenced in case a bus is filled
    // before the first read.
    deviceChannels.clear();
    for (std::size_t i = 0; i < map.size(); ++i)
        monitored[i] = false;
}

void HostOutputStage::prepare (double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        mainGain.reset (sampleRate, kMainGainRampSeconds);
    // Jumping here keeps the first block from ramping up from the initial gain of 0.
    mainGain.setCurrentAndTargetValue (requestedMainGain.load());
}

void HostOutputStage::setBusMonitored (int bus, bool on) noexcept
{
    if (bus >= 0 && bus < static_cast<int> (map.size()))
        monitored[static_cast<std::size_t> (bus)] = on;
}

bool HostOutputStage::isBusMonitored (int bus) const noexcept
{
    return bus >= 0 && bus < static_cast<int> (map.size()) && monitored[static_cast<std::size_t> (bus)].load();
}

void HostOutputStage::decideFade (int readStatus, double nowMs, double unmuteMs, double sampleRate) noexcept
{
    if (readStatus != AudioRingSet::dataAvailable || nowMs <= unmuteMs)
    {
        // Missing data wins when both conditions hold, but a later block that has data and is
        // still before the unmute time arms the long fade again.
        const double seconds = readStatus != AudioRingSet::dataAvailable ? kGapFadeSeconds : kStartFadeSeconds;
        if (sampleRate > 0.0)
            fade.reset (sampleRate, seconds);
        // Must follow reset, which sets the ramp length but moves the current value to the old
        // target, possibly 1.
        fade.setCurrentAndTargetValue (0.0f);
        return;
    }
    // Calling this every block doesn't restart the ramp, since an unchanged target is ignored. At
    // 48000 Hz the 1 s fade takes 48000 steps, so a block of 480 samples raises the level by 0.01.
    fade.setTargetValue (1.0f);
}

void HostOutputStage::readDeviceChannels (AudioRingSet& deviceToHost, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, kMaxBlock);
    static constexpr int kAllChannels[kNumDeviceChannels] { 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                            10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    auto* const* outs = deviceChannels.getArrayOfWritePointers();
    deviceToHost.readChannels (outs, kAllChannels, kNumDeviceChannels, numSamples);
    if (fade.getCurrentValue() < 1.0f)
    {
        // Every channel gets the same ramp, from a copy of the fade's state.
        for (int c = 0; c < kNumDeviceChannels; ++c)
        {
            // Applying the gain advances the object it is called on. With the shared fade, channel
            // 1 would start where channel 0 ended.
            auto ramp = fade;
            ramp.applyGain (outs[c], numSamples);
        }
    }
}

int HostOutputStage::deviceChannelFor (int bus, int channel) const noexcept
{
    // The index isn't checked here; callers pass a bus within the map.
    const auto& entry = map[static_cast<std::size_t> (bus)];
    // A mono bus at 5 gives 5 for channels 0 and 1. A stereo bus at 18 gives 18 and 19, and its
    // channel 2 would be 20, which is past the end and gives -1.
    const int d = entry.firstDeviceChannel + (entry.stereo ? channel : 0);
    return d < kNumDeviceChannels && entry.firstDeviceChannel + channel < kNumDeviceChannels ? d : -1;
}

void HostOutputStage::fillBus (juce::AudioBuffer<float>& busBuffer, int bus, int numSamples) noexcept
{
    if (bus < 0 || bus >= static_cast<int> (map.size()))
        return;
    numSamples = std::clamp (numSamples, 0, kMaxBlock);
    for (int l = 0; l < busBuffer.getNumChannels(); ++l)
    {
        const int d = deviceChannelFor (bus, l);
        if (d < 0)
            continue;   // beyond the device's channels: left as it is
        float* out = busBuffer.getWritePointer (l);
        juce::FloatVectorOperations::copy (out, deviceChannels.getReadPointer (d), numSamples);
        publisher.publish (1, bus, l, out, numSamples);
    }
}

void HostOutputStage::mixMonitoredBuses (juce::AudioBuffer<float>& main, int numSamples) noexcept
{
    numSamples = std::clamp (numSamples, 0, kMaxBlock);
    const int mainChannels = main.getNumChannels();
    main.clear (0, numSamples);
    for (int bus = 0; bus < static_cast<int> (map.size()); ++bus)
    {
        // Loaded once per bus, so a change in mid-block can't put only one side of a stereo bus
        // into the mix.
        const bool heard = monitored[static_cast<std::size_t> (bus)].load (std::memory_order_relaxed);
        for (int j = 0; j < mainChannels; ++j)
        {
            const int d = deviceChannelFor (bus, j);
            if (d < 0)
                continue;
            const float* source = deviceChannels.getReadPointer (d);
            if (heard)
                juce::FloatVectorOperations::add (main.getWritePointer (j), source, numSamples);
            // Track buses are published whether heard or not, and before the main gain. Bus 0
            // waits for the finished mix below.
            if (bus >= 1)
                publisher.publish (1, bus, j, source, numSamples);
        }
    }

    // A changed request starts a ramp from the current gain, which avoids a click; an unchanged
    // one does nothing.
    mainGain.setTargetValue (requestedMainGain.load (std::memory_order_relaxed));
    if (mainGain.isSmoothing())
        mainGain.applyGain (main, numSamples);   // the same gain for every channel of a sample
    else if (const float gain = mainGain.getTargetValue(); gain == 0.0f)
        main.clear (0, numSamples);
    else if (gain != 1.0f)
        main.applyGain (0, numSamples, gain);

    for (int j = 0; j < mainChannels; ++j)
        publisher.publish (1, 0, j, main.getReadPointer (j), numSamples);
}

void HostOutputStage::advanceFade (int numSamples) noexcept
{
    // The per-channel ramps ran on copies, so the shared fade has not moved yet. Skipping the
    // block's samples makes the next block continue where this one ended.
    if (fade.getCurrentValue() < 1.0f)
        fade.skip (numSamples);
}

#pragma once

// A device listener that passes every call on to the processor, with the audio
// threads' entry points (the shared-memory audio thread's block and plug-in data
// calls) marked as audio threads, so that their heap and blocking calls are counted.
#include "support/AudioThreadChecks.h"
#include "support/ForwardingDeviceListener.h"

#include <atomic>

namespace fhtest
{
class MarkingDeviceListener final : public ForwardingDeviceListener
{
public:
    using ForwardingDeviceListener::ForwardingDeviceListener;

    // Shared-memory audio thread.
    void audioBlockReceived (float* const* device, int numDevice, float* const* host, int numHost, int numSamples,
                             double timeStampMs) override
    {
        const ScopedAudioThread mark;
        ForwardingDeviceListener::audioBlockReceived (device, numDevice, host, numHost, numSamples, timeStampMs);
        note (mark.calls());
        samples += static_cast<std::uint64_t> (numSamples);
    }
    void fillPluginData (std::uint8_t* data, int capacity, int numSamples, int stride) override
    {
        const ScopedAudioThread mark;
        ForwardingDeviceListener::fillPluginData (data, capacity, numSamples, stride);
        note (mark.calls());
    }

    // Heap and blocking calls counted on the marked calls, and how many calls were marked.
    std::atomic<std::uint64_t> calls { 0 };
    std::atomic<std::uint64_t> blocks { 0 };
    // Device samples handed to the processor.
    std::atomic<std::uint64_t> samples { 0 };

private:
    void note (const AudioThreadCalls& c)
    {
        calls += c.total();
        ++blocks;
    }
};
}   // namespace fhtest

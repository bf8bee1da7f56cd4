/*
 * Moves each audio block from the shared-memory connection to the current listener on the audio
 * thread, and passes stream changes to a second thread that reports them. A pending change holds
 * blocks back until the listener has heard of it. Both threads load the listener afresh for each
 * call and count themselves in and out, which lets setListener swap it without a lock.
 */
#include "engine/DeviceAudioPort.h"

#include <algorithm>
#include <thread>

DeviceAudioPort::DeviceAudioPort (SharedMemoryAudioConnection& audioConnection, int engineBufferSize)
    : audio (audioConnection), characteristics (audioConnection, engineBufferSize, [this] { reportStreamChange(); })
{
    // Last step of construction: a callback that comes at once finds every member ready.
    audio.setClient (this);
}

DeviceAudioPort::~DeviceAudioPort()
{
    audio.setClient (nullptr);
}

void DeviceAudioPort::setListener (Listener* l)
{
    // The store must come before the waits: a call counted in later loads the new pointer, so only
    // calls already under way need waiting for.
    listener = l;
    waitForCallToEnd (audioCalls);
    waitForCallToEnd (reportCalls);
}

void DeviceAudioPort::waitForCallToEnd (const std::atomic<std::uint64_t>& count)
{
    // An even count means no call is running. With 7 the fourth call is under way, and the wait
    // ends at 8 or any later value, since any change means that call is over.
    const auto now = count.load();
    if (now % 2 == 0)
        return;
    while (count.load() == now)
        std::this_thread::yield();
}

void DeviceAudioPort::reportStreamChange()
{
    const CallOnListener call (reportCalls);
    if (auto* l = listener.load())
        l->streamCharacteristicsChanged();
}

void DeviceAudioPort::streamCharacteristicsChanged (IpcConnectionAudioDataCommon*, std::uint16_t newBlockSize,
                                                    std::uint16_t newStreamValue2)
{
    characteristics.post (newBlockSize, newStreamValue2);
}

void DeviceAudioPort::audioBlockReceived (IpcConnectionAudioDataCommon*, SharedMemoryAudioData* block)
{
    if (characteristics.isPending())
        return;

    const double timeStamp = block->timeStampMs;
    // The connection has checked the block; each value is still read once and bounded,
    // so that nothing the engine rewrites meanwhile can index past the block.
    const int samples = std::min<int> (block->blockSize, SharedMemoryAudioData::kMaxSamples);
    // Counted in before the load and out by the destructor, so the early return below also leaves
    // the count even.
    const CallOnListener call (audioCalls);
    auto* l = listener.load();
    if (samples == 0 || l == nullptr)
        return;

    // A fill that would not fit is skipped while the audio still goes on. At stride 4, 512 samples
    // need 2048 bytes.
    const int stride = pluginDataStride.load();
    if (samples * stride <= SharedMemoryAudioData::kPluginDataBytes)
        l->fillPluginData (block->pluginData,
                           std::clamp<int> (block->pluginDataCapacity, 0, SharedMemoryAudioData::kPluginDataBytes),
                           samples, stride);

    const int numDevice = std::min<int> (block->numDeviceChannels, SharedMemoryAudioData::kMaxDeviceChannels);
    const int numHost = std::min<int> (block->numHostChannels, SharedMemoryAudioData::kMaxHostChannels);

    // Loaded once, so a whole block gets one gain even if it is changed meanwhile.
    const float gain = outputGain.load();
    if (gain != 1.0f)
        for (int ch = 0; ch < numDevice; ++ch)
            for (int i = 0; i < samples; ++i)
                block->deviceChannels[ch][i] *= gain;

    for (int ch = 0; ch < numDevice; ++ch)
        deviceChannelPointers[ch] = block->deviceChannels[ch];
    for (int ch = 0; ch < numHost; ++ch)
        hostChannelPointers[ch] = block->hostChannels[ch];

    l->audioBlockReceived (deviceChannelPointers, numDevice, hostChannelPointers, numHost, samples, timeStamp);
    l->engineDataReceived (block->engineData,
                           std::clamp<int> (block->engineDataLength, 0, SharedMemoryAudioData::kEngineDataBytes));
}

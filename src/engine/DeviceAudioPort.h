#pragma once

#include "engine/SharedMemoryAudioConnection.h"
#include "engine/SharedMemoryAudioData.h"
#include "engine/StreamCharacteristicsThread.h"

#include <atomic>
#include <cstdint>

// The real-time side of the device client: every block that the shared-memory
// audio connection hands on its audio thread goes from here to the listener, with
// the output gain applied to the device channels in place; every stream change
// goes to the characteristics thread, and blocks are dropped until it has been
// reported. The device session only sets the stride (before it starts the audio
// thread) and the listener: the two share atomics, never a lock.
class DeviceAudioPort final : public IpcConnectionAudioDataCommon::Client
{
public:
    // What the port calls; implemented by the processor. Each returns promptly.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Characteristics thread; the new values are the port's getBlockSize and getStreamValue2.
        virtual void streamCharacteristicsChanged() = 0;
        // Audio thread: reads the device channels, writes the host channels in place.
        virtual void audioBlockReceived (float* const* deviceChannels, int numDeviceChannels,
                                         float* const* hostChannels, int numHostChannels, int numSamples,
                                         double timeStampMs)
            = 0;
        // Audio thread.
        virtual void engineDataReceived (const std::uint8_t* data, int length) = 0;
        // Audio thread.
        virtual void fillPluginData (std::uint8_t* data, int capacity, int numSamples, int stride) = 0;
    };

    // Becomes the audio connection's client; both the port and the connection outlive
    // the audio thread.
    DeviceAudioPort (SharedMemoryAudioConnection& audio, int engineBufferSize);
    ~DeviceAudioPort() override;

    // Any thread but the audio and characteristics threads, which call the
    // listener: returns once neither can still be in a call to the one it
    // replaces (at most one block or one report later), so that it may go.
    void setListener (Listener* l);
    void setOutputGain (float gain) { outputGain = gain; }
    // Job thread, before the audio thread starts: plug-in data bytes per audio frame.
    void setPluginDataStride (int stride) { pluginDataStride = stride; }

    int getPluginDataStride() const { return pluginDataStride.load(); }
    int getBlockSize() const { return characteristics.getBlockSize(); }
    int getStreamValue2() const { return characteristics.getStreamValue2(); }

    // Message thread: ends the characteristics thread (changes are no longer reported).
    void stop() { characteristics.stop(); }

    // IpcConnectionAudioDataCommon::Client, audio thread: no lock, no allocation, no logging.
    void streamCharacteristicsChanged (IpcConnectionAudioDataCommon*, std::uint16_t blockSize,
                                       std::uint16_t streamValue2) override;
    void audioBlockReceived (IpcConnectionAudioDataCommon*, SharedMemoryAudioData* block) override;

private:
    void reportStreamChange();   // "CharacteristicsChangedThread"

    // A thread's calls to the listener it loaded: odd while it is in one. It is
    // counted up before the listener is loaded, so that setListener, which stores
    // the new one first, sees every call that may still use the old one.
    class CallOnListener
    {
    public:
        explicit CallOnListener (std::atomic<std::uint64_t>& c) noexcept : count (c) { count.fetch_add (1); }
        ~CallOnListener() { count.fetch_add (1); }

    private:
        std::atomic<std::uint64_t>& count;
    };
    static void waitForCallToEnd (const std::atomic<std::uint64_t>& count);

    SharedMemoryAudioConnection& audio;
    std::atomic<Listener*> listener { nullptr };
    std::atomic<std::uint64_t> audioCalls { 0 }, reportCalls { 0 };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<int> pluginDataStride { 4 };
    // Audio thread only: rewritten for every block.
    float* deviceChannelPointers[SharedMemoryAudioData::kMaxDeviceChannels] {};
    float* hostChannelPointers[SharedMemoryAudioData::kMaxHostChannels] {};
    StreamCharacteristicsThread characteristics;
};

/*
 * Keeps what the client reports in two forms that a test can read from its own thread while the
 * client's threads write. Device events go, in order, into a list behind a mutex; figures from
 * audio blocks and stream changes go into atomics, which hold counts or the latest value. Tests
 * poll either one until the event they wait for shows, then check the rest.
 */
#pragma once

#include "engine/RemoteDeviceClient.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fhtest
{
// Stands in for the processor: records what the client tells it and writes a
// constant into the device inputs of every block.
class RecordingDeviceListener : public RemoteDeviceClient::DeviceListener
{
public:
    static constexpr float kHostValue = 0.5f;

    explicit RecordingDeviceListener (RemoteDeviceClient*& client) : client (client) {}

    void deviceOpened (std::uint64_t uid) override
    {
        // Stored before the event is added, so a test that has seen "opened" finds the uid already
        // there.
        lastOpened = uid;
        add ("opened");
    }
    void deviceClosed() override { add ("closed"); }
    void deviceGivenUp (std::uint64_t uid) override
    {
        lastGivenUp = uid;
        add ("given up");
    }
    void readRecordsAgain() override { add ("read again"); }
    void streamCharacteristicsChanged() override
    {
        // Once true it stays true, so one report on the audio thread is not hidden by later ones.
        // Before the first block the stored id is the default one, which no running thread has.
        characteristicsOnAudioThread = characteristicsOnAudioThread.load()
            || std::this_thread::get_id() == audioThreadId.load();
        reportedBlockSize = client->getBlockSize();
        reportedStreamValue2 = client->getStreamValue2();
        ++characteristicsChanges;
    }
    void audioBlockReceived (float* const* device, int numDevice, float* const* host, int numHost, int samples,
                             double timeStamp) override
    {
        audioThreadId = std::this_thread::get_id();
        lastSamples = samples;
        lastDeviceChannels = numDevice;
        lastHostChannels = numHost;
        lastTimeStamp = timeStamp;
        lastFirstDeviceSample = numDevice > 1 ? device[1][1] : 0.0f;
        for (int ch = 0; ch < numHost; ++ch)
            for (int i = 0; i < samples; ++i)
                host[ch][i] = kHostValue;
        // Load and then store is enough because blocks come from one audio thread.
        if (samples > maxSamples.load())
            maxSamples = samples;
        // Counted last: a test that sees the count rise finds values at least as new as this
        // block's.
        ++blocks;
    }
    void engineDataReceived (const std::uint8_t*, int length) override { lastEngineDataLength = length; }
    void fillPluginData (std::uint8_t*, int capacity, int samples, int stride) override
    {
        lastPluginCapacity = capacity;
        lastStride = stride;
        lastPluginSamples = samples;
        ++pluginFills;
    }
    void asyncDataReceived (const std::uint8_t*, int) override { ++asyncFrames; }

    std::vector<std::string> events() const
    {
        std::lock_guard lock (mutex);
        return log;
    }
    int count (const std::string& what) const
    {
        // Compares whole strings, so the name must be exactly as the callback adds it.
        std::lock_guard lock (mutex);
        int n = 0;
        for (auto& e : log)
            n += e == what ? 1 : 0;
        return n;
    }

    std::atomic<int> blocks { 0 }, pluginFills { 0 }, asyncFrames { 0 }, characteristicsChanges { 0 };
    std::atomic<int> lastSamples { 0 }, maxSamples { 0 }, lastDeviceChannels { 0 }, lastHostChannels { 0 };
    std::atomic<int> lastEngineDataLength { 0 }, lastPluginCapacity { 0 }, lastStride { 0 }, lastPluginSamples { 0 };
    std::atomic<int> reportedBlockSize { 0 }, reportedStreamValue2 { 0 };
    std::atomic<double> lastTimeStamp { 0.0 };
    std::atomic<float> lastFirstDeviceSample { 0.0f };
    std::atomic<std::uint64_t> lastOpened { 0 }, lastGivenUp { 0 };
    std::atomic<bool> characteristicsOnAudioThread { false };
    std::atomic<std::thread::id> audioThreadId {};

private:
    void add (const std::string& what)
    {
        std::lock_guard lock (mutex);
        log.push_back (what);
    }

    // Refers to the owner's pointer instead of copying it: the fixture builds the listener while
    // that pointer is null and sets it before registering the listener.
    RemoteDeviceClient*& client;
    mutable std::mutex mutex;
    std::vector<std::string> log;
};
}   // namespace fhtest

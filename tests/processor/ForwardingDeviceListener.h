#pragma once

// Between the engine client and the processor: takes the client's listener place
// while it lives and passes every call on to the processor; a test overrides the
// call it holds back or delays. Each call runs on the thread the client makes it on.
#include "processor/CommonAudioProcessor.h"

namespace processortest
{
class ForwardingDeviceListener : public RemoteDeviceClient::DeviceListener
{
public:
    ForwardingDeviceListener (RemoteDeviceClient& c, CommonAudioProcessor& p) : client (c), processor (p)
    {
        client.setDeviceListener (this);
    }
    ~ForwardingDeviceListener() override { client.setDeviceListener (&processor); }

    // Client job thread.
    void deviceOpened() override { processor.deviceOpened(); }
    void deviceClosed() override { processor.deviceClosed(); }
    // Characteristics thread.
    void streamCharacteristicsChanged() override { processor.streamCharacteristicsChanged(); }
    // Shared-memory audio thread.
    void audioBlockReceived (float* const* device, int numDevice, float* const* host, int numHost, int samples,
                             double timeStampMs) override
    {
        processor.audioBlockReceived (device, numDevice, host, numHost, samples, timeStampMs);
    }
    void engineDataReceived (const std::uint8_t* data, int length) override
    {
        processor.engineDataReceived (data, length);
    }
    void fillPluginData (std::uint8_t* data, int capacity, int samples, int stride) override
    {
        processor.fillPluginData (data, capacity, samples, stride);
    }
    // Asynchronous-data reader thread.
    void asyncDataReceived (const std::uint8_t* data, int length) override
    {
        processor.asyncDataReceived (data, length);
    }

protected:
    RemoteDeviceClient& client;
    CommonAudioProcessor& processor;
};
}   // namespace processortest

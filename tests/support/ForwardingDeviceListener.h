#pragma once

// Between the engine client and the processor: passes every call on to the
// processor; a test overrides the call it holds back or delays, and puts its
// listener in the client's place with InClientsPlace. Each call runs on the
// thread the client makes it on.
#include "processor/CommonAudioProcessor.h"

#include <utility>

namespace fhtest
{
class ForwardingDeviceListener : public RemoteDeviceClient::DeviceListener
{
public:
    explicit ForwardingDeviceListener (CommonAudioProcessor& p) : processor (p) {}

    // Client job thread.
    void deviceOpened (std::uint64_t uid) override { processor.deviceOpened (uid); }
    void deviceClosed() override { processor.deviceClosed(); }
    void deviceGivenUp (std::uint64_t uid) override { processor.deviceGivenUp (uid); }
    void readRecordsAgain() override { processor.readRecordsAgain(); }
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
    CommonAudioProcessor& processor;
};

// A listener of type Listener in the client's place while it lives. It takes the
// place only once it is whole and gives it back to the processor before any of it
// goes: the client's threads call it from the moment it is in the place, and a
// place taken in a base's constructor would let them meet a half-built object.
template <typename Listener>
class InClientsPlace final : public Listener
{
public:
    template <typename... Args>
    InClientsPlace (RemoteDeviceClient& c, CommonAudioProcessor& p, Args&&... args)
        : Listener (p, std::forward<Args> (args)...), client (c)
    {
        client.setDeviceListener (this);
    }
    ~InClientsPlace() override { client.setDeviceListener (&this->processor); }

private:
    RemoteDeviceClient& client;
};
}   // namespace fhtest

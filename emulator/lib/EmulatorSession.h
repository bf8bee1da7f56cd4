#pragma once

#include "AsyncDataServer.h"
#include "EmulatorAudioStream.h"
#include "EmulatorFramedServer.h"
#include "EmulatorMessageChannel.h"
#include "VirtualDevice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fhemu
{
// One device as the emulated engine lists it.
struct EmulatorDevice
{
    std::uint64_t uid = 0;
    std::uint32_t productId = 30;
    std::string name = "Kolvane";
    std::uint16_t protocolVersion = 125;
    std::uint16_t asyncClients = 0;
    std::uint16_t audioClients = 0;
};

// The engine's session side: the message channel, the device table and, for every
// device a client opens, its data and signalling ports and its audio stream.
class EmulatorSession
{
public:
    static constexpr std::uint32_t kDataFrameMagic = 0x3671A379;

    struct Settings
    {
        int messagePort = EmulatorMessageChannel::kDefaultPort;   // 0: a free port
        EmulatorAudioStream::Settings audio;
    };

    // What the session opened for one device.
    struct OpenDevice
    {
        ~OpenDevice() { dataServer.stop(); }   // no transaction reaches the device once it goes
        // The device goes as an engine closes it: its servers and its stream stop; what a
        // test reads of it (statistics, answers, transactions) stays readable.
        void close();

        AsyncDataServer dataServer;   // records every transaction the client sends
        EmulatorFramedServer signallingServer { kDataFrameMagic };
        std::unique_ptr<EmulatorAudioStream> audio;
        std::unique_ptr<VirtualDevice> device;   // serves the device's project on dataServer
    };

    explicit EmulatorSession (Settings settings);
    ~EmulatorSession();

    bool start();
    void stop();
    int getMessagePort() const { return channel.getPort(); }
    EmulatorMessageChannel& messageChannel() { return channel; }

    // The virtual Kolvane.
    static EmulatorDevice virtualKolvane (std::uint64_t uid = 0x4b6f6c76616e6531ull);

    void addDevice (const EmulatorDevice& device, bool report = true);
    void removeDevice (std::uint64_t uid, bool report = true);
    // Takes the device out of the list but leaves what a client opened of it running
    // (an engine that reports the detach before it tears the device down).
    void unlistDevice (std::uint64_t uid);
    void updateDevice (const EmulatorDevice& device, bool report = true);
    std::vector<EmulatorDevice> devices() const;

    // The payload of a device-list answer for the current table.
    std::vector<std::uint8_t> makeDeviceList() const;

    // The latest open of a uid, or null. The session does not see a client let go of
    // a device: an open stays here, its stream as it was, until the next open of the
    // uid replaces it or the device is removed. Valid for the session's life.
    OpenDevice* openDevice (std::uint64_t uid);
    // Opens a listed device as a client's connection request does (its data and
    // signalling ports listen, its audio stream runs); null for an unknown uid or
    // when a port or the stream cannot be set up. Replaces an earlier open.
    // A connection request opens a device again only for the client whose request
    // opened it, or once that client's connection has ended: while it lasts, the
    // requests of other clients are answered as for a device that cannot be opened,
    // as an engine keeps a device with the program that streams from it.
    OpenDevice* open (std::uint64_t uid);
    int numConnectionRequests() const { return connectionRequests.load(); }
    // Of them, those refused because another client had the device open.
    int numRefusedForAnotherClient() const { return refusedForAnotherClient.load(); }
    // The project of a device: the same one across every open of the device, for the session's life.
    std::shared_ptr<VirtualProject> projectOf (std::uint64_t uid);
    // Answers connection requests only after this long (the reader thread sleeps).
    void setConnectionDelay (std::chrono::milliseconds delay) { connectionDelayMs = static_cast<int> (delay.count()); }
    // The audio stream settings of the devices opened from now on.
    void setAudioSettings (const EmulatorAudioStream::Settings& audio);
    // The next `count` connection answers are cut short (malformed); the device is not opened.
    void sendMalformedConnectionAnswers (int count) { malformedConnectionAnswers = count; }
    // Called with every device a connection request opens, before the answer goes
    // out (the message channel's reader thread): tests queue read behaviours or
    // change the audio stream there.
    void setOpenHook (std::function<void (OpenDevice&)> hook);

private:
    std::vector<std::uint8_t> answerConnection (std::uint64_t uid,
                                                const EmulatorFramedServer::ConnectionPtr& requester);
    // Whether the uid is open for a client other than the requester that is still connected.
    bool isOpenForAnotherClient (std::uint64_t uid, const EmulatorFramedServer::ConnectionPtr& requester) const;
    // A device opened again or removed is closed and kept until the session stops, so
    // that a test that still holds it never reads freed memory.
    void keepClosed (std::unique_ptr<OpenDevice> device);

    const Settings settings;
    EmulatorMessageChannel channel;
    mutable std::mutex mutex;
    std::mutex requestMutex;   // connection requests, one at a time
    std::vector<EmulatorDevice> table;
    std::map<std::uint64_t, std::unique_ptr<OpenDevice>> opened;
    std::map<std::uint64_t, std::weak_ptr<EmulatorFramedServer::Connection>> openedFor;   // whose request opened it
    std::vector<std::unique_ptr<OpenDevice>> closedDevices;
    std::map<std::uint64_t, std::shared_ptr<VirtualProject>> projects;
    std::atomic<int> connectionRequests { 0 };
    std::atomic<int> refusedForAnotherClient { 0 };
    std::atomic<int> streamCounter { 0 };
    std::atomic<int> connectionDelayMs { 0 };
    std::atomic<int> malformedConnectionAnswers { 0 };
    std::function<void (OpenDevice&)> openHook;    // under mutex
    EmulatorAudioStream::Settings audioSettings;   // under mutex
};
}   // namespace fhemu

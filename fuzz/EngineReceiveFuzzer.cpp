// Feeds arbitrary bytes to everything that reads what the engine sends: the
// message channel's frame reader (with its frame-size cap) and its device-list
// and connection decoders, LZ4 frame decoding, the data socket's frame reader
// feeding the transaction receiver and the worker's dispatch, and the shared
// audio block as the audio thread takes it. The first byte picks the reader;
// the readers of a stream take the next bytes as the points where the stream is
// cut into writes, the rest is what the engine sent.

#include "engine/CorvanelInterProcessConnection.h"
#include "engine/DeviceAudioPort.h"
#include "engine/EngineLimits.h"
#include "engine/EngineMessageCodec.h"
#include "engine/FhAsyncDataWorker.h"
#include "engine/IpcSocket.h"
#include "engine/Lz4Frame.h"
#include "engine/SharedMemoryAudioData.h"
#include "engine/SharedMemoryUser.h"
#include "StreamCuts.h"

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A decoded list holds no more entries, and no longer names, than its bytes can:
// each entry takes its fixed part plus its name's bytes after the 12-byte head.
void fuzzDeviceList (const std::uint8_t* data, std::size_t size)
{
    CorvanelIpcMessages::IpcMemoryBlock block (data, size);
    DeviceListResponse response;
    if (EngineMessageCodec::decodeDeviceList (block, response) != EngineMessageCodec::DecodeResult::ok)
        return;
    std::size_t claimed = 12;
    for (const auto& d : response.devices)
    {
        claimed += EngineMessageCodec::kDeviceEntryFixedBytes + static_cast<std::size_t> (d.name.length());
        if (describeDeviceInfo (d).empty())
            std::abort();
    }
    if (claimed > size)
        std::abort();
}

void fuzzConnection (const std::uint8_t* data, std::size_t size)
{
    CorvanelIpcMessages::IpcMemoryBlock block (data, size);
    DeviceConnectionResponse response;
    if (EngineMessageCodec::decodeDeviceConnection (block, response) != EngineMessageCodec::DecodeResult::ok)
        return;
    if (16 + static_cast<std::size_t> (response.data.audioStreamId.length()) > size
        || describeDeviceConnectionData (response.data).empty())
        std::abort();
}

void fuzzLz4 (const std::uint8_t* data, std::size_t size)
{
    // The program's own cap on a transaction's payload, passed as the receiver passes it.
    constexpr auto cap = EngineLimits::maxTransactionLength;
    std::vector<std::uint8_t> out;
    if (! lz4DecompressFrame (data, size, out, cap))
    {
        if (! out.empty())
            std::abort();   // a failed decode never leaves data behind
        return;
    }
    if (out.size() > cap)
        std::abort();
    // What decodes must survive a round trip.
    std::vector<std::uint8_t> packed, again;
    if (! lz4CompressFrame (out.data(), out.size(), packed)
        || ! lz4DecompressFrame (packed.data(), packed.size(), again) || again != out)
        std::abort();
}

// A loopback listener whose accepted end writes the engine's bytes in the given
// pieces and then closes, so that a reader on the other end meets every cut.
class LoopbackEngine
{
public:
    LoopbackEngine()
    {
        if (! listener.createListener (0, "127.0.0.1"))
            std::abort();
    }

    int port() const { return listener.getBoundPort(); }

    // Accepts one connection and writes the pieces on a thread of its own.
    std::thread serve (std::vector<std::vector<std::uint8_t>> pieces)
    {
        return std::thread ([this, pieces = std::move (pieces)] {
            std::unique_ptr<juce::StreamingSocket> peer (listener.waitForNextConnection());
            if (peer == nullptr)
                return;
            for (const auto& piece : pieces)
            {
                if (peer->write (piece.data(), static_cast<int> (piece.size())) < 0)
                    break;
                std::this_thread::yield();
            }
            peer->close();
        });
    }

private:
    juce::StreamingSocket listener;
};

// The data channel: frames cut into transactions by the I/O processor, then
// dispatched by the worker (notifications, answers, unknown commands).
struct DataChannel
{
    struct Listener : FhAsyncDataWorker::Listener
    {
        void asyncNotificationReceived (std::uint8_t, std::uint16_t, std::shared_ptr<FhAsyncParamData> data) override
        {
            if (data == nullptr)
                std::abort();
        }
    };

    DataChannel()
    {
        worker.addListener (&listener);
        worker.getIoProcessor().startThread();   // the intake refuses data while it does not run
    }

    // The data socket's stream, cut into writes, read frame by frame as the
    // connection's reader does and handed to the transaction receiver.
    void feedSocket (const std::uint8_t* data, std::size_t size)
    {
        auto writer = engine.serve (cutIntoPieces (data, size));
        IpcSocket socket;
        if (socket.connect ("127.0.0.1", engine.port()))
        {
            std::vector<std::uint8_t> payload;
            while (socket.isConnected())
                if (socket.readMessage (payload))
                {
                    if (payload.empty()
                        || payload.size() > static_cast<std::size_t> (EngineLimits::maxIncomingFramePayload))
                        std::abort();
                    worker.getIoProcessor().handleReceivedData (payload.data(), static_cast<int> (payload.size()));
                }
        }
        writer.join();
        socket.close();
        dispatch();
    }

    // Frame payloads cut at arbitrary points, straight into the receiver.
    void feed (const std::uint8_t* data, std::size_t size)
    {
        for (const auto& piece : cutIntoPieces (data, size))
            worker.getIoProcessor().handleReceivedData (piece.data(), static_cast<int> (piece.size()));
        dispatch();
    }

    void dispatch()
    {
        ReceivedTransaction transaction;
        while (worker.getIoProcessor().popReceivedTransaction (transaction))
        {
            if (transaction.undecodable && ! transaction.payload.empty())
                std::abort();
            worker.handleTransaction (transaction);
        }
    }

    FhAsyncDataWorker worker { nullptr };
    Listener listener;
    LoopbackEngine engine;
};

// The message channel's transport reading the stream on its reader thread, each
// frame handed to both decoders as the protocol would.
struct MessageChannelReader : IpcSocketConnectionIfc::Client
{
    void feed (const std::uint8_t* data, std::size_t size)
    {
        auto writer = engine.serve (cutIntoPieces (data, size));
        {
            std::lock_guard lock (mutex);
            lost = false;
        }
        CorvanelInterProcessConnection transport;
        transport.setClient (this);
        if (transport.connectToSocket ("127.0.0.1", engine.port(), 1000))
        {
            std::unique_lock lock (mutex);
            if (! condition.wait_for (lock, std::chrono::seconds (5), [this] { return lost; }))
                std::abort();   // a closed stream always ends the reader
        }
        writer.join();
        transport.disconnect();
        transport.setClient (nullptr);
    }

    void connectionMade() override {}
    void connectionLost() override
    {
        std::lock_guard lock (mutex);
        lost = true;
        condition.notify_all();
    }
    void messageReceived (CorvanelIpcMessages::IpcMemoryBlock& message) override
    {
        if (message.size() > CorvanelInterProcessConnection::maxFrameLength)
            std::abort();
        const auto* bytes = message.data();
        fuzzDeviceList (bytes, message.size());
        fuzzConnection (bytes, message.size());
    }

    LoopbackEngine engine;
    std::mutex mutex;
    std::condition_variable condition;
    bool lost = false;
};

// The shared audio block as the audio thread hands it on: checked, then given to
// the device client's audio port, whose listener reads and writes every channel it is given.
struct AudioIntake
{
    struct Listener : DeviceAudioPort::Listener
    {
        void streamCharacteristicsChanged() override {}
        void audioBlockReceived (float* const* device, int numDevice, float* const* host, int numHost, int samples,
                                 double) override
        {
            float sum = 0.0f;
            for (int ch = 0; ch < numDevice; ++ch)
                for (int i = 0; i < samples; ++i)
                    sum += device[ch][i];
            for (int ch = 0; ch < numHost; ++ch)
                for (int i = 0; i < samples; ++i)
                    host[ch][i] = sum * 0.0f;
        }
        void engineDataReceived (const std::uint8_t* data, int length) override
        {
            volatile std::uint8_t x = 0;
            for (int i = 0; i < length; ++i)
                x = x ^ data[i];
        }
        void fillPluginData (std::uint8_t* data, int capacity, int samples, int stride) override
        {
            std::memset (data, 0, static_cast<std::size_t> (std::min (capacity, samples * stride)));
        }
    };

    AudioIntake() { port.setListener (&listener); }

    void feed (const std::uint8_t* data, std::size_t size)
    {
        std::memset (block.get(), 0, sizeof (SharedMemoryAudioData));
        std::memcpy (block.get(), data, std::min (size, sizeof (SharedMemoryAudioData)));
        if (! isAudioBlockInRange (*block))
            return;
        port.audioBlockReceived (&audio, block.get());
    }

    std::unique_ptr<SharedMemoryAudioData> block = std::make_unique<SharedMemoryAudioData>();
    Listener listener;
    SharedMemoryAudioConnection audio { std::make_unique<SharedMemoryUser<SharedMemoryAudioData>> ("_IA", "_OA") };
    DeviceAudioPort port { audio, 128 };
};
}   // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A reader that refuses a frame closes its end: the loopback writer's next
    // write must fail, not end the fuzzer.
    std::signal (SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static DataChannel channel;
    static AudioIntake audio;
    static MessageChannelReader messages;

    // Without a program logger nothing is logged: the readers' lines cost nothing here.
    if (size < 1)
        return 0;
    const auto* body = data + 1;
    const auto n = size - 1;
    switch (data[0] % 7)
    {
        case 0: fuzzDeviceList (body, n); break;
        case 1: fuzzConnection (body, n); break;
        case 2: fuzzLz4 (body, n); break;
        case 3: channel.feed (body, n); break;
        case 4: audio.feed (body, n); break;
        case 5: messages.feed (body, n); break;
        case 6: channel.feedSocket (body, n); break;
    }
    return 0;
}

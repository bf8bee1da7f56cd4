// A read whose frame found its connection gone did not go out: it is no
// transmission, and it goes out on the next connection as soon as the engine says
// it is ready there, never left to its response time-out. Staged on the real
// socket against the engine emulator: the connection is cut on the worker's
// thread right before the read's frame is handed to the socket, and the worker's
// clock stands still, so only the read's own send can bring it to the device.
#include "DeviceLink.h"
#include "EngineLoopback.h"
#include "FakeTransport.h"
#include "WorkerLoopback.h"

#include "engine/AsyncDataType.h"
#include "engine/EngineLimits.h"
#include "engine/FhAsyncDataWorker.h"
#include "engine/IpcConnectionAsyncData.h"
#include "engine/IpcSocket.h"
#include "foundation/ThreadStop.h"
#include "model/storage/RecordReadTraits.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include "AsyncDataServer.h"
#include "EmulatorReadResponder.h"
#include "EmulatorRecords.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace readwhosesendfailed
{
using namespace enginetest;

// The socket as the data worker's transport: a step given by the test runs once
// on the sending thread, right before the first frame that carries a read is
// handed to the socket.
class StepBeforeARead : public IpcAsyncOutputStream::AsyncInterface
{
public:
    explicit StepBeforeARead (IpcSocket& s) : socket (s) {}

    void before (std::function<void()> step)
    {
        std::lock_guard<std::mutex> l (lock);
        pending = std::move (step);
    }

    bool sendAsyncData (const std::uint8_t* data, unsigned length) override
    {
        return socket.sendAsyncData (data, length);
    }
    bool sendAsyncDataOn (std::uint32_t generation, const std::uint8_t* data, unsigned length,
                          std::uint64_t& place) override
    {
        const auto headers = headersInFrame ({ data, data + length });
        std::function<void()> step;
        if (std::any_of (headers.begin(), headers.end(),
                         [] (const FhAsyncDataHeader& h) { return h.command == AsyncCommand::read; }))
        {
            std::lock_guard<std::mutex> l (lock);
            step = std::exchange (pending, nullptr);
        }
        if (step)
            step();
        return socket.sendAsyncDataOn (generation, data, length, place);
    }
    std::uint32_t connectionGeneration() const override { return socket.connectionGeneration(); }

private:
    IpcSocket& socket;
    std::mutex lock;
    std::function<void()> pending;
};

class ReadWhoseSendFailed : public fhtest::AppTest
{
protected:
    void SetUp() override
    {
        responder.setRecord (AsyncDataType::kit, 0, fhemu::records::kit (7, "MY KIT"));
        connection.setClient (&forwarder);
        worker.setClock (clock);
        worker.getIoProcessor().startThread();
        worker.startThread();
        ASSERT_TRUE (server.isListening());
        ASSERT_TRUE (connect());
        ASSERT_TRUE (responder.sendEngineReady());
        ASSERT_TRUE (waitUntil ([&] { return worker.isEngineReady(); }));
    }

    void TearDown() override
    {
        connection.stop();
        ThreadStop::stop (worker, 5000);
        ThreadStop::stop (worker.getIoProcessor(), 5000);
    }

    // A connection of the socket, accepted as the emulator's latest.
    bool connect()
    {
        const auto accepted = server.numConnectionsAccepted();
        if (! connection.getSocket().connect (EngineLimits::engineHost, server.port()))
            return false;
        connection.notifyConnectionResult (connection.getConnectResult());
        connection.startThread();
        return waitUntil ([&] { return server.numConnectionsAccepted() > accepted && server.isClientConnected(); });
    }

    int readsReceived()
    {
        const auto all = server.received().transactions();
        return static_cast<int> (std::count_if (all.begin(), all.end(), [] (const fhemu::RecordedTransaction& t) {
            return t.header.command == AsyncCommand::read;
        }));
    }

    fhtest::ScopedLogCapture logs;
    DrivenClock clock;   // stands still: no read is due again by its time-out
    fhemu::AsyncDataServer server { 0 };
    fhemu::EmulatorReadResponder responder { server };
    IpcConnectionAsyncData connection { std::make_unique<IpcSocket>() };
    StepBeforeARead transport { connection.getSocket() };
    FhAsyncDataWorker worker { &transport };
    FramesToWorker forwarder { worker };
};

TEST_F (ReadWhoseSendFailed, GoesOutOnTheNextConnectionOnceTheEngineIsReadyThere)
{
    std::atomic<bool> cut { false };
    transport.before ([&] {
        connection.getSocket().close();
        cut = true;
    });
    auto kit = worker.read<Vantu::kitStorageContainer_t>();
    ASSERT_TRUE (waitUntil ([&] { return cut.load(); }));
    EXPECT_FALSE (worker.isEngineReady()) << "the connection the engine said it was ready on is gone";
    EXPECT_EQ (worker.pendingRequestCount(), 1);

    connection.stop();
    ASSERT_TRUE (connect());
    EXPECT_EQ (readsReceived(), 0) << "nothing went out on the connection that was cut";
    ASSERT_TRUE (responder.sendEngineReady());
    ASSERT_TRUE (ready (kit)) << "the read waits for its response time-out";
    const auto record = kit.get();
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->version, 7u);
    EXPECT_EQ (readsReceived(), 1);
    EXPECT_TRUE (waitUntil ([&] { return worker.pendingRequestCount() == 0; }));
    EXPECT_FALSE (logs.contains ("transmissions")) << "the frame that never went out is no transmission";
}
}   // namespace readwhosesendfailed

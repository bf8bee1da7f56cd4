// Where a read's answer stands among the writes, on the real socket against the
// engine emulator: a write and a read's request take their places as their
// frames go out on the data connection, so an answer whose request went out
// after a write confirms it and is stored, and one whose request went out before
// it is older than it and is not. Each order is staged: a step of the test runs
// on the sending thread right after the frame that matters went out, before its
// sender has heard that it did.
#include "DeviceLink.h"
#include "EngineLoopback.h"
#include "FakeTransport.h"

#include "engine/AsyncDataType.h"
#include "engine/EngineLimits.h"
#include "engine/FhAsyncDataWorker.h"
#include "engine/IpcConnectionAsyncData.h"
#include "engine/IpcSocket.h"
#include "foundation/ThreadStop.h"
#include "model/DroppedQueuedChanges.h"
#include "model/Kit.h"
#include "model/Settings.h"
#include "model/UpdateJobs.h"
#include "processor/ProcessorJobPool.h"
#include "support/DeviceEvents.h"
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

namespace answersplaced
{
using namespace enginetest;
namespace rec = fhemu::records;

// The socket as the data worker's transport: a step given by the test runs once
// on the sending thread, right after the first frame with a transaction that
// `carries` went out (outside the socket's send lock).
class StepAfterAFrame : public IpcAsyncOutputStream::AsyncInterface
{
public:
    using Carries = std::function<bool (const FhAsyncDataHeader&)>;

    explicit StepAfterAFrame (IpcSocket& s) : socket (s) {}

    void after (Carries carries, std::function<void()> step)
    {
        std::lock_guard<std::mutex> l (lock);
        frameOf = std::move (carries);
        pending = std::move (step);
    }

    bool sendAsyncData (const std::uint8_t* data, unsigned length) override
    {
        return socket.sendAsyncData (data, length);
    }
    bool sendAsyncDataOn (std::uint32_t generation, const std::uint8_t* data, unsigned length,
                          std::uint64_t& place) override
    {
        return stepAfter (socket.sendAsyncDataOn (generation, data, length, place), data, length);
    }
    bool sendAsyncDataInRound (std::uint32_t generation, const WriteRound& rounds, WriteStamp round,
                               const std::uint8_t* data, unsigned length, std::uint64_t& place) override
    {
        return stepAfter (socket.sendAsyncDataInRound (generation, rounds, round, data, length, place), data, length);
    }
    std::uint32_t connectionGeneration() const override { return socket.connectionGeneration(); }

private:
    bool stepAfter (bool sent, const std::uint8_t* data, unsigned length)
    {
        std::function<void()> step;
        if (sent)
        {
            const auto headers = headersInFrame ({ data, data + length });
            std::lock_guard<std::mutex> l (lock);
            if (pending && std::any_of (headers.begin(), headers.end(), frameOf))
                step = std::exchange (pending, nullptr);
        }
        if (step)
            step();
        return sent;
    }

    IpcSocket& socket;
    std::mutex lock;
    Carries frameOf;
    std::function<void()> pending;
};

bool isParameterWrite (const FhAsyncDataHeader& h)
{
    return h.channel == FhAsyncDataHeader::channelByte (0) && h.command == AsyncCommand::write;
}

bool isSettingsRead (const FhAsyncDataHeader& h)
{
    return h.command == AsyncCommand::read && h.subType == AsyncDataType::projectSettings;
}

const juce::Identifier activeEditTrack ("Settings_ActiveEditTrack");

// The device's settings object, wired as the processor wires it (its writes'
// news through the model's listener, its reads through the settings' update
// job), on the emulator's data port; the emulator answers reads with the record
// the test sets.
class AnswersPlacedAmongWrites : public fhtest::AppTest, private Vantu::SettingsClient
{
protected:
    void SetUp() override
    {
        connection.setClient (&forwarder);
        worker.getIoProcessor().setDroppedChangesListener (&news);
        worker.getIoProcessor().startThread();
        worker.startThread();
        ASSERT_TRUE (server.isListening());
        ASSERT_TRUE (connection.getSocket().connect (EngineLimits::engineHost, server.port()));
        connection.notifyConnectionResult (connection.getConnectResult());
        connection.startThread();
        ASSERT_TRUE (server.waitForConnection (10000ms));
        ASSERT_TRUE (responder.sendEngineReady());
        ASSERT_TRUE (waitUntil ([&] { return worker.isEngineReady(); }));
        settings.startTransmitThread();
        events.openedAndRead (0);

        deviceHolds (2);
        reads.start();
        ASSERT_TRUE (waitUntil ([&] { return applied.load() == 1; }));
        ASSERT_EQ (shown(), 2);
    }

    void TearDown() override
    {
        pool.shutdown (5000);
        connection.stop();
        ThreadStop::stop (worker, 5000);
        ThreadStop::stop (worker.getIoProcessor(), 5000);
        settings.stopTransmitThread();
    }

    void deviceHolds (int track)
    {
        responder.setRecord (AsyncDataType::projectSettings, 0,
                             rec::projectSettings (static_cast<std::uint8_t> (track), 0));
    }

    int shown()
    {
        int v = -1;
        settings.getValue (activeEditTrack, v);
        return v;
    }

    // The step has run, the reads asked for were applied, and the pass that wrote
    // the write has handed up its news.
    bool settled (int readsApplied)
    {
        return waitUntil ([&] { return stepDone.load() && applied.load() == readsApplied; })
            && waitUntil ([&] { return ! worker.getIoProcessor().hasChangesToSend(); });
    }

    fhemu::AsyncDataServer server { 0 };
    fhemu::EmulatorReadResponder responder { server };
    IpcConnectionAsyncData connection { std::make_unique<IpcSocket>() };
    StepAfterAFrame transport { connection.getSocket() };
    FhAsyncDataWorker worker { &transport };
    Vantu::Kit kit { &worker.getIoProcessor() };
    Vantu::Settings settings { &worker.getIoProcessor() };
    Vantu::DroppedQueuedChanges news { kit, settings, worker.getIoProcessor().writeRound() };
    fhtest::DeviceEvents events { { &settings } };
    ProcessorJobPool pool;
    Vantu::UpdateSettingsAsync reads { &pool, &worker, this };
    std::atomic<int> applied { 0 };
    std::atomic<bool> stepDone { false };

private:
    // The job's thread, as the device interface applies a settings record.
    void settingsReceived (const Vantu::projectSettingsData_t& record) override
    {
        settings.applyStorage (record);
        ++applied;
    }

    FramesToWorker forwarder { worker };
};

// The write went out, then the device changed the value itself, then a read's
// request went out and its answer was applied, all before the I/O processor
// handed up the write's news: the answer confirms the write and shows the
// device's change.
TEST_F (AnswersPlacedAmongWrites, AnAnswerAskedForAfterAWriteWentOutConfirmsItThoughItsNewsCameLater)
{
    transport.after (isParameterWrite, [&] {
        deviceHolds (7);
        reads.start();
        EXPECT_TRUE (waitUntil ([&] { return applied.load() == 2; })) << "the read after the write was applied";
        stepDone = true;
    });
    ASSERT_TRUE (settings.setValueFromGui (activeEditTrack, 5));
    ASSERT_TRUE (settled (2));
    EXPECT_EQ (shown(), 7) << "the device's change after the write";
    EXPECT_EQ (responder.numReadsSeen(), 2) << "nothing left to read again";
}

// The read's request went out, then the write, then the answer (what the device
// held before the write) was applied: it is older than the write, and the model
// shows the write.
TEST_F (AnswersPlacedAmongWrites, AnAnswerAskedForBeforeAWriteWentOutIsOlderThanIt)
{
    const auto writesReceived = [&] {
        const auto all = server.received().transactions();
        return std::count_if (all.begin(), all.end(),
                              [] (const auto& t) { return t.header.command == AsyncCommand::write; });
    };
    transport.after (isSettingsRead, [&] {
        EXPECT_TRUE (settings.setValueFromGui (activeEditTrack, 5));
        EXPECT_TRUE (waitUntil ([&] { return writesReceived() == 1; })) << "the write went out after the request";
        stepDone = true;
    });
    reads.start();
    ASSERT_TRUE (settled (2));
    EXPECT_EQ (shown(), 5);
}
}   // namespace answersplaced

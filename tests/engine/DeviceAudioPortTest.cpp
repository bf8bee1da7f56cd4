#include "engine/DeviceAudioPort.h"
#include "engine/SharedMemoryUser.h"
#include "support/AudioThreadChecks.h"
#include "support/SpinWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Counts what the port hands on, without allocating or locking on the audio
// thread. A stream change report can be held until the test lets it go.
struct CountingListener final : DeviceAudioPort::Listener
{
    void streamCharacteristicsChanged() override
    {
        const auto* thread = juce::Thread::getCurrentThread();
        onCharacteristicsThread = thread != nullptr && thread->getThreadName() == "CharacteristicsChangedThread";
        reportedBlockSize = port->getBlockSize();
        reportedStreamValue2 = port->getStreamValue2();
        ++entered;
        fhtest::spinUntil ([this] { return ! holdReports.load(); }, 10s);
        ++changes;
    }
    void audioBlockReceived (float* const* device, int numDevice, float* const*, int numHost, int numSamples,
                             double) override
    {
        lastDeviceChannels = numDevice;
        lastHostChannels = numHost;
        lastSamples = numSamples;
        firstDeviceSample = device[0][0];
        ++blocksEntered;
        fhtest::spinUntil ([this] { return ! holdBlocks.load(); }, 10s);
        ++blocks;
    }
    void engineDataReceived (const std::uint8_t*, int length) override { lastEngineDataLength = length; }
    void fillPluginData (std::uint8_t*, int, int, int stride) override
    {
        lastStride = stride;
        ++fills;
    }

    DeviceAudioPort* port = nullptr;
    std::atomic<bool> holdReports { false }, holdBlocks { false };
    std::atomic<bool> onCharacteristicsThread { false };
    std::atomic<int> entered { 0 }, changes { 0 }, reportedBlockSize { 0 }, reportedStreamValue2 { 0 };
    std::atomic<int> blocksEntered { 0 }, blocks { 0 }, fills { 0 }, lastDeviceChannels { 0 }, lastHostChannels { 0 },
        lastSamples { 0 }, lastEngineDataLength { 0 }, lastStride { 0 };
    std::atomic<float> firstDeviceSample { 0.0f };
};

class DeviceAudioPortTest : public ::testing::Test
{
protected:
    DeviceAudioPortTest()
    {
        listener.port = &port;
        port.setListener (&listener);
        block->blockSize = 128;
        block->numDeviceChannels = 20;
        block->numHostChannels = 8;
        block->engineDataLength = 9;
        block->pluginDataCapacity = SharedMemoryAudioData::kPluginDataBytes;
        block->deviceChannels[0][0] = 0.5f;
    }

    ~DeviceAudioPortTest() override
    {
        listener.holdReports = false;
        listener.holdBlocks = false;
    }

    // As the audio connection's thread hands it on.
    void handOn() { port.audioBlockReceived (&audio, block.get()); }

    CountingListener listener;
    SharedMemoryAudioConnection audio { std::make_unique<SharedMemoryUser<SharedMemoryAudioData>> ("_IA", "_OA") };
    DeviceAudioPort port { audio, 128 };
    std::unique_ptr<SharedMemoryAudioData> block = std::make_unique<SharedMemoryAudioData>();
};

TEST_F (DeviceAudioPortTest, BlocksAndAStreamChangeCostNoHeapLockOrWaitOnTheAudioThread)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    port.setOutputGain (0.5f);

    const auto calls = fhtest::callsOnAudioThread ([&] {
        for (int i = 0; i < 100; ++i)
            handOn();
        port.streamCharacteristicsChanged (&audio, 256, 2);
    });

    EXPECT_EQ (calls, fhtest::AudioThreadCalls {}) << calls;
    EXPECT_EQ (listener.blocks.load(), 100);
    EXPECT_EQ (listener.fills.load(), 100);
    EXPECT_EQ (listener.lastStride.load(), 4);
    EXPECT_EQ (listener.lastDeviceChannels.load(), 20);
    EXPECT_EQ (listener.lastHostChannels.load(), 8);
    EXPECT_EQ (listener.lastSamples.load(), 128);
    EXPECT_EQ (listener.lastEngineDataLength.load(), 9);
    // The gain halves the device channels in the block itself, once per block.
    EXPECT_FLOAT_EQ (listener.firstDeviceSample.load(), std::ldexp (1.0f, -101));

    // The change is reported on the characteristics thread, with its values stored first.
    ASSERT_TRUE (fhtest::spinUntil ([&] { return listener.changes == 1; }, 10s));
    EXPECT_TRUE (listener.onCharacteristicsThread.load());
    EXPECT_EQ (listener.reportedBlockSize.load(), 256);
    EXPECT_EQ (listener.reportedStreamValue2.load(), 2);
}

TEST_F (DeviceAudioPortTest, BlocksAreDroppedUntilEveryChangeIsReportedAndTheLastReportHasTheNewestValues)
{
    EXPECT_EQ (port.getBlockSize(), 128);
    EXPECT_EQ (port.getStreamValue2(), 0);

    listener.holdReports = true;
    port.streamCharacteristicsChanged (&audio, 256, 1);
    ASSERT_TRUE (fhtest::spinUntil ([&] { return listener.entered == 1; }, 10s));
    EXPECT_EQ (listener.reportedBlockSize.load(), 256);

    // A second change while the first is being reported; blocks meanwhile go nowhere.
    port.streamCharacteristicsChanged (&audio, 512, 3);
    handOn();
    handOn();
    EXPECT_EQ (listener.blocks.load(), 0);

    listener.holdReports = false;
    ASSERT_TRUE (fhtest::spinUntil ([&] { return listener.changes == 2; }, 10s));
    EXPECT_EQ (listener.reportedBlockSize.load(), 512);
    EXPECT_EQ (listener.reportedStreamValue2.load(), 3);
    ASSERT_TRUE (fhtest::spinUntil (
        [&] {
            handOn();
            return listener.blocks > 0;
        },
        10s));
    EXPECT_EQ (listener.changes.load(), 2);
}

TEST_F (DeviceAudioPortTest, ABlockOfNoSamplesOrWithoutAListenerReachesNobody)
{
    block->blockSize = 0;
    handOn();
    EXPECT_EQ (listener.fills.load(), 0);
    EXPECT_EQ (listener.blocks.load(), 0);

    block->blockSize = 128;
    port.setListener (nullptr);
    handOn();
    port.streamCharacteristicsChanged (&audio, 64, 5);
    // The report stores the two values one after the other, then calls onChange: once
    // both are stored the report is under way, and stopping the thread lets it end.
    ASSERT_TRUE (fhtest::spinUntil ([&] { return port.getBlockSize() == 64 && port.getStreamValue2() == 5; }, 10s));
    port.stop();
    EXPECT_EQ (listener.blocks.load(), 0);
    EXPECT_EQ (listener.entered.load(), 0);
}
}   // namespace

// A listener replaced while the audio thread is in a call to it may go once the
// replacing call returns: it returns only after that call has ended.
TEST_F (DeviceAudioPortTest, ReplacingTheListenerReturnsOnlyOnceACallToTheOldOneHasEnded)
{
    listener.holdBlocks = true;
    std::thread audioThread ([this] { handOn(); });
    ASSERT_TRUE (fhtest::spinUntil ([this] { return listener.blocksEntered.load() > 0; }, 10s));

    CountingListener other;
    std::atomic<bool> replaced { false };
    std::thread replacing ([&] {
        port.setListener (&other);
        replaced = true;
    });
    std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (replaced.load()) << "returned while the old listener was still being called";

    listener.holdBlocks = false;
    replacing.join();
    audioThread.join();
    EXPECT_TRUE (replaced.load());
    EXPECT_EQ (listener.blocks.load(), 1);
    handOn();
    EXPECT_EQ (other.blocks.load(), 1);
    EXPECT_EQ (listener.blocks.load(), 1);
}

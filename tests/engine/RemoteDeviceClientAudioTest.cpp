#include "RemoteDeviceClientFixture.h"

#include "support/SanitizerBuild.h"

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace
{
using fhtest::kFirstUid;

class RemoteDeviceClientAudioTest : public fhtest::RemoteDeviceClientTest
{
protected:
    // An engine that waits for every answer meets the audio thread's time-out path: a
    // wait for a block that runs out takes back an answer the engine has not taken yet
    // (the protocol's way to clear a count an engine that gave up the block left
    // behind). The engine's thread, kept off a loaded machine's processor for longer
    // than the program's 100 ms after an answer, then loses that answer and waits its
    // minute. These tests count blocks and answers, so the wait runs out only once no
    // block came for the tests' guard for an event; the time-out path has its own test.
    RemoteDeviceClientAudioTest() : RemoteDeviceClientTest (fhemu::EmulatorAudioStream::Pacing::asFastAsAnswered)
    {
        audioInputTimeoutMs = static_cast<int> (fhtest::stretchedForSanitizer (10s).count());
    }

    fhemu::EmulatorAudioStream& openAndStream()
    {
        engine->addDevice (device (kFirstUid), false);
        startClient();
        EXPECT_TRUE (waitForOpen (kFirstUid));
        auto* open = engine->openDevice (kFirstUid);
        EXPECT_NE (open, nullptr);
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return listener.blocks >= 10; }, 10s));
        return *open->audio;
    }

    // Holds the engine's stream thread, once asked, where it has written its next block
    // and not yet posted it: while it is held every block posted has been answered (or
    // given up) and handed to the processor, and no block is on its way.
    class StreamHold
    {
    public:
        // Stream thread, before each post.
        void beforePost()
        {
            std::unique_lock lock (mutex);
            if (! holding)
                return;
            held = true;
            changed.notify_all();
            changed.wait (lock, [this] { return ! holding; });
            held = false;
        }

        // Until the stream thread is held (false: it never came).
        bool hold()
        {
            std::unique_lock lock (mutex);
            holding = true;
            return changed.wait_for (lock, fhtest::stretchedForSanitizer (10s), [this] { return held; });
        }

        void release()
        {
            {
                std::lock_guard lock (mutex);
                holding = false;
            }
            changed.notify_all();
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false, held = false;
    };

    // Lets the stream thread go on when the test ends, however it ends.
    struct ReleasedAtTheEnd
    {
        ~ReleasedAtTheEnd() { hold->release(); }
        std::shared_ptr<StreamHold> hold;
    };
};

TEST_F (RemoteDeviceClientAudioTest, EveryBlockReachesTheProcessorOnceAndIsAnsweredOnce)
{
    auto& stream = openAndStream();

    // Between two holds of the engine's stream every posted block is answered, and
    // every answered block reached the processor exactly once. The engine waits for
    // each answer as long as it takes (a minute): only a block the client never
    // answers is given up.
    auto hold = std::make_shared<StreamHold>();
    const ReleasedAtTheEnd released { hold };
    stream.setBeforePost ([hold] (std::uint8_t*) { hold->beforePost(); });
    ASSERT_TRUE (hold->hold()) << "the stream posted no further block";
    const auto before = stream.statistics();
    const int blocksBefore = listener.blocks;
    hold->release();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return stream.statistics().answered >= before.answered + 500; }, 20s))
        << stream.statistics().posted - before.posted << " blocks posted, "
        << stream.statistics().answered - before.answered << " answered";
    ASSERT_TRUE (hold->hold()) << "the stream posted no further block";
    const auto after = stream.statistics();

    EXPECT_EQ (after.posted - before.posted, after.answered - before.answered);
    EXPECT_EQ (after.unanswered, before.unanswered);
    EXPECT_EQ (static_cast<std::uint64_t> (listener.blocks - blocksBefore), after.answered - before.answered);

    // What the processor wrote into the device inputs reached the engine; the device
    // outputs carried the emulator's tone (channel 1, sample 1 of some block).
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_FLOAT_EQ (after.lastHostPeak[ch], fhtest::RecordingDeviceListener::kHostValue);
    EXPECT_EQ (listener.lastDeviceChannels.load(), 20);
    EXPECT_EQ (listener.lastHostChannels.load(), 8);
    EXPECT_EQ (listener.lastSamples.load(), 128);
    EXPECT_GT (listener.lastTimeStamp.load(), 0.0);
    EXPECT_LE (std::abs (listener.lastFirstDeviceSample.load()), 0.25f);
    EXPECT_EQ (listener.lastEngineDataLength.load(), 9);
    EXPECT_EQ (listener.lastStride.load(), 4);
    EXPECT_EQ (listener.lastPluginCapacity.load(), 2048);
    EXPECT_EQ (listener.pluginFills.load(), listener.blocks.load());
}

TEST_F (RemoteDeviceClientAudioTest, StreamChangesAreReportedOffTheAudioThreadBeforeBlocksOfTheNewSize)
{
    auto& stream = openAndStream();
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.characteristicsChanges >= 1; }, 10s));
    EXPECT_EQ (listener.reportedBlockSize.load(), 128);
    EXPECT_EQ (listener.reportedStreamValue2.load(), 1);

    stream.setBlockSize (512);
    stream.setStreamValue2 (3);
    ASSERT_TRUE (fhtest::pumpUntil (
        [&] { return listener.reportedBlockSize == 512 && listener.reportedStreamValue2 == 3; }, 10s));
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.lastSamples == 512; }, 10s));
    EXPECT_FALSE (listener.characteristicsOnAudioThread.load());
    EXPECT_EQ (client->getBlockSize(), 512);
    EXPECT_EQ (client->getStreamValue2(), 3);
    // 512 samples at stride 4 exactly fill the plug-in data area.
    EXPECT_EQ (listener.lastPluginSamples.load(), 512);
}

TEST_F (RemoteDeviceClientAudioTest, OutputGainScalesTheDeviceChannelsInTheBlock)
{
    openAndStream();
    client->setOutputGain (0.0f);
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.lastFirstDeviceSample.load() == 0.0f; }, 10s));
    const int blocks = listener.blocks;
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return listener.blocks >= blocks + 20; }, 10s));
    EXPECT_EQ (listener.lastFirstDeviceSample.load(), 0.0f);
}

TEST_F (RemoteDeviceClientAudioTest, TimeOutIsLoggedWhenTheEngineStopsPosting)
{
    audioInputTimeoutMs = EngineClientOptions().audioInputTimeoutMs;
    // The capture replaces the program logger, so it must stand before the audio thread starts using it.
    fhtest::ScopedLogCapture log;
    auto& stream = openAndStream();
    const auto timeOuts = [&] { return log.count ("Timed out waiting for input from the server"); };
    const int before = timeOuts();
    stream.setPaused (true);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return timeOuts() >= before + 2; }, 10s));
    EXPECT_TRUE (client->isDeviceOpen());
    const int blocks = listener.blocks;
    stream.setPaused (false);
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return listener.blocks >= blocks + 10; }, 10s));
}
}   // namespace

#include "engine/SharedMemoryAudioConnection.h"
#include "platform/Clock.h"
#include "support/SanitizerBuild.h"
#include "support/SpinWait.h"
#include "support/TestEnvironment.h"

#include "EmulatorAudioStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
// Records the audio thread's calls.
struct CountingClient : IpcConnectionAudioDataCommon::Client
{
    void streamCharacteristicsChanged (IpcConnectionAudioDataCommon*, std::uint16_t size, std::uint16_t value2) override
    {
        lastSize = size;
        lastValue2 = value2;
        ++changes;
    }
    void audioBlockReceived (IpcConnectionAudioDataCommon*, SharedMemoryAudioData* block) override
    {
        if (! isAudioBlockInRange (*block))
            ++outOfRangeSeen;
        ++blocks;
    }

    std::atomic<int> changes { 0 }, blocks { 0 }, outOfRangeSeen { 0 };
    std::atomic<int> lastSize { 0 }, lastValue2 { 0 };
};

class SharedMemoryAudioConnectionTest : public ::testing::Test
{
protected:
    // inputTimeoutMs: the audio thread's wait for a block; answerTimeoutMs: the
    // engine's wait for an answer. Both are the program's and the engine's own unless
    // a test chooses others. A wait for a block that runs out takes back an answer the
    // engine has not taken yet (the protocol's way to clear a count an engine that
    // gave up the block left behind): the engine gives that block up after its own
    // wait and posts the next, so a loaded machine that keeps its thread off the
    // processor after an answer costs the stream that wait, never more.
    explicit SharedMemoryAudioConnectionTest (
        int inputTimeoutMs = 100, int answerTimeoutMs = fhemu::EmulatorAudioStream::Settings().answerTimeoutMs)
        : connection (std::make_unique<SharedMemoryUser<SharedMemoryAudioData>> ("_IA", "_OA"), inputTimeoutMs)
    {
        fhemu::EmulatorAudioStream::Settings settings;
        settings.pacing = fhemu::EmulatorAudioStream::Pacing::asFastAsAnswered;
        settings.answerTimeoutMs = answerTimeoutMs;
        engine = std::make_unique<fhemu::EmulatorAudioStream> (
            "FhTest_" + std::to_string (::getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
            settings);
        EXPECT_TRUE (engine->create());
        connection.setClient (&client);
        // The stall limit runs on a clock that stands until a test moves it: a loaded
        // machine that keeps the engine's thread off the processors for the limit ends
        // no stream under a test.
        connection.setStallClock (stallClock);
    }

    ~SharedMemoryAudioConnectionTest() override
    {
        connection.stopAudioThread();
        engine->stop();
    }

    // Waits for what the engine and the audio thread do between them; the limit only
    // guards against a hang. Each block is a round of the two threads, and a loaded
    // machine can keep both off the processors for much of a second.
    static bool waitFor (const std::function<bool()>& condition) { return fhtest::spinUntil (condition, 10s); }

    fhtest::ScopedTempHome home;
    std::unique_ptr<fhemu::EmulatorAudioStream> engine;
    CountingClient client;
    DrivenClock stallClock;   // outlives the connection
    SharedMemoryAudioConnection connection;
};

// For tests that count answered blocks: a block the client answers late still
// counts as answered (a client thread kept off the processor for seconds on a loaded
// machine is no fault of its own), so the engine waits a minute for each answer, and
// the client's wait for a block runs out only once no block came for the tests' guard
// for an event: a wait of the program's 100 ms that ran out while the engine's thread
// was kept off the processor after an answer would take the answer back and leave
// the engine waiting its minute.
class SharedMemoryAudioConnectionBlocksTest : public SharedMemoryAudioConnectionTest
{
protected:
    SharedMemoryAudioConnectionBlocksTest()
        : SharedMemoryAudioConnectionTest (static_cast<int> (fhtest::stretchedForSanitizer (10s).count()), 60000)
    {
    }
};

TEST_F (SharedMemoryAudioConnectionTest, ConnectsOnceAndReportsTheResult)
{
    struct Listener : IpcConnection::ConnectionListener
    {
        void connectionResult (IpcConnection*, bool ok) override { results.push_back (ok); }
        void connectionLost (IpcConnection*) override {}
        std::vector<bool> results;
    } listener;
    connection.addListener (&listener);

    EXPECT_TRUE (connection.connect (engine->getName()));
    EXPECT_TRUE (connection.isConnected());
    EXPECT_FALSE (connection.connect (engine->getName()));
    EXPECT_EQ (listener.results, std::vector<bool> { true });
    connection.removeListener (&listener);

    // A connected block that is released without its thread ever running can be opened again.
    connection.stopAudioThread();
    EXPECT_FALSE (connection.isConnected());
    EXPECT_TRUE (connection.connect (engine->getName()));
}

TEST_F (SharedMemoryAudioConnectionTest, MissingBlockIsLoggedAndRefused)
{
    fhtest::ScopedLogCapture log;
    EXPECT_FALSE (connection.connect ("FhTest_nothing_here_" + juce::String (::getpid())));
    EXPECT_FALSE (connection.isConnected());
    EXPECT_TRUE (log.contains ("Execption while trying to connect: "));
}

TEST_F (SharedMemoryAudioConnectionBlocksTest, ServesBlocksReportsChangesAndDetachesOnStop)
{
    ASSERT_TRUE (connection.connect (engine->getName()));
    connection.startAudioThread();
    engine->start();

    ASSERT_TRUE (waitFor ([&] { return client.blocks >= 20; }));
    EXPECT_EQ (client.changes.load(), 1);   // the first block; unchanged blocks reach only audioBlockReceived
    EXPECT_EQ (client.lastSize.load(), 128);
    EXPECT_EQ (client.lastValue2.load(), 1);
    EXPECT_TRUE (engine->statistics().clientAttached);

    engine->setStreamValue2 (7);
    ASSERT_TRUE (waitFor ([&] { return client.changes == 2; }));
    EXPECT_EQ (client.lastValue2.load(), 7);

    connection.stopAudioThread();
    EXPECT_FALSE (connection.isConnected());
    EXPECT_FALSE (engine->statistics().clientAttached);
}

TEST_F (SharedMemoryAudioConnectionTest, LogsTheTimeOutWhenTheEngineStopsPosting)
{
    fhtest::ScopedLogCapture log;
    ASSERT_TRUE (connection.connect (engine->getName()));
    connection.startAudioThread();
    ASSERT_TRUE (waitFor ([&] { return log.contains ("Timed out waiting for input from the server"); }));
    // Further time-outs are counted in a line once a second of the stall clock.
    stallClock.advanceMs (1000);
    ASSERT_TRUE (waitFor ([&] { return log.contains ("times in a row)"); }));
    EXPECT_TRUE (connection.isConnected());
    connection.stopAudioThread();
}

// The stall limit and the streamed time run on the connection's stall clock: an
// engine that posts nothing for several limits of the wall clock ends the loop in a
// stall only once that clock passed the limit after the last block.
TEST_F (SharedMemoryAudioConnectionTest, TheStallLimitAndTheStreamedTimeRunOnTheStallClock)
{
    fhtest::ScopedLogCapture log;
    connection.setStallLimit (100);
    ASSERT_TRUE (connection.connect (engine->getName()));
    connection.startAudioThread();
    engine->start();
    ASSERT_TRUE (waitFor ([&] { return client.blocks >= 20; }));
    EXPECT_EQ (connection.getStreamedMs(), 0);
    stallClock.advanceMs (50);
    const int blocks = client.blocks;
    ASSERT_TRUE (waitFor ([&] { return client.blocks >= blocks + 2; }));
    EXPECT_EQ (connection.getStreamedMs(), 50);

    engine->setPaused (true);
    ASSERT_TRUE (waitFor ([&] { return log.contains ("Timed out waiting for input from the server"); }));
    std::this_thread::sleep_for (400ms);
    EXPECT_TRUE (connection.isConnected()) << "a stall on the wall clock";
    EXPECT_FALSE (connection.endedInStall());

    // The loop's last word is the line that says why it ended.
    stallClock.advanceMs (100);
    ASSERT_TRUE (waitFor (
        [&] { return log.contains ("No audio block from the server for 100 ms; closing the audio connection"); }));
    EXPECT_TRUE (connection.endedInStall());
    EXPECT_FALSE (connection.isConnected());
}

// Values the engine writes are checked before they index anything: such a block is
// answered but never handed on.
TEST_F (SharedMemoryAudioConnectionBlocksTest, BlocksWithValuesOutOfRangeAreDroppedAndStillAnswered)
{
    struct Case
    {
        const char* what;
        std::size_t offset;
        int size;
        std::int32_t value;
    };
    const Case cases[] = {
        { "block size above 512", 0x0E, 2, 513 },          { "device channels above 20", 0x10, 2, 21 },
        { "host channels above 12", 0x12, 2, 13 },         { "engine data length above 2048", 0x10014, 4, 2049 },
        { "negative engine data length", 0x10014, 4, -1 }, { "plug-in capacity above 2048", 0x10818, 4, 4096 },
        { "negative plug-in capacity", 0x10818, 4, -5 },
    };

    fhtest::ScopedLogCapture log;
    ASSERT_TRUE (connection.connect (engine->getName()));
    connection.startAudioThread();
    engine->start();
    ASSERT_TRUE (waitFor ([&] { return client.blocks >= 5; }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        engine->setBeforePost ([c] (std::uint8_t* block) {
            if (c.size == 2)
            {
                const auto v = static_cast<std::uint16_t> (c.value);
                std::memcpy (block + c.offset, &v, 2);
            }
            else
                std::memcpy (block + c.offset, &c.value, 4);
        });
        const auto answeredBefore = engine->statistics().answered;
        const auto droppedBefore = connection.getNumDroppedBlocks();
        ASSERT_TRUE (waitFor ([&] { return engine->statistics().answered >= answeredBefore + 10; }));
        const int blocksDuring = client.blocks;
        ASSERT_TRUE (waitFor ([&] { return engine->statistics().answered >= answeredBefore + 20; }));
        EXPECT_EQ (client.blocks.load(), blocksDuring);
        EXPECT_GE (connection.getNumDroppedBlocks(), droppedBefore + 10);
        engine->setBeforePost (nullptr);
        ASSERT_TRUE (waitFor ([&] { return client.blocks >= blocksDuring + 5; }));
    }

    EXPECT_EQ (client.outOfRangeSeen.load(), 0);
    EXPECT_EQ (engine->statistics().unanswered, 0u);
    connection.stopAudioThread();
    EXPECT_TRUE (log.contains ("audio blocks whose sizes did not fit the shared block"));
}
}   // namespace

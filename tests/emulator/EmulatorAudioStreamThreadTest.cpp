// The emulated engine's stream thread, a real-time thread as an engine's is: what it
// does per block neither allocates nor waits for the threads that read what it keeps.
#include "EmulatorAudioStream.h"
#include "SharedFolder.h"

#include "support/AudioThreadChecks.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace L = fhemu::AudioBlockLayout;
namespace P = fhemu::PluginDataLayout;

constexpr int kHosts = 2;

// A client that answers every block as the program does: a ramp on two device inputs
// (each sample the running count of samples answered) and a record in each record slot.
class RampingClient
{
public:
    explicit RampingClient (const std::string& name)
        : file ((fhemu::sharedFolder() + "/" + name).c_str(), boost::interprocess::read_write),
          region (file, boost::interprocess::read_write),
          input (boost::interprocess::open_only, (name + "_IA").c_str()),
          output (boost::interprocess::open_only, (name + "_OA").c_str()),
          thread ([this] { run(); })
    {
    }
    ~RampingClient()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        auto* block = static_cast<std::uint8_t*> (region.get_address());
        float next = 0.0f;
        while (! stop)
        {
            const auto deadline = boost::posix_time::microsec_clock::universal_time()
                + boost::posix_time::milliseconds (50);
            if (! input.timed_wait (deadline))
                continue;
            std::uint16_t samples = 0;
            std::memcpy (&samples, block + L::blockSize, sizeof samples);
            const std::uint16_t hosts = kHosts;
            std::memcpy (block + L::hostChannelCount, &hosts, sizeof hosts);
            for (int i = 0; i < samples; ++i, next += 1.0f)
                for (int ch = 0; ch < kHosts; ++ch)
                    std::memcpy (block + L::hostChannels + static_cast<std::size_t> (ch) * L::channelBytes
                                     + static_cast<std::size_t> (i) * sizeof (float),
                                 &next, sizeof next);
            for (int offset = 0; offset + P::recordBytes <= samples * 4; offset += P::framesPerRecord * 4)
                block[L::pluginData + static_cast<std::size_t> (offset)] = P::marker;
            output.post();
        }
    }

    boost::interprocess::file_mapping file;
    boost::interprocess::mapped_region region;
    boost::interprocess::named_semaphore input, output;
    std::atomic<bool> stop { false };
    std::thread thread;
};
}   // namespace

// For a second the stream stalls now and then and another thread keeps reading all it
// keeps: the stream thread allocated nothing and waited for no lock (it waited only on
// the semaphore its answers come on, and for the reader only where the reader held
// the log for a full queue of blocks), and what the readers got is whole and in order.
TEST (EmulatorAudioStreamThread, ThePerBlockPathNeitherAllocatesNorWaitsForItsReaders)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    constexpr std::size_t kKeptRecords = 300;
    constexpr std::size_t kKeptSamples = 5000;
    fhemu::EmulatorAudioStream::Settings settings;
    settings.hostChannels = kHosts;
    settings.keptRecords = kKeptRecords;
    settings.keptInputSamples = kKeptSamples;
    settings.stallMinMs = 3.0;
    settings.stallMaxMs = 3.0;
    settings.stallEverySeconds = 0.1;
    settings.threadStarts = [] {
        static thread_local std::optional<fhtest::ScopedAudioThread> mark;
        mark.emplace();
    };
    fhemu::EmulatorAudioStream stream ("fh_thread_test_" + std::to_string (::getpid()), settings);
    ASSERT_TRUE (stream.create());
    std::optional<RampingClient> client;
    client.emplace (stream.getName());
    stream.start();
    std::this_thread::sleep_for (std::chrono::milliseconds (300));   // past the thread's start

    const fhtest::AudioThreadWatch watch;
    std::atomic<bool> reading { true };
    std::size_t reads = 0;
    std::thread reader ([&] {
        while (reading)
        {
            reads += stream.pluginRecords().size() + stream.deviceInput (0).size() + stream.answerTimes().size()
                + stream.stalls().size() + static_cast<std::size_t> (stream.statistics().answered);
        }
    });
    std::this_thread::sleep_for (std::chrono::seconds (1));
    reading = false;
    reader.join();
    const auto calls = watch.calls();
    // Counted before its wait: read after the calls, it covers every wait they hold.
    const auto readerWaits = stream.statistics().readerWaits;
    stream.stop();
    client.reset();

    EXPECT_GT (calls.semaphoreWaits, 50u) << "the stream thread was watched";
    EXPECT_EQ (calls.heap, 0u) << calls;
    // The one wait the log has: for a reader that the system took off the processor
    // while it held the log, for a full queue of blocks (StreamAnswerLogTest).
    EXPECT_LE (calls.mutexWaits, readerWaits) << calls;
    EXPECT_EQ (calls.readWriteLockWaits + calls.conditionWaits, 0u) << calls;
    EXPECT_GT (reads, 0u);

    const auto answered = stream.statistics().answered;
    ASSERT_GE (answered * 2, kKeptRecords);
    EXPECT_GE (stream.stalls().size(), 5u);
    EXPECT_EQ (stream.answerTimes().size(), answered);
    // Two records a block of 128 frames: the newest kKeptRecords of them, in order.
    const auto records = stream.pluginRecords();
    ASSERT_EQ (records.size(), kKeptRecords);
    EXPECT_EQ (records.back().block, answered - 1);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ (records[i].block * 2 + static_cast<std::uint64_t> (records[i].index),
                   records[i - 1].block * 2 + static_cast<std::uint64_t> (records[i - 1].index) + 1);
    // The newest kKeptSamples of the ramp on each input, none missing.
    for (int ch = 0; ch < kHosts; ++ch)
    {
        const auto input = stream.deviceInput (ch);
        ASSERT_EQ (input.size(), kKeptSamples);
        EXPECT_EQ (input.back(), static_cast<float> (answered * 128 - 1));
        for (std::size_t i = 1; i < input.size(); ++i)
            ASSERT_EQ (input[i], input[i - 1] + 1.0f) << "at " << i;
    }
    stream.clearAnswers();
    EXPECT_TRUE (stream.pluginRecords().empty());
    EXPECT_TRUE (stream.deviceInput (0).empty());
    stream.clearAnswerTimes();
    EXPECT_TRUE (stream.answerTimes().empty());
}

// A host may write a parameter on its audio thread, and on several threads at
// once. No write makes a heap call or a blocking lock, semaphore or condition
// wait, a burst included, whatever the device is doing meanwhile: neither a
// write of a row of the device parameter table (kept for its device until it
// has gone out) nor one of a plain value.
#include "engine/ParameterSink.h"
#include "model/Kit.h"
#include "model/Settings.h"
#include "processor/MachineParameter.h"
#include "support/AudioThreadChecks.h"
#include "support/DeviceEvents.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace hostwritetest
{
// Takes every write (on the transmit thread).
class AcceptingSink : public ParameterSink
{
public:
    SinkAnswer pushParameterChange (std::uint8_t, int, const FhAsyncParamData&, WriteStamp, std::uint64_t) override
    {
        ++writes;
        return SinkAnswer::sent;
    }
    RecordWritten sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int, WriteStamp) override
    {
        return { SinkAnswer::sent, 0 };
    }

    std::atomic<int> writes { 0 };
};

class HostWriteOnTheAudioThread : public fhtest::AppTest
{
protected:
    HostWriteOnTheAudioThread() { settings.startTransmitThread(); }

    ~HostWriteOnTheAudioThread() override { settings.stopTransmitThread(); }

    // What `count` writes of id cost the marked calling thread, each value another.
    fhtest::AudioThreadCalls write (const std::function<void (float)>& writeOne, int count)
    {
        return fhtest::callsOnAudioThread ([&] {
            for (int i = 0; i < count; ++i)
                writeOne (static_cast<float> ((next++ % 2)));
        });
    }

    AcceptingSink sink;
    Vantu::Settings settings { &sink };
    fhtest::DeviceEvents events { { &settings } };
    const juce::Identifier muteId { "Settings_TrackMute1" };                  // a table row, a host parameter
    const juce::Identifier plainId { "Settings_ExternalInMonoStereoMode" };   // ranged, no table row
    MachineParameter mute { &settings, muteId, 0, {} };
    int next = 1;
};

TEST_F (HostWriteOnTheAudioThread, AWriteOfARowOrOfAPlainValueCostsNothingInEveryState)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    constexpr std::uint64_t device = 0xc0ffee;
    struct State
    {
        const char* what;
        std::function<void()> enter;
        int writes;
    };
    const State states[] {
        { "no device open", [] {}, 8 },
        { "an open of the device reads the model", [&] { events.opened (device); }, 8 },
        { "the model is read", [&] { events.read(); }, 8 },
        { "a burst", [] {}, 2000 },
        { "a value from the device holds the host's echo",
          [&] {
              settings.setValueFromMachine (muteId, 256, true);
              settings.setValueFromMachine (plainId, 1, false);
          },
          8 },
        { "the device closed", [&] { events.closed(); }, 8 },
    };
    for (const auto& state : states)
    {
        SCOPED_TRACE (state.what);
        state.enter();
        const auto plain = write ([&] (float v) { settings.setValueFromHost (plainId, v); }, state.writes);
        const auto row = write ([&] (float v) { mute.setValue (v); }, state.writes);
        EXPECT_EQ (row, fhtest::AudioThreadCalls {}) << "a row: " << row;
        EXPECT_EQ (plain, fhtest::AudioThreadCalls {}) << "a plain value: " << plain;
    }
}

// The whole device model with a host parameter bound to every identifier that
// has one, as the processor makes them, and a device that opens and closes as
// the processor tells the model: writer threads, each marked as a host's audio
// thread, write every host parameter in turn, with no pause, in every state.
class HostWritesWhileTheDeviceComesAndGoes : public fhtest::AppTest, public ::testing::WithParamInterface<int>
{
protected:
    HostWritesWhileTheDeviceComesAndGoes()
    {
        std::vector<std::pair<MachineDataObject*, int>> sources;
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
            sources.push_back ({ kit.getSound (t), t });
        sources.push_back ({ &kit.getFx(), 12 });
        sources.push_back ({ &kit, 0 });
        sources.push_back ({ &settings, 0 });
        for (int group = 0; group < 32; ++group)
            for (const auto& [object, index] : sources)
                for (const auto& id : object->getHostParameterIds (group))
                {
                    parameters.push_back (std::make_unique<MachineParameter> (object, id, index, juce::String()));
                    object->addHostParameter (id, parameters.back().get());
                    written.push_back ({ object, id });
                }
    }

    ~HostWritesWhileTheDeviceComesAndGoes() override { stopThreads(); }

    void startThreads()
    {
        for (auto* object : objects())
            object->startTransmitThread();
    }

    void stopThreads()
    {
        for (auto* object : objects())
            object->stopTransmitThread();
    }

    std::vector<MachineDataObject*> objects()
    {
        std::vector<MachineDataObject*> all { &kit, &kit.getFx(), &settings };
        for (int t = 0; t < Vantu::Kit::numTracks; ++t)
            all.push_back (kit.getSound (t));
        return all;
    }

    // One host thread: what its first write cost, what every later one cost
    // together, and how many of those cost anything.
    struct Writer
    {
        fhtest::AudioThreadCalls first;
        fhtest::AudioThreadCalls later;
        std::uint64_t laterWritesThatCost = 0;
        std::atomic<std::uint64_t> writes { 0 };
        std::thread thread;
    };

    void write (Writer& writer, int index)
    {
        const fhtest::ScopedAudioThread mark;
        const auto count = static_cast<std::uint64_t> (parameters.size());
        for (std::uint64_t i = 0; ! stop.load(); ++i)
        {
            const auto before = mark.calls();
            // Each thread starts elsewhere and each sweep writes other values.
            auto& parameter = *parameters[(i + static_cast<std::uint64_t> (index) * count / 4) % count];
            parameter.setValue (static_cast<float> ((i / count + static_cast<std::uint64_t> (index)) % 5) / 4.0f);
            const auto cost = mark.calls() - before;
            if (i == 0)
            {
                writer.first = cost;
            }
            else
            {
                writer.later += cost;
                writer.laterWritesThatCost += cost.total() > 0 ? 1 : 0;
            }
            writer.writes.store (i + 1);
        }
    }

    AcceptingSink sink;
    Vantu::Kit kit { &sink };
    Vantu::Settings settings { &sink };
    fhtest::DeviceEvents events { kit, { &settings } };
    std::vector<std::unique_ptr<MachineParameter>> parameters;
    std::vector<std::pair<MachineDataObject*, juce::Identifier>> written;
    std::atomic<bool> stop { false };
};

TEST_P (HostWritesWhileTheDeviceComesAndGoes, NoWriteOfAnyThreadAllocatesOrBlocks)
{
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    ASSERT_GT (parameters.size(), 1000u);
    const fhtest::ScopedLogCapture log;
    const int threads = GetParam();
    std::vector<Writer> writers (static_cast<std::size_t> (threads));
    for (int t = 0; t < threads; ++t)
        writers[static_cast<std::size_t> (t)].thread = std::thread (
            [this, &writers, t] { write (writers[static_cast<std::size_t> (t)], t); });

    // Every thread writes every parameter at least once in each state before the
    // device moves on (while it is closed, often enough to fill a sound's queue
    // with the writes of its 318 parameters not held). The message loop runs meanwhile: the echo hold
    // ticks, and the host hears of the device's values.
    const auto everyThreadSweeps = [&] (const char* what, std::uint64_t sweeps = 1) {
        std::vector<std::uint64_t> from;
        for (const auto& w : writers)
            from.push_back (w.writes.load());
        const bool swept = fhtest::pumpUntil (
            [&] {
                for (std::size_t i = 0; i < writers.size(); ++i)
                    if (writers[i].writes.load() < from[i] + sweeps * parameters.size())
                        return false;
                return true;
            },
            std::chrono::seconds (60));
        EXPECT_TRUE (swept) << what;
    };

    everyThreadSweeps ("no device open");
    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round)
    {
        const std::uint64_t device = round % 2 == 0 ? 0xc0ffee : 0xbeef;
        events.opened (device);
        startThreads();
        everyThreadSweeps ("an open reads the model");

        events.read();
        everyThreadSweeps ("the model is read");
        // The transmit threads, which a busy machine may keep off the processor
        // through every sweep, send what the writers left.
        const auto sentBefore = sink.writes.load();
        EXPECT_TRUE (fhtest::pumpUntil ([&] { return sink.writes.load() > sentBefore; }, std::chrono::seconds (60)))
            << "the writes went out while the device was read";

        // A fourth of them: the rest are queued while the device is closed.
        for (std::size_t i = 0; i < written.size(); i += 4)
            written[i].first->setValueFromMachine (written[i].second, round, true);
        everyThreadSweeps ("values from the device hold the host's echoes");

        events.closed();
        stopThreads();
        everyThreadSweeps ("the device closed", 48);

        if (round % 2 == 1)
        {
            events.givenUp (device);
            everyThreadSweeps ("the device was given up");
        }
    }
    stop = true;
    for (auto& w : writers)
        w.thread.join();

    EXPECT_TRUE (log.contains ("found the queue full")) << "the writes met a full queue while the device was closed";
    for (std::size_t t = 0; t < writers.size(); ++t)
    {
        const auto& w = writers[t];
        SCOPED_TRACE ("thread " + std::to_string (t + 1) + " of " + std::to_string (threads) + ", "
                      + std::to_string (w.writes.load()) + " writes");
        EXPECT_EQ (w.first, fhtest::AudioThreadCalls {}) << "the first write: " << w.first;
        EXPECT_EQ (w.later, fhtest::AudioThreadCalls {})
            << "later writes: " << w.later << " (" << w.laterWritesThatCost << " writes cost something)";
    }
}

INSTANTIATE_TEST_SUITE_P (OneTwoAndFourHostThreads, HostWritesWhileTheDeviceComesAndGoes, ::testing::Values (1, 2, 4));
}   // namespace hostwritetest

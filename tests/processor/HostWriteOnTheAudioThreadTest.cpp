// A host may write a parameter on its audio thread. A write makes no heap
// call, a burst of them included, and a write of a row of the device parameter
// table (kept for its device until it has gone out) takes no more locks than a
// write of a plain value of the same object.
#include "engine/ParameterSink.h"
#include "model/Settings.h"
#include "processor/MachineParameter.h"
#include "support/AudioThreadChecks.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace hostwritetest
{
// Takes every write (on the transmit thread).
class AcceptingSink : public ParameterSink
{
public:
    bool pushParameterChange (std::uint8_t, int, const FhAsyncParamData&) override
    {
        ++writes;
        return true;
    }
    bool sendRecordWrite (std::uint8_t, int, const std::uint8_t*, int) override { return true; }

    std::atomic<int> writes { 0 };
};

class HostWriteOnTheAudioThread : public fhtest::AppTest
{
protected:
    HostWriteOnTheAudioThread()
    {
        settings.startTransmitThread();
        // The update queue makes its producer for a thread at that thread's first write.
        settings.setValueFromHost (plainId, 0.0f);
    }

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
    const juce::Identifier muteId { "Settings_TrackMute1" };                  // a table row, a host parameter
    const juce::Identifier plainId { "Settings_ExternalInMonoStereoMode" };   // ranged, no table row
    MachineParameter mute { &settings, muteId, 0, {} };
    int next = 1;
};

TEST_F (HostWriteOnTheAudioThread, ARowOfTheTableCostsNoMoreThanAPlainValue)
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
        { "an open of the device reads the model",
          [&] {
              Vantu::DroppedEdits dropped;
              settings.editsAwaitOpen (device, dropped);
          },
          8 },
        { "the model is read", [&] { settings.editsRead(); }, 8 },
        { "a burst", [] {}, 2000 },
        { "a value from the device holds the host's echo",
          [&] {
              settings.setValueFromMachine (muteId, 256, true);
              settings.setValueFromMachine (plainId, 1, false);
          },
          8 },
        { "the device closed", [&] { settings.editsAwaitReopen(); }, 8 },
    };
    for (const auto& state : states)
    {
        SCOPED_TRACE (state.what);
        state.enter();
        const auto plain = write ([&] (float v) { settings.setValueFromHost (plainId, v); }, state.writes);
        const auto row = write ([&] (float v) { mute.setValue (v); }, state.writes);
        EXPECT_EQ (row.heap, 0u) << row;
        EXPECT_EQ (plain.heap, 0u) << plain;
        EXPECT_EQ (row, plain) << "a row: " << row << "; a plain value: " << plain;
    }
}
}   // namespace hostwritetest

// The host audio callback driven by a test host on a driven clock: device blocks
// into the device-listener entry points, host blocks into processBlock.
#include "DrivenHost.h"

using namespace processortest;

namespace
{
// The constant sample value the tests expect from a device channel: channel 0 gives 1/32, channel
// 5 gives 6/32 = 0.1875. Each channel has its own value, so a sample tells which channel it came
// from, and none is zero, so an exact 0.0f means silence and dividing by a level yields the gain.
float level (int deviceChannel)
{
    return static_cast<float> (deviceChannel + 1) / 32.0f;
}

using HostCallbackTest = DrivenHostTest;

TEST_F (HostCallbackTest, SilentForASecondAfterTheFirstDeviceBlockThenFadingInOverASecond)
{
    start();
    std::vector<double> times;
    // Gain at the first and last sample of each host block, with the block's clock time at the
    // same index in times.
    std::vector<float> firstGain, lastGain;
    host->onHostBlock = [&] (const juce::AudioBuffer<float>& out) {
        times.push_back (clock.nowMs());
        const float* main = out.getReadPointer (outputChannel (0, 0));
        firstGain.push_back (main[0] / level (0));
        lastGain.push_back (main[host->hostBlock - 1] / level (0));
    };
    // Read before the run moves the clock on; the second of silence is measured from here.
    const double firstDeviceBlock = clock.nowMs();
    host->run (3000.0);

    // Silent up to the unmute time, a second after the first device block.
    std::size_t firstSound = 0;
    // The last sample is tested because the fade may begin inside a block whose first sample is
    // still silent.
    while (firstSound < lastGain.size() && lastGain[firstSound] == 0.0f)
        ++firstSound;
    ASSERT_LT (firstSound, lastGain.size());
    EXPECT_NEAR (times[firstSound], firstDeviceBlock + 1000.0, 6.0);

    // Then a linear ramp over one second (48000 samples), rising in every block.
    std::size_t full = firstSound;
    // Here the first sample counts, so that the whole block lies past the ramp.
    while (full < firstGain.size() && firstGain[full] < 0.99999f)
        ++full;
    ASSERT_LT (full, firstGain.size());
    EXPECT_NEAR (times[full] - times[firstSound], 1000.0, 12.0);
    // Starts one block later, since the block with the first sound may begin in silence.
    for (std::size_t i = firstSound + 1; i < full; ++i)
    {
        // The gain follows the time since the first sound: 250 ms in, 0.25 is expected. The
        // tolerance of 0.01 equals 10 ms of ramp, which allows for a fade that starts partway
        // through a block.
        const double expected = (times[i] - times[firstSound]) / 1000.0;
        EXPECT_NEAR (firstGain[i], expected, 0.01) << "block " << i;
        // A gain that changed only between blocks would pass the check above but fail here.
        EXPECT_GT (lastGain[i], firstGain[i]);
    }
    for (std::size_t i = full; i < lastGain.size(); ++i)
        ASSERT_NEAR (lastGain[i], 1.0f, 1e-5f) << "block " << i;
}

TEST_F (HostCallbackTest, EachBusChannelCarriesItsDeviceChannelAndMonoBusesRepeatTheirs)
{
    start();
    // Gets past the second of silence and the second of fade-in, so the levels below can be
    // compared at gain 1.
    host->run (2500.0);
    juce::AudioBuffer<float> out;
    host->onHostBlock = [&] (const juce::AudioBuffer<float>& b) { out.makeCopyOf (b); };
    host->run (10.0);
    const auto& map = processor->getBusChannelMap();
    for (int bus = 0; bus < processor->getBusCount (false); ++bus)
    {
        for (int channel = 0; channel < processor->getChannelCountOfBus (false, bus); ++channel)
        {
            // A stereo bus takes two neighbouring device channels, while a mono bus adds nothing
            // for its second channel, so both of its sides must carry the same level.
            const int device = map[static_cast<std::size_t> (bus)].firstDeviceChannel
                + (map[static_cast<std::size_t> (bus)].stereo ? channel : 0);
            const float* samples = out.getReadPointer (outputChannel (bus, channel));
            for (int i = 0; i < host->hostBlock; ++i)
                ASSERT_NEAR (samples[i], level (device), 1e-5f) << "bus " << bus << " channel " << channel;
        }
    }
}

TEST_F (HostCallbackTest, AMissingDeviceBlockMutesAtOnceAndTheAudioFadesBackIn5Ms)
{
    start();
    host->run (2500.0);
    std::vector<float> main;
    host->onHostBlock = [&] (const juce::AudioBuffer<float>& out) {
        const float* samples = out.getReadPointer (outputChannel (0, 0));
        main.insert (main.end(), samples, samples + host->hostBlock);
    };
    // Only the device side stops; host blocks go on and use up what is still buffered.
    host->deviceRunning = false;
    host->run (40.0);
    // Some blocks still read what was written; then nothing but silence.
    ASSERT_FALSE (main.empty());
    EXPECT_EQ (main.back(), 0.0f);
    // The first exact zero marks the mute, as the tone level itself is never zero. Every sample
    // after it must be zero too, which rules out both a gradual fade and a brief return of sound.
    const auto silentFrom = std::find (main.begin(), main.end(), 0.0f) - main.begin();
    for (auto i = silentFrom; i < static_cast<long> (main.size()); ++i)
        ASSERT_EQ (main[static_cast<std::size_t> (i)], 0.0f) << "the mute holds, no fade-out";

    // The callback keeps appending to main, so clearing it makes the searches below start at the
    // device's return.
    main.clear();
    host->deviceRunning = true;
    host->run (200.0);
    const auto back = std::find_if (main.begin(), main.end(), [] (float v) { return v != 0.0f; }) - main.begin();
    ASSERT_LT (back, static_cast<long> (main.size()));
    // 5 ms at 48 kHz: 240 samples from the first sound to full level, linearly.
    const auto fullAt = std::find_if (main.begin() + back, main.end(),
                                      [] (float v) { return v >= level (0) * 0.99999f; })
        - main.begin();
    EXPECT_NEAR (static_cast<double> (fullAt - back), 240.0, 2.0);
    // Halfway through the 240-sample ramp the gain must be one half; a ramp of the right length
    // but another shape fails here.
    EXPECT_NEAR (main[static_cast<std::size_t> (back + 120)] / level (0), 0.5, 0.01);
}

TEST_F (HostCallbackTest, OversizedOrOfflineBlocksGetTheBypassOutput)
{
    // 1024 is the prepared block size, so the 1025-sample case exceeds it by a single sample.
    start (48000.0, 1024);
    host->run (2500.0);
    // Before the fade is complete, the 1024-sample case could yield silence, which also differs
    // from 0.75 and would prove nothing about the device's audio.
    ASSERT_GT (processor->getOutputStage().getFadeValue(), 0.99f);

    struct Case
    {
        const char* name;
        int samples;
        bool offline;
        bool bypassed;
    };
    // The offline case stays well below the size limit, so only the non-realtime flag can cause
    // its bypass.
    for (const auto& c : { Case { "1025 samples", 1025, false, true }, Case { "1024 samples", 1024, false, false },
                           Case { "offline", 256, true, true } })
    {
        SCOPED_TRACE (c.name);
        processor->setNonRealtime (c.offline);
        juce::AudioBuffer<float> buffer (host->buffer.getNumChannels(), c.samples);
        // Every channel is filled, outputs included, so a channel the bypass fails to clear still
        // shows 0.75.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < c.samples; ++i)
                buffer.setSample (ch, i, 0.75f);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        processor->processBlock (buffer, midi);

        // Inputs on their own channels (the first input bus's), everything else cleared.
        const int inputs = processor->getChannelCountOfBus (true, 0);
        ASSERT_EQ (inputs, 2);
        const int trackBus = outputChannel (3, 0);
        if (c.bypassed)
        {
            EXPECT_EQ (buffer.getSample (0, 0), 0.75f);
            EXPECT_EQ (buffer.getSample (1, 0), 0.75f);
            // Channel 2 is the first one past the two inputs.
            EXPECT_EQ (buffer.getSample (2, 0), 0.0f);
            EXPECT_EQ (buffer.getSample (trackBus, 0), 0.0f);
            EXPECT_EQ (midi.getNumEvents(), 1) << "MIDI is left alone";
        }
        else
        {
            EXPECT_NE (buffer.getSample (0, 0), 0.75f) << "the device's audio replaces the inputs";
            EXPECT_EQ (midi.getNumEvents(), 0) << "the processor produces no MIDI";
        }
    }
    // The last case leaves the flag set.
    processor->setNonRealtime (false);
}

TEST_F (HostCallbackTest, StandaloneMixesTheMonitoredBusesIntoMainAndRampsItsGain)
{
    start (48000.0, 256, juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_TRUE (processor->isBusMonitored (0));
    processor->setBusMonitored (4, true);   // "Track 4", mono: device channel 5
    host->run (2500.0);

    juce::AudioBuffer<float> out;
    host->onHostBlock = [&] (const juce::AudioBuffer<float>& b) { out.makeCopyOf (b); };
    host->run (6.0);
    // The mono track is added to both sides of main: 1/32 + 6/32 = 0.21875 on the left and 2/32 +
    // 6/32 = 0.25 on the right.
    EXPECT_NEAR (out.getSample (0, 10), level (0) + level (5), 1e-5f);
    EXPECT_NEAR (out.getSample (1, 10), level (1) + level (5), 1e-5f);
    for (int ch = 2; ch < out.getNumChannels(); ++ch)
        EXPECT_EQ (out.getMagnitude (ch, 0, out.getNumSamples()), 0.0f) << "channel " << ch;

    // Half gain: a linear 10 ms ramp (480 samples) from 1 to 0.5, the same on both channels.
    processor->setMainOutputGain (0.5f);
    std::vector<float> left, right;
    host->onHostBlock = [&] (const juce::AudioBuffer<float>& b) {
        left.insert (left.end(), b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
        right.insert (right.end(), b.getReadPointer (1), b.getReadPointer (1) + b.getNumSamples());
    };
    // Twice the ramp's length, so the samples after the first 480 show the gain holding at its
    // target.
    host->run (20.0);
    const float l = level (0) + level (5);
    const float r = level (1) + level (5);
    for (std::size_t i = 0; i < 480; ++i)
    {
        // The ramp moves from its very first sample: i = 0 already lies 0.5/480 below 1, and i =
        // 479 reaches exactly 0.5.
        const float gain = 1.0f - 0.5f * static_cast<float> (i + 1) / 480.0f;
        ASSERT_NEAR (left[i], l * gain, 1e-4f) << i;
        // Dividing each side by its own full level leaves the gain alone, which must agree between
        // the channels.
        ASSERT_NEAR (right[i] / r, left[i] / l, 1e-4f) << i;
    }
    for (std::size_t i = 480; i < left.size(); ++i)
        ASSERT_NEAR (left[i], l * 0.5f, 1e-5f) << i;

    // The callback still appends, so left.back() is the newest sample, well after a 10 ms ramp
    // down to zero.
    processor->setMainOutputGain (0.0f);
    host->run (20.0);
    EXPECT_EQ (left.back(), 0.0f);
}

// The meters in both layouts: the standalone monitor mix and the plug-in's buses.
class HostCallbackMeterTest : public DrivenHostTest,
                              public ::testing::WithParamInterface<juce::AudioProcessor::WrapperType>
{
};

TEST_P (HostCallbackMeterTest, TheMetersReceiveEveryOutputBusChannel)
{
    class Meter : public SampleSubscriberIfc
    {
    public:
        void newSamples (const float* samples, int n) override
        {
            // Stored before count is raised, so a test thread that sees the expected count also
            // sees the sample belonging to it. Needs n of at least 1.
            last = samples[n - 1];
            count += n;
        }
        // Starts at a value no channel carries, so a meter that was never fed cannot pass.
        std::atomic<float> last { -1.0f };
        std::atomic<int> count { 0 };
    };
    start (48000.0, 256, GetParam());
    auto track = std::make_shared<Meter>();
    auto main = std::make_shared<Meter>();
    processor->getSamplePublisher().addSubscriber (7, 0, track);
    processor->getSamplePublisher().addSubscriber (0, 1, main);
    // Both subscribers must be attached before the first host block; samples missed at the start
    // would keep count below the expected total for good.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return processor->getSamplePublisher().getNumSources (1) == 2; }, 10s));
    // In steps the publisher keeps up with (its ring holds about 1.4 s).
    for (int step = 0; step < 25; ++step)
    {
        host->run (100.0);
        // Total samples per channel since the start: 10 blocks of 256 make 2560.
        const auto expected = static_cast<int> (host->hostBlocks) * host->hostBlock;
        ASSERT_TRUE (fhtest::pumpUntil ([&] { return track->count >= expected && main->count >= expected; }, 10s));
    }
    // By now 25 steps of 100 ms have passed the silence and the fade-in, so the last samples stand
    // at full level, here 9/32.
    EXPECT_NEAR (track->last.load(), level (8), 1e-5f);   // "Track 7" reads device channel 8
    EXPECT_NEAR (main->last.load(), level (1), 1e-5f);    // main right after its gain
}

INSTANTIATE_TEST_SUITE_P (Layouts, HostCallbackMeterTest,
                          ::testing::Values (juce::AudioProcessor::wrapperType_Standalone,
                                             juce::AudioProcessor::wrapperType_VST3),
                          [] (const auto& info) {
                              return info.param == juce::AudioProcessor::wrapperType_Standalone ? "Standalone"
                                                                                                : "Plugin";
                          });

TEST_F (HostCallbackTest, BothAudioThreadsNeitherAllocateNorBlock)
{
    // Without the counters in place, the zero counts below would mean nothing.
    ASSERT_TRUE (fhtest::audioThreadCountersInstalled());
    start (44100.0, 512);
    // The offsets all lie within the 512-sample block, and the events put the MIDI path under the
    // same check as the audio.
    host->addHostMidi = [] (juce::MidiBuffer& midi) {
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 1, 64), 7);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 300);
    };
    // Covers the silence, the whole fade-in and half a second at full level, so calls made in any
    // of these phases show up.
    host->run (2500.0);
    EXPECT_EQ (host->hostThreadCalls, 0u) << host->lastHostCalls;
    EXPECT_EQ (host->deviceThreadCalls, 0u) << host->lastDeviceCalls;

    // Keyboard notes played meanwhile reach the device's MIDI without a lock.
    processor->getKeyboardState().noteOn (1, 64, 0.5f);
    host->run (100.0);
    EXPECT_EQ (host->hostThreadCalls, 0u) << host->lastHostCalls;
}
}   // namespace

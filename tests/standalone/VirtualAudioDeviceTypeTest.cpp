/*
 * Tests a virtual audio device through a real juce::AudioDeviceManager, so opening, starting,
 * stopping and reopening run through the calls an application would make. A tone callback runs on
 * the device's thread and leaves what it saw in atomics, which the test thread waits on with a
 * time limit before it checks anything. One test drives the device from a clock it moves itself
 * and can therefore demand exact block counts; the other device tests ask only for a minimum of
 * progress. The recording tests close the device before they read a finished file, because closing
 * completes it.
 */
#include "standalone/VirtualAudioDeviceType.h"

#include "WavHeader.h"
#include "support/FullDisk.h"
#include "support/SpinWait.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <thread>

using namespace std::chrono_literals;
using corvanel::VirtualAudioDeviceOptions;
using corvanel::VirtualAudioDeviceType;

namespace
{
// A callback that plays a sine into every output and remembers what it was given.
class ToneCallback final : public juce::AudioIODeviceCallback
{
public:
    explicit ToneCallback (double frequency = 1000.0) : toneHz (frequency) {}

    // Device thread.
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        lastInputs = numInputs;
        lastOutputs = numOutputs;
        lastBlock = numSamples;
        // The host time is an optional pointer in the context, so null and zero both count as "no
        // time given".
        hadHostTime = context.hostTimeNs != nullptr && *context.hostTimeNs > 0;
        if (context.hostTimeNs != nullptr)
            lastHostTimeNs = *context.hostTimeNs;
        // Stays -1 if the query fails, which matches no policy a test expects.
        int threadPolicy = -1;
        sched_param param {};
        ::pthread_getschedparam (::pthread_self(), &threadPolicy, &param);
        policy = threadPolicy;
        // The peak covers this block alone and is published once at the end, so a reader never
        // sees a half-scanned value.
        float peak = 0.0f;
        for (int c = 0; c < numInputs; ++c)
            for (int i = 0; i < numSamples; ++i)
                peak = std::max (peak, std::abs (inputs[c][i]));
        inputPeak = peak;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto value = 0.5f * static_cast<float> (std::sin (phase));
            // The phase carries over from block to block, which keeps the tone continuous. At 1000
            // Hz and 48000 Hz it advances by 1/48 of a turn per sample, so a period is 48 samples.
            phase += juce::MathConstants<double>::twoPi * toneHz / rate;
            for (int c = 0; c < numOutputs; ++c)
                outputs[c][i] = value;
        }
        // Counted after the fields above are stored: a test that has seen block N reads values
        // from block N or later. The frames follow the block count, so for a moment they can lag
        // it by one block.
        blocks.fetch_add (1);
        frames.fetch_add (numSamples);
    }

    // Message thread.
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        // The manager calls this before the callback gets its first block, so the phase step above
        // already uses the device's real rate.
        rate = device->getCurrentSampleRate();
        // Adding the callback to a manager with an open device counts as one start, and each later
        // reopening adds another while the callback stays registered.
        ++starts;
    }
    void audioDeviceStopped() override { ++stops; }

    const double toneHz;
    double rate = 48000.0;
    double phase = 0.0;
    // The channel counts begin at -1 to tell "never called" from a block with zero channels.
    std::atomic<int> lastInputs { -1 }, lastOutputs { -1 }, lastBlock { 0 };
    std::atomic<bool> hadHostTime { false };
    std::atomic<std::uint64_t> lastHostTimeNs { 0 };
    std::atomic<int> policy { -1 };   // the device thread's scheduling policy
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<std::int64_t> blocks { 0 }, frames { 0 };
    // Plain ints, because the start and stop notices arrive on the message thread, where the tests
    // read them too.
    int starts = 0, stops = 0;
};

class VirtualAudioDeviceTypeTest : public fhtest::AppTest
{
protected:
    // A manager with only the virtual type, opened with the given channels.
    VirtualAudioDeviceType& open (VirtualAudioDeviceOptions options, int inputs = 0, int outputs = 2)
    {
        auto& type = VirtualAudioDeviceType::addTo (manager, std::move (options));
        // With no saved state the manager picks its defaults, and these two numbers decide how
        // many of the device's channels become active.
        const auto error = manager.initialise (inputs, outputs, nullptr, false);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference can't do.
        EXPECT_TRUE (error.isEmpty()) << error;
        // Added once the device is already running, so a silent block or two may play before the
        // callback's first one.
        manager.addAudioCallback (&callback);
        return type;
    }

    // Removing a callback that isn't registered does nothing, so this also suits tests that never
    // added it or have already removed it.
    void TearDown() override { manager.removeAudioCallback (&callback); }

    // Declared before the manager and so destroyed after it: the manager and its device are gone
    // before the callback is.
    ToneCallback callback;
    juce::AudioDeviceManager manager;
};
}   // namespace

TEST (VirtualAudioDeviceOptionsTest, TextNamesTheSettingsAndReportsWhatItCannotUse)
{
    struct Case
    {
        const char* text;
        double rate;
        int block;
        double drift;
        int outputs;
        int inputs;
        // One message is expected for each setting refused, whether its name is unknown or its
        // value is unusable.
        int errors;
    };
    // A refused setting keeps its default and doesn't spoil the others. "rate=fast,block=4" gives
    // 48000 and 256 with two errors, while zero inputs are accepted and spaces around names and
    // values are ignored.
    const Case cases[] = {
        { "1", 48000.0, 256, 0.0, 2, 2, 0 },
        { "", 48000.0, 256, 0.0, 2, 2, 0 },
        { "rate=44100,block=1024,drift=-50,outputs=4,inputs=0", 44100.0, 1024, -50.0, 4, 0, 0 },
        { " rate = 96000 , block=480", 96000.0, 480, 0.0, 2, 2, 0 },
        { "rate=fast,block=4", 48000.0, 256, 0.0, 2, 2, 2 },
        { "speed=2,outputs=-1,inputs=65", 48000.0, 256, 0.0, 2, 2, 3 },
        { "drift=20000,block=99999", 48000.0, 256, 0.0, 2, 2, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::StringArray errors;
        const auto options = VirtualAudioDeviceOptions::fromText (c.text, &errors);
        EXPECT_EQ (options.sampleRate, c.rate);
        EXPECT_EQ (options.blockSize, c.block);
        EXPECT_EQ (options.clockDriftPpm, c.drift);
        EXPECT_EQ (options.numOutputChannels, c.outputs);
        EXPECT_EQ (options.numInputChannels, c.inputs);
        EXPECT_EQ (errors.size(), c.errors) << errors.joinIntoString ("; ");
    }

    // The error list is optional; here the text is parsed without one.
    const auto flags = VirtualAudioDeviceOptions::fromText ("fail=1,panel=1,tone=440,wav=/tmp/x.wav");
    EXPECT_TRUE (flags.failToOpen);
    EXPECT_TRUE (flags.hasControlPanel);
    EXPECT_EQ (flags.inputToneHz, 440.0);
    EXPECT_EQ (flags.outputRecording, juce::File ("/tmp/x.wav"));
    juce::StringArray errors;
    // A recording path must be absolute. A relative one is reported and leaves the file unset.
    EXPECT_EQ (VirtualAudioDeviceOptions::fromText ("wav=relative.wav", &errors).outputRecording, juce::File());
    EXPECT_EQ (errors.size(), 1);
}

TEST_F (VirtualAudioDeviceTypeTest, IsTheManagersCurrentTypeAndOpensItsDeviceAtTheChosenRateAndBlock)
{
    VirtualAudioDeviceOptions options;
    options.sampleRate = 44100.0;
    options.blockSize = 1024;   // above the shell's cap: the device itself takes any size
    options.numOutputChannels = 4;
    // More channels than the two of each that are opened below, so that existing and active
    // channels can be told apart.
    options.numInputChannels = 3;
    options.inputToneHz = 440.0;
    open (options, 2, 2);

    EXPECT_EQ (manager.getCurrentAudioDeviceType(), VirtualAudioDeviceType::typeName);
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), VirtualAudioDeviceType::deviceName);
    EXPECT_EQ (device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 1024);
    EXPECT_TRUE (device->getAvailableBufferSizes().contains (1024));
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> { 44100.0 });
    EXPECT_EQ (device->getOutputChannelNames().size(), 4);
    EXPECT_EQ (device->getInputChannelNames().size(), 3);
    EXPECT_FALSE (device->hasControlPanel());

    ASSERT_TRUE (fhtest::pumpUntil ([&] { return callback.blocks.load() >= 3; }, 10s));
    EXPECT_EQ (callback.starts, 1);
    // The callback sees the active channels only.
    EXPECT_EQ (callback.lastInputs.load(), 2);
    EXPECT_EQ (callback.lastOutputs.load(), 2);
    EXPECT_EQ (callback.lastBlock.load(), 1024);
    EXPECT_TRUE (callback.hadHostTime.load());
    // A 440 Hz period is about 100 samples at 44100 Hz, so each block of 1024 holds some ten
    // periods and its peak alone shows the input tone's level.
    EXPECT_NEAR (callback.inputPeak.load(), 0.1f, 0.01f);
}

TEST_F (VirtualAudioDeviceTypeTest, CallsBackFromARealTimeThreadWhereTheSystemAllowsIt)
{
    bool allowed = false;
    // Asks whether this process may use real-time scheduling. A throwaway thread does the asking,
    // so the test thread keeps its own policy.
    std::thread probe ([&] {
        sched_param param {};
        param.sched_priority = 1;
        allowed = ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &param) == 0;
    });
    // Joining orders the probe's write to the plain bool before the read below.
    probe.join();

    open ({});
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return callback.blocks.load() >= 2; }, 10s));
    EXPECT_EQ (callback.policy.load(), allowed ? SCHED_FIFO : SCHED_OTHER);
}

// On a driven clock the device calls back exactly once per period of its drifted rate:
// never before a block's deadline, and a late clock (the test moving it several periods
// at once, as a busy machine does) is followed by every block it delayed. The host time
// of each callback is its deadline.
TEST_F (VirtualAudioDeviceTypeTest, CallsBackAtItsRateAndFollowsTheChosenClockDrift)
{
    struct Case
    {
        double drift;
        int block;
        double stepMs;   // how far the clock moves at a time
    };
    for (const auto c : { Case { 0.0, 256, 0.7 }, Case { 10000.0, 128, 1.3 }, Case { -10000.0, 640, 31.0 } })
    {
        SCOPED_TRACE (c.drift);
        // Declared before the manager so that it outlives the device, which is given a pointer to
        // it.
        DrivenClock clock;
        const double startMs = clock.nowMs();
        juce::AudioDeviceManager own;
        VirtualAudioDeviceOptions options;
        options.clockDriftPpm = c.drift;
        options.blockSize = c.block;
        options.clock = &clock;
        VirtualAudioDeviceType::addTo (own, options);
        ASSERT_TRUE (own.initialise (0, 2, nullptr, false).isEmpty());
        ToneCallback counter;
        // The clock hasn't moved since the device opened, so no block is due yet and the counter
        // misses none.
        own.addAudioCallback (&counter);

        // A positive drift shortens the period: 256 frames at 48000 Hz last 5.333 ms, 128 at 48480
        // Hz last 2.640 ms and 640 at 47520 Hz last 13.468 ms.
        const double periodMs = 1000.0 * c.block / (48000.0 * (1.0 + c.drift * 1.0e-6));
        // Two seconds of the device's clock; the blocks due by then, short of the
        // deadlines that fall within a rounding error of the clock's position.
        for (double elapsedMs = c.stepMs; elapsedMs <= 2000.0; elapsedMs += c.stepMs)
        {
            clock.setMs (startMs + elapsedMs);
            // With 0.7 ms steps and a 5.333 ms period, the first seven steps (4.9 ms) make nothing
            // due and the eighth (5.6 ms) makes one block due. With 31 ms steps and a 13.468 ms
            // period, the first step alone makes two due.
            const double due = elapsedMs / periodMs;
            const auto least = static_cast<std::int64_t> (std::floor (due - 1.0e-6));
            const auto most = static_cast<std::int64_t> (std::floor (due + 1.0e-6));
            // The device thread needs real time to catch up, so the lower bound is waited for. The
            // upper bound is checked at once, since the clock stands still and one block more
            // would be early.
            ASSERT_TRUE (fhtest::spinUntil ([&] { return counter.blocks.load() >= least; }, 10000ms)) << elapsedMs;
            ASSERT_LE (counter.blocks.load(), most) << elapsedMs;
        }
        // The last step may stop short of two seconds: move the clock to them exactly.
        clock.setMs (startMs + 2000.0);
        // With 31 ms steps the loop ends at 1984 ms with 147 blocks due; at 2000 ms it is 148.5
        // periods, so one more block must follow.
        const auto due = static_cast<std::int64_t> (2000.0 / periodMs);
        ASSERT_TRUE (fhtest::spinUntil ([&] { return counter.blocks.load() >= due; }, 10000ms));
        EXPECT_NEAR (static_cast<double> (counter.frames.load()), static_cast<double> (due * c.block), c.block);
        // Two seconds rarely end on a block boundary, hence the tolerance of one block: at +10000
        // ppm 96960 frames are expected and 757 whole blocks make 96896.
        const double expectedFrames = 2.0 * 48000.0 * (1.0 + c.drift * 1.0e-6);
        EXPECT_NEAR (static_cast<double> (counter.frames.load()), expectedFrames, c.block);
        // The first deadline lies one full period after the start, so block N carries start + N
        // periods. The tolerance is a microsecond.
        EXPECT_NEAR (static_cast<double> (counter.lastHostTimeNs.load()) * 1.0e-6,
                     startMs + periodMs * static_cast<double> (counter.blocks.load()), 1.0e-3);
        own.removeAudioCallback (&counter);
    }
}

TEST_F (VirtualAudioDeviceTypeTest, AnUnpluggedDeviceStopsAndRefusesToOpenUntilItIsBack)
{
    auto& type = open ({});
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return callback.blocks.load() > 0; }, 10s));
    // Taken while the device is open, so the same setup can be asked for again after the
    // unplugging.
    const auto setup = manager.getAudioDeviceSetup();

    type.unplug();
    // Checked without pumping: the callback has been told by the time unplug() returns.
    EXPECT_EQ (callback.stops, 1);
    const auto blocksAtStop = callback.blocks.load();
    fhtest::pumpFor (100ms);
    // In 100 ms a running device would have played about 18 blocks of 256 frames.
    EXPECT_EQ (callback.blocks.load(), blocksAtStop);

    manager.closeAudioDevice();
    EXPECT_EQ (callback.stops, 1);   // told once only
    EXPECT_EQ (manager.setAudioDeviceSetup (setup, false), VirtualAudioDeviceType::unpluggedMessage);
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);

    type.plugBackIn();
    EXPECT_TRUE (manager.setAudioDeviceSetup (setup, false).isEmpty());
    // The block count runs on across the reopening, so progress is measured from the count at the
    // stop.
    EXPECT_TRUE (fhtest::pumpUntil ([&] { return callback.blocks.load() > blocksAtStop; }, 10s));
    EXPECT_EQ (callback.starts, 2);
}

TEST_F (VirtualAudioDeviceTypeTest, FailsToOpenOnRequestAndClaimsAControlPanel)
{
    VirtualAudioDeviceOptions failing;
    failing.failToOpen = true;
    // Not through open(), which expects the device to open.
    auto& type = VirtualAudioDeviceType::addTo (manager, failing);
    EXPECT_EQ (manager.initialise (0, 2, nullptr, false), VirtualAudioDeviceType::openFailureMessage);
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);

    VirtualAudioDeviceOptions withPanel;
    withPanel.hasControlPanel = true;
    // The new options apply to the next open, so the device that refused before now opens.
    type.setOptions (withPanel);
    auto setup = manager.getAudioDeviceSetup();
    // Named outright, so the reopening doesn't depend on the setup the failed attempt left behind.
    setup.outputDeviceName = VirtualAudioDeviceType::deviceName;
    ASSERT_TRUE (manager.setAudioDeviceSetup (setup, true).isEmpty());
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (device->hasControlPanel());
    EXPECT_FALSE (device->showControlPanel());   // nothing changed
    // The request is counted even though showControlPanel() returned false.
    EXPECT_EQ (type.getControlPanelRequests(), 1);
    EXPECT_EQ (type.getOpenDevice(), device);
}

TEST_F (VirtualAudioDeviceTypeTest, WritesWhatItPlaysToAWavFile)
{
    const auto file = tempHome.home().getChildFile ("played.wav");
    VirtualAudioDeviceOptions options;
    options.outputRecording = file;
    // 480 frames are 10 ms, exactly ten periods of the 1 kHz tone.
    options.blockSize = 480;
    open (options);
    // Twenty blocks, twice what is examined below, which leaves room to skip silence at the start.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return callback.frames.load() >= 9600; }, 10s));
    manager.removeAudioCallback (&callback);
    manager.closeAudioDevice();   // completes the file

    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the final argument has the stream deleted if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // May be longer than what the callback filled, since blocks played before it was added or
    // after it was removed are recorded too.
    ASSERT_GE (reader->lengthInSamples, 9600);
    EXPECT_EQ (reader->lengthInSamples % 480, 0);

    // The callback's 1 kHz tone at 0.5, in both channels, from the first block the
    // callback filled (on a slow machine the device may play a silent block or two
    // before the callback is added).
    juce::AudioBuffer<float> whole (2, static_cast<int> (reader->lengthInSamples));
    reader->read (&whole, 0, whole.getNumSamples(), 0, true, true);
    int start = 0;
    // Two samples are tested because the tone itself begins with sin(0) = 0; its second sample is
    // about 0.065. Silence comes in whole blocks, so stepping by 480 lands on the tone's first
    // sample.
    while (start < whole.getNumSamples() && whole.getSample (0, start) == 0.0f
           && whole.getSample (0, start + 1) == 0.0f)
        start += 480;
    // If no tone was found, start equals the length and the test ends here, before the copy could
    // read past the buffer.
    ASSERT_LE (start + 4800, whole.getNumSamples()) << "the tone starts at " << start;
    juce::AudioBuffer<float> played (2, 4800);
    for (int c = 0; c < 2; ++c)
        played.copyFrom (c, 0, whole, c, start, 4800);
    for (int c = 0; c < 2; ++c)
    {
        // With 48 samples a period, sample 12 falls exactly on the crest, so the peak is the full
        // 0.5. The window holds 100 whole periods, so the RMS isn't skewed by a partial one.
        EXPECT_NEAR (played.getMagnitude (c, 0, 4800), 0.5f, 0.001f);
        EXPECT_NEAR (played.getRMSLevel (c, 0, 4800), 0.5f / std::sqrt (2.0f), 0.005f);
    }
    int crossings = 0;
    for (int i = 1; i < 4800; ++i)
        crossings += (played.getSample (0, i - 1) < 0.0f) != (played.getSample (0, i) < 0.0f) ? 1 : 0;
    // Two sign changes a period; a window that starts on a crossing doesn't count that one, which
    // the tolerance allows for.
    EXPECT_NEAR (crossings, 200, 2);   // 100 periods in 0.1 s
}

TEST_F (VirtualAudioDeviceTypeTest, ARecordingThatCannotBeWrittenIsLoggedOnceAndLeftWholeWhileTheDevicePlaysOn)
{
    const auto folder = tempHome.home().getChildFile ("disk");
    fhtest::ScopedSmallFileSystem disk (folder, 256 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.problem() << ": a full file system needs the right to mount one (root)";
    const auto file = folder.getChildFile ("played.wav");
    const auto name = file.getFullPathName().toStdString();
    // Reads the header from disk each time, so it can judge the file while the device is still
    // open as well as after closing.
    const auto expectWhole = [&] {
        const auto header = standalonetest::WavHeader::read (file);
        ASSERT_TRUE (header.has_value());
        EXPECT_TRUE (header->agreesWithLength()) << header->dataSize << " of " << header->fileLength;
        EXPECT_TRUE (header->holdsWholeFrames());
        EXPECT_GT (header->dataSize, 0u);
    };
    // Measures from the count at the moment of the call, so it proves 0.2 s of new playing rather
    // than earlier progress.
    const auto playsOn = [&] {
        const auto frames = callback.frames.load();
        return fhtest::pumpUntil ([&] { return callback.frames.load() >= frames + 9600; }, 10s);
    };
    VirtualAudioDeviceOptions options;
    options.outputRecording = file;
    options.blockSize = 480;
    fhtest::ScopedLogCapture log;

    // A disk full from the start: no file, a line (each time the manager opens the
    // device), and the device plays.
    ASSERT_TRUE (disk.fillUp());
    open (options);
    EXPECT_TRUE (playsOn());
    EXPECT_FALSE (file.exists());
    // This wording differs from the later failure message, so the two kinds of line can be counted
    // apart.
    const auto refusals = log.count (name + " cannot be written: No space left on device");
    EXPECT_GE (refusals, 1);
    // Every line that names the file is one of these refusals.
    EXPECT_EQ (log.count (name), refusals);
    const auto setup = manager.getAudioDeviceSetup();
    manager.closeAudioDevice();

    // Room for the header and a moment of audio (288 kB a second): the file ends
    // where the disk filled up, whole at once, and the device plays on.
    ASSERT_TRUE (disk.makeRoom());
    ASSERT_TRUE (manager.setAudioDeviceSetup (setup, false).isEmpty());
    const auto failure = name + " could not be written (No space left on device)";
    // 256 KiB last under a second at this rate, so the limit leaves ample time.
    ASSERT_TRUE (fhtest::pumpUntil ([&] { return log.count (failure) > 0; }, 10000ms));
    // Checked before the device is closed: the header must already match the length when the
    // failure is logged.
    expectWhole();
    const auto length = file.getSize();
    EXPECT_TRUE (playsOn());
    EXPECT_EQ (file.getSize(), length) << "nothing more is written";
    manager.closeAudioDevice();
    expectWhole();
    // Closing after the failure neither damages the file nor logs it a second time.
    EXPECT_EQ (log.count (failure), 1);

    // With room again the next open records as usual.
    file.deleteFile();
    ASSERT_TRUE (manager.setAudioDeviceSetup (setup, false).isEmpty());
    EXPECT_TRUE (playsOn());
    manager.closeAudioDevice();
    expectWhole();
    // The refusals and the single failure are all the lines there are, so the last recording added
    // none.
    EXPECT_EQ (log.count (name), refusals + 1);
}

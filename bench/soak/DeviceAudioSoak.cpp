// The device's audio end to end on the real clock, for minutes: the engine emulator
// streams its test tones (110 Hz on the main output's left channel, 220 Hz on its
// right) with a drifting clock and, as asked, stalls; the program's processor carries
// them to the virtual audio device, whose clock drifts the other way and which writes
// the main output into a WAV file. Then the file is analysed: dropouts (runs of
// digital silence), clicks, and each tone's frequency in every one-second window
// against the frequency the two clocks give. Prints the figures with the restarts of
// the audio rings, the machine's load, and the machine's own stalls (how late a
// real-time thread that only sleeps woke), so that a dropout the machine caused is
// told from one the program caused.
//
//   fh_device_audio_soak [--seconds S] [--stall-ms MS|MIN-MAX] [--stall-every S]
//                        [--engine-ppm X] [--host-ppm X] [--jitter-ms X] [--rate HZ]
//                        [--block N] [--margin PERCENT] [--busy [N]] [--wav FILE] [--log LEVEL]
//   fh_device_audio_soak --analyse FILE [--engine-ppm X] [--host-ppm X]
//
// Defaults: 600 s, stalls of 5 to 15 ms every 5 s, engine +200 ppm, host -200 ppm,
// jitter 0.5 ms, 44100 Hz / 512, the default latency margin (--margin sets
// "FernhollowBufferSafetyMargin" in the run's own home), no busy threads, the WAV
// in /dev/shm (removed afterwards unless --wav names one). --stall-ms 0 runs without
// stalls. --busy starts N threads (one per core without N) that spin at normal
// priority. --log shows the program's log lines from that level on (default warn).
// --analyse only analyses a recording made elsewhere (for example by the program with
// FERNHOLLOW_VIRTUAL_AUDIO="...,wav=FILE" against the emulator), the clocks given as
// they were. Exit status 0 when there was no dropout, no click and no window beyond
// +-50 ppm.
#include "WavToneAnalysis.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/Logger.h"
#include "platform/WriteFailureSignals.h"
#include "processor/PluginProcessorFactory.h"
#include "processor/VantuAudioProcessor.h"
#include "standalone/VirtualAudioDeviceType.h"

#include "EmulatorSession.h"
#include "SchedulingProbe.h"
#include "StallSwitches.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::uint64_t kUid = 0x50a4;
constexpr double kDeviceRate = 48000.0;
constexpr double kTolerancePpm = 50.0;
// A dropout is put down to a stall that ended at most this long before the audio came back.
constexpr double kStallReachMs = 500.0;
// The probe of the machine's own stalls runs at the audio threads' priority.
constexpr int kProbePriority = 70;

struct SoakOptions
{
    double seconds = 600.0;
    double stallMinMs = 5.0, stallMaxMs = 15.0, stallEverySeconds = 5.0;
    double enginePpm = 200.0, hostPpm = -200.0, jitterMs = 0.5;
    double rate = 44100.0;
    int block = 512;
    int margin = 0;   // 0: the preference's default
    int busyThreads = 0;
    std::string wav;
    std::string analyseOnly;
    std::string logLevel = "warn";
};

std::atomic<bool> quitRequested { false };

void onSignal (int)
{
    quitRequested = true;
}

bool parseNumber (const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod (text, &end);
    return end != text && *end == '\0' && std::isfinite (out);
}

// Returns false (with a line on stderr) for anything it cannot use.
bool parseOptions (int argc, char** argv, SoakOptions& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        std::string error;
        double number = 0.0;
        if (name == "--busy")
        {
            o.busyThreads = static_cast<int> (std::thread::hardware_concurrency());
            if (hasValue && parseNumber (value, number) && number >= 1.0)
            {
                o.busyThreads = static_cast<int> (number);
                ++i;
            }
            continue;
        }
        if (! hasValue)
        {
            std::fprintf (stderr, "%s needs a value\n", name.c_str());
            return false;
        }
        ++i;
        if (name == "--stall-ms" && std::string (value) == "0")
            o.stallMaxMs = o.stallMinMs = 0.0;
        else if (name == "--stall-ms")
        {
            const auto range = fhemu::parseStallMs (value, error);
            if (! range)
            {
                std::fprintf (stderr, "%s\n", error.c_str());
                return false;
            }
            o.stallMinMs = range->minMs;
            o.stallMaxMs = range->maxMs;
        }
        else if (name == "--stall-every")
        {
            const auto seconds = fhemu::parseStallEvery (value, error);
            if (! seconds)
            {
                std::fprintf (stderr, "%s\n", error.c_str());
                return false;
            }
            o.stallEverySeconds = *seconds;
        }
        else if (name == "--wav")
            o.wav = value;
        else if (name == "--analyse")
            o.analyseOnly = value;
        else if (name == "--log")
            o.logLevel = value;
        else if (! parseNumber (value, number))
        {
            std::fprintf (stderr, "%s takes a number, not '%s'\n", name.c_str(), value);
            return false;
        }
        else if (name == "--seconds" && number > 0.0)
            o.seconds = number;
        else if (name == "--engine-ppm" && std::abs (number) <= 10000.0)
            o.enginePpm = number;
        else if (name == "--host-ppm" && std::abs (number) <= 10000.0)
            o.hostPpm = number;
        else if (name == "--jitter-ms" && number >= 0.0)
            o.jitterMs = number;
        else if (name == "--rate" && number >= 8000.0)
            o.rate = number;
        else if (name == "--margin" && number >= 1.0 && number <= 1000.0)
            o.margin = static_cast<int> (number);
        else if (name == "--block" && number >= 16.0 && number <= 512.0)
            o.block = static_cast<int> (number);
        else
        {
            std::fprintf (stderr, "cannot use %s %s\n", name.c_str(), value);
            return false;
        }
    }
    return true;
}

// The program keeps its settings and logs in a home of its own for the run.
juce::File makeTemporaryHome()
{
    auto home = juce::File::createTempFile ("fh-soak-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    return home;
}

double loadAverage()
{
    double load = 0.0;
    return ::getloadavg (&load, 1) == 1 ? load : 0.0;
}

// Passes the device's callbacks to the player and notes when the first block was due
// (the device's own clock, nanoseconds of the monotonic clock), so that a sample of
// the recording can be put on the same clock as the emulator's stalls.
class TimedCallback final : public juce::AudioIODeviceCallback
{
public:
    explicit TimedCallback (juce::AudioIODeviceCallback& p) : player (p) {}

    // Device thread.
    void audioDeviceIOCallbackWithContext (const float* const* in, int numIn, float* const* out, int numOut,
                                           int samples, const juce::AudioIODeviceCallbackContext& context) override
    {
        if (firstBlockNs.load (std::memory_order_relaxed) == 0 && context.hostTimeNs != nullptr)
            firstBlockNs.store (*context.hostTimeNs, std::memory_order_relaxed);
        player.audioDeviceIOCallbackWithContext (in, numIn, out, numOut, samples, context);
    }
    // Message thread.
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { player.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { player.audioDeviceStopped(); }
    void audioDeviceError (const juce::String& message) override { player.audioDeviceError (message); }

    std::atomic<std::uint64_t> firstBlockNs { 0 };

private:
    juce::AudioIODeviceCallback& player;
};

// Busy loops at normal priority, one per thread, for a machine under load.
class BusyLoops
{
public:
    explicit BusyLoops (int count)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back ([this] {
                volatile std::uint64_t spin = 0;
                while (! stop.load (std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyLoops()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

using RingCounts = AudioRingSet::RestartCounts;
using Cause = AudioRingSet::RestartCause;

RingCounts countsOf (const AudioRingSet& rings)
{
    return rings.getRestartCounts();
}

int since (const RingCounts& before, const RingCounts& after, Cause cause)
{
    return after.of (cause) - before.of (cause);
}

void printRingCounts (const char* direction, const RingCounts& before, const RingCounts& after)
{
    std::printf ("  %s: %d restarts: writer late %d (latest %.1f ms late), reader late %d (latest %.1f ms late), "
                 "underrun %d, overrun %d\n",
                 direction, after.total() - before.total(), since (before, after, Cause::writerLate),
                 after.writerLateMs, since (before, after, Cause::readerLate), after.readerLateMs,
                 since (before, after, Cause::underrun), since (before, after, Cause::overrun));
}

struct Summary
{
    double maxAbs = 0.0, sumSquares = 0.0;
    int windows = 0, beyond = 0;
};

// The machine's own stalls, as the probes saw them (one per processor).
std::vector<SchedulingProbe::Late> reportMachineStalls (std::vector<std::unique_ptr<SchedulingProbe>>& probes)
{
    std::vector<SchedulingProbe::Late> all;
    double worst = 0.0;
    bool realTime = true;
    for (auto& probe : probes)
    {
        probe->stop();
        all.insert (all.end(), probe->lateWakeUps().begin(), probe->lateWakeUps().end());
        worst = std::max (worst, probe->worstMs());
        realTime = realTime && probe->ranRealTime();
    }
    const auto beyond = std::count_if (all.begin(), all.end(), [] (const auto& l) { return l.lateMs > 15.0; });
    std::printf ("machine: %zu %s threads, one per processor, that only sleep 1 ms at a time woke more than %.0f ms "
                 "late %zu times, more than 15 ms late %ld times, at worst %.1f ms late\n",
                 probes.size(), realTime ? "first-in-first-out" : "normal-priority", SchedulingProbe::kNotedFromMs,
                 all.size(), static_cast<long> (beyond), worst);
    return all;
}

int report (const SoakOptions& o, const ToneAnalysis& analysis, const std::vector<double>& toneHz,
            const std::vector<fhemu::EmulatorAudioStream::Stall>& stalls,
            const std::vector<SchedulingProbe::Late>& machineStalls, double firstBlockMs)
{
    const double rate = analysis.sampleRate;
    const double realRate = rate * (1.0 + o.hostPpm * 1e-6);   // recording samples per second of the monotonic clock
    const auto msOf = [&] (std::int64_t sample) {
        return firstBlockMs + 1000.0 * static_cast<double> (sample) / realRate;
    };
    std::printf ("recording: %.1f s, first sound at %.3f s, analysed from %.1f s, pitch from %.1f s; tone amplitudes",
                 analysis.samples / rate, analysis.firstSound / rate, analysis.analysedFrom / rate,
                 analysis.pitchFrom / rate);
    for (const auto a : analysis.amplitude)
        std::printf (" %.3f", a);
    std::printf ("\n");

    std::printf ("dropouts: %zu\n", analysis.dropouts.size());
    for (const auto& d : analysis.dropouts)
    {
        // The stall before it, on the monotonic clock.
        const double endMs = msOf (d.start + d.length);
        const fhemu::EmulatorAudioStream::Stall* before = nullptr;
        for (const auto& s : stalls)
            if (s.startMs + s.lengthMs <= endMs && s.startMs + s.lengthMs > endMs - kStallReachMs)
                before = &s;
        std::printf ("  at %.3f s: %.1f ms of silence", d.start / rate, 1000.0 * d.length / rate);
        if (before != nullptr)
            std::printf (", audio back %.1f ms after the end of a %.1f ms stall",
                         endMs - (before->startMs + before->lengthMs), before->lengthMs);
        else if (! stalls.empty())
            std::printf (", no stall ended in the %.0f ms before", kStallReachMs);
        // The machine's worst stall that ended in the same reach before the audio came back.
        double machineLateMs = 0.0;
        for (const auto& l : machineStalls)
            if (l.atMs <= endMs && l.atMs > endMs - kStallReachMs)
                machineLateMs = std::max (machineLateMs, l.lateMs);
        if (machineLateMs > 0.0)
            std::printf ("; the machine held a real-time thread %.1f ms just before", machineLateMs);
        std::printf ("\n");
    }

    int nearDropout = 0;
    for (const auto& c : analysis.clicks)
        nearDropout += std::any_of (analysis.dropouts.begin(), analysis.dropouts.end(), [&] (const auto& d) {
            return c.sample > d.start - static_cast<std::int64_t> (0.05 * rate)
                && c.sample < d.start + d.length + static_cast<std::int64_t> (0.2 * rate);
        });
    std::printf ("clicks: %zu (%d within 50 ms before to 200 ms after a dropout)\n", analysis.clicks.size(),
                 nearDropout);
    for (std::size_t i = 0; i < std::min<std::size_t> (analysis.clicks.size(), 20); ++i)
        std::printf ("  at %.4f s on channel %d: %.2g of the tone's amplitude\n", analysis.clicks[i].sample / rate,
                     analysis.clicks[i].channel + 1, analysis.clicks[i].size);

    int failed = analysis.dropouts.empty() && analysis.clicks.empty() ? 0 : 1;
    for (std::size_t c = 0; c < toneHz.size(); ++c)
    {
        Summary all, clean;
        for (const auto& w : analysis.windows)
        {
            const double ppm = w.ppm[c];
            for (auto* s : { &all, w.hasDropout ? nullptr : &clean })
                if (s != nullptr)
                {
                    ++s->windows;
                    s->maxAbs = std::max (s->maxAbs, std::abs (ppm));
                    s->sumSquares += ppm * ppm;
                    s->beyond += std::abs (ppm) > kTolerancePpm ? 1 : 0;
                }
        }
        std::printf ("tone %.3f Hz, one-second windows: %d, %d beyond +-%.0f ppm, largest %.1f ppm, rms %.1f ppm; "
                     "without dropouts: %d windows, %d beyond, largest %.1f ppm\n",
                     toneHz[c], all.windows, all.beyond, kTolerancePpm, all.maxAbs,
                     std::sqrt (all.sumSquares / std::max (1, all.windows)), clean.windows, clean.beyond, clean.maxAbs);
        failed |= all.beyond > 0 ? 1 : 0;
    }

    // Where the pitch wandered, and how long after the latest dropout.
    int listed = 0;
    for (const auto& w : analysis.windows)
    {
        const auto worst = std::max_element (w.ppm.begin(), w.ppm.end(),
                                             [] (double a, double b) { return std::abs (a) < std::abs (b); });
        if (worst == w.ppm.end() || std::abs (*worst) <= kTolerancePpm || listed++ >= 20)
            continue;
        std::printf ("  window at %.0f s: %+.1f ppm", w.start / rate, *worst);
        const ToneAnalysis::Dropout* latest = nullptr;
        for (const auto& d : analysis.dropouts)
            if (d.start < w.start + static_cast<std::int64_t> (rate))
                latest = &d;
        if (latest != nullptr)
            std::printf (", %.2f s after the start of the latest dropout", (w.start - latest->start) / rate);
        std::printf ("\n");
    }
    return failed;
}
}   // namespace

int main (int argc, char** argv)
{
    WriteFailureSignals::ignore();
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
    SoakOptions o;
    if (! parseOptions (argc, argv, o))
        return 2;

    gLogger = std::make_shared<spdlog::logger> (CorvanelLogger::loggerName,
                                                std::make_shared<spdlog::sinks::stderr_sink_mt>());
    gLogger->set_level (static_cast<spdlog::level::level_enum> (CorvanelLogger::levelFromName (o.logLevel)));

    std::vector<double> toneHz;
    for (int channel = 0; channel < 2; ++channel)
        toneHz.push_back (fhemu::EmulatorAudioStream::toneFrequency (channel) * (1.0 + o.enginePpm * 1e-6)
                          / (1.0 + o.hostPpm * 1e-6));
    ToneAnalysisSettings analysisSettings;
    analysisSettings.toneHz = toneHz;
    if (! o.analyseOnly.empty())
    {
        const auto analysis = analyseToneRecording (juce::File (o.analyseOnly), analysisSettings);
        if (! analysis.error.empty())
        {
            std::fprintf (stderr, "%s\n", analysis.error.c_str());
            return 1;
        }
        return report (o, analysis, toneHz, {}, {}, 0.0);
    }
    const auto home = makeTemporaryHome();   // before any thread starts

    const juce::File wav = o.wav.empty() ? juce::File ("/dev/shm").getNonexistentChildFile ("fh-soak", ".wav", false)
                                         : juce::File (o.wav);
    std::printf ("soak: %.0f s at %.0f Hz / %d, engine %+.0f ppm, host %+.0f ppm, stamp jitter %.1f ms, ", o.seconds,
                 o.rate, o.block, o.enginePpm, o.hostPpm, o.jitterMs);
    if (o.stallMaxMs > 0.0)
        std::printf ("stalls of %.1f to %.1f ms every %.1f s", o.stallMinMs, o.stallMaxMs, o.stallEverySeconds);
    else
        std::printf ("no stalls");
    std::printf (", latency margin %s, %d busy threads; load %.2f\n",
                 o.margin > 0 ? (std::to_string (o.margin) + " %").c_str() : "the default", o.busyThreads,
                 loadAverage());
    std::fflush (stdout);

    std::vector<fhemu::EmulatorAudioStream::Stall> stalls;
    std::vector<SchedulingProbe::Late> machineStalls;
    double firstBlockMs = 0.0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

        fhemu::EmulatorSession::Settings engineSettings;
        engineSettings.messagePort = 0;
        engineSettings.audio.clockDriftPpm = o.enginePpm;
        engineSettings.audio.stampJitterMs = o.jitterMs;
        engineSettings.audio.stallMinMs = o.stallMinMs;
        engineSettings.audio.stallMaxMs = o.stallMaxMs;
        engineSettings.audio.stallEverySeconds = o.stallEverySeconds;
        engineSettings.audio.sampleRate = kDeviceRate;
        fhemu::EmulatorSession engine (engineSettings);
        if (! engine.start())
        {
            std::fprintf (stderr, "The emulator could not listen\n");
            return 1;
        }
        engine.addDevice (fhemu::EmulatorSession::virtualKolvane (kUid), false);

        if (o.margin > 0)
        {
            GlobalPreferences preferences (true, false);   // saved when it goes
            preferences.setBufferSafetyMargin (o.margin);
        }

        EngineClientOptions client;
        client.messagePort = engine.getMessagePort();
        auto processor = createPluginProcessor (client);
        auto& vantu = dynamic_cast<VantuAudioProcessor&> (*processor);

        juce::AudioDeviceManager devices;
        corvanel::VirtualAudioDeviceOptions device;
        device.sampleRate = o.rate;
        device.blockSize = o.block;
        device.clockDriftPpm = o.hostPpm;
        device.numOutputChannels = 2;
        device.numInputChannels = 0;
        device.outputRecording = wav;
        corvanel::VirtualAudioDeviceType::addTo (devices, device);
        if (const auto error = devices.initialise (0, 2, nullptr, false); error.isNotEmpty())
        {
            std::fprintf (stderr, "The virtual device did not open: %s\n", error.toRawUTF8());
            return 1;
        }
        juce::AudioProcessorPlayer player;
        player.setProcessor (processor.get());
        TimedCallback timed (player);
        devices.addAudioCallback (&timed);

        auto& rings = vantu.getAudioExchange();
        const auto waitFor = [&] (auto condition, double seconds) {
            const double until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
            while (! condition() && ! quitRequested.load() && juce::Time::getMillisecondCounterHiRes() < until)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return condition();
        };
        if (! waitFor (
                [&] { return vantu.getEngineClient().isDeviceOpen() && rings.deviceToHost.getSamplesWritten() > 0; },
                30.0))
        {
            std::fprintf (stderr, "The device's audio did not start\n");
            return 1;
        }

        BusyLoops busy (o.busyThreads);
        std::vector<std::unique_ptr<SchedulingProbe>> probes;
        for (int cpu = 0; cpu < static_cast<int> (std::max (1u, std::thread::hardware_concurrency())); ++cpu)
            probes.push_back (std::make_unique<SchedulingProbe> (kProbePriority, cpu));
        // The counts from the start include the stream's first lock.
        waitFor ([] { return false; }, 5.0);
        const auto deviceToHostBefore = countsOf (rings.deviceToHost);
        const auto hostToDeviceBefore = countsOf (rings.hostToDevice);
        const double start = juce::Time::getMillisecondCounterHiRes();
        double minLoad = 1e9, maxLoad = 0.0, sumLoad = 0.0;
        int loadSamples = 0;
        for (double next = start + 10000.0;
             ! quitRequested.load() && juce::Time::getMillisecondCounterHiRes() - start < o.seconds * 1000.0;)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            if (juce::Time::getMillisecondCounterHiRes() < next)
                continue;
            next += 10000.0;
            const double load = loadAverage();
            minLoad = std::min (minLoad, load);
            maxLoad = std::max (maxLoad, load);
            sumLoad += load;
            ++loadSamples;
            const auto now = countsOf (rings.deviceToHost);
            std::printf ("%4.0f s: load %.2f, device to host: %d restarts (%d writer late)\n",
                         (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, load,
                         now.total() - deviceToHostBefore.total(), since (deviceToHostBefore, now, Cause::writerLate));
            std::fflush (stdout);
        }
        std::printf ("load average (1 min) during the run: %.2f to %.2f, mean %.2f\n",
                     loadSamples > 0 ? minLoad : loadAverage(), loadSamples > 0 ? maxLoad : loadAverage(),
                     loadSamples > 0 ? sumLoad / loadSamples : loadAverage());
        machineStalls = reportMachineStalls (probes);
        std::printf ("rings, after the first lock:\n");
        printRingCounts ("device to host", deviceToHostBefore, countsOf (rings.deviceToHost));
        printRingCounts ("host to device", hostToDeviceBefore, countsOf (rings.hostToDevice));

        devices.removeAudioCallback (&timed);
        devices.closeAudioDevice();   // completes the recording
        player.setProcessor (nullptr);
        firstBlockMs = static_cast<double> (timed.firstBlockNs.load()) / 1.0e6;
        if (auto* open = engine.openDevice (kUid); open != nullptr && open->audio != nullptr)
        {
            stalls = open->audio->stalls();
            const auto s = open->audio->statistics();
            std::printf ("engine stream: %llu blocks, %llu unanswered, stream thread %s, %zu stalls\n",
                         static_cast<unsigned long long> (s.posted), static_cast<unsigned long long> (s.unanswered),
                         s.realtime ? "first-in-first-out" : "at normal priority", stalls.size());
        }
        processor.reset();
        engine.stop();
    }

    const auto analysis = analyseToneRecording (wav, analysisSettings);
    if (! analysis.error.empty())
    {
        std::fprintf (stderr, "%s\n", analysis.error.c_str());
        return 1;
    }
    const int failed = report (o, analysis, toneHz, stalls, machineStalls, firstBlockMs);
    if (o.wav.empty())
        wav.deleteFile();
    home.deleteRecursively();
    return failed;
}

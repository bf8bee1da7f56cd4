// What an idle program costs: the processor the plug-in factory builds, against the
// engine emulator's virtual Kolvane streaming its audio, played on the virtual audio
// device, with the whole editor open in a window and nobody touching anything. After
// a settling time it reads every thread's CPU time (utime + stime of
// /proc/self/task/<tid>/stat) and voluntary context switches (its wake-ups after a
// sleep, from /proc/self/task/<tid>/status) twice, the given seconds apart, and
// prints them per thread with the program's total. The emulator's threads ("emu ...")
// and the virtual device's own thread are listed apart and left out of the total.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24" ./build/bench/fh_idle_cpu [--seconds S] [--settle S]
//
// Defaults: 30 s measured after 5 s of settling. Run by hand, never by CTest; the
// figures depend on the machine's load, printed beside them.
#include "platform/WriteFailureSignals.h"
#include "processor/VantuAudioProcessor.h"
#include "standalone/VirtualAudioDeviceType.h"
#include "support/EditorHarness.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Both counters run from the thread's start, so a single sample says little; main subtracts two of
// them. cpuTicks is in kernel clock ticks, turned into seconds only when the rows are built.
struct ThreadSample
{
    std::string name;
    long long cpuTicks = 0;
    long long wakeUps = 0;   // voluntary context switches
};

using Snapshot = std::map<int, ThreadSample>;

// Gives an empty string when the file cannot be opened, as happens when a thread ends between the
// directory listing and the read; takeSnapshot relies on that to skip it.
std::string readFile (const std::string& path)
{
    std::ifstream in (path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keyed by thread id, so that main can pair the same thread in two snapshots. Threads come and go
// while this runs; one whose stat can't be read or is too short is left out.
Snapshot takeSnapshot()
{
    Snapshot out;
    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const int tid = entry.getFileName().getIntValue();
        const auto dir = "/proc/self/task/" + std::to_string (tid) + "/";
        ThreadSample sample;
        sample.name = readFile (dir + "comm");
        // The kernel ends comm with a newline; left in place, it would break the exact name
        // comparisons in main.
        if (! sample.name.empty() && sample.name.back() == '\n')
            sample.name.pop_back();

        // Fields after the name (which may hold spaces) in its parentheses: utime and stime are 14 and 15.
        const auto stat = readFile (dir + "stat");
        // Searched from the end, because a thread name may itself contain a closing parenthesis.
        const auto close = stat.rfind (')');
        if (close == std::string::npos)
            continue;
        // Skips the parenthesis and the space after it, so values[0] is field 3 and field n is
        // values[n - 3]: utime (14) is values[11], stime (15) is values[12].
        std::istringstream fields (stat.substr (close + 2));
        std::vector<std::string> values;
        for (std::string field; fields >> field;)
            values.push_back (field);
        if (values.size() < 13)
            continue;
        sample.cpuTicks = std::stoll (values[11]) + std::stoll (values[12]);

        std::istringstream status (readFile (dir + "status"));
        // The match is anchored at the start of the line, which keeps out
        // "nonvoluntary_ctxt_switches:". If the status file is already gone, wakeUps stays 0.
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                sample.wakeUps = std::stoll (line.substr (line.find (':') + 1));
        out[tid] = sample;
    }
    return out;
}

// The one-minute average, or 0.0 when the system gives none.
double loadAverage()
{
    double load = 0.0;
    return ::getloadavg (&load, 1) == 1 ? load : 0.0;
}

// The whole text must be a number strictly between 0 and 3600: "30" passes, "30s", "0" and "3600"
// do not. The upper bound also keeps the later conversion to int milliseconds in range. `out` is
// overwritten even on failure.
bool parseSeconds (const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod (text, &end);
    return end != text && *end == '\0' && out > 0.0 && out < 3600.0;
}

// Passes the device's callbacks to the player and notes the device thread's id.
class DeviceThreadNote final : public juce::AudioIODeviceCallback
{
public:
    explicit DeviceThreadNote (juce::AudioIODeviceCallback& p) : player (p) {}

    // The virtual device's thread.
    void audioDeviceIOCallbackWithContext (const float* const* in, int numIn, float* const* out, int numOut,
                                           int samples, const juce::AudioIODeviceCallbackContext& context) override
    {
        // 0 stands for "no callback yet", and only the first callback stores. Relaxed order is
        // enough because the id is the only thing handed over to the main thread.
        if (tid.load (std::memory_order_relaxed) == 0)
            tid.store (static_cast<int> (::gettid()), std::memory_order_relaxed);
        player.audioDeviceIOCallbackWithContext (in, numIn, out, numOut, samples, context);
    }
    // Message thread.
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { player.audioDeviceAboutToStart (device); }
    void audioDeviceStopped() override { player.audioDeviceStopped(); }
    void audioDeviceError (const juce::String& message) override { player.audioDeviceError (message); }

    std::atomic<int> tid { 0 };

private:
    // Not owned; the player has to outlive this object, which main ensures by declaring it first.
    juce::AudioIODeviceCallback& player;
};
}   // namespace

int main (int argc, char** argv)
{
    WriteFailureSignals::ignore();
    double seconds = 30.0, settle = 5.0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        double* target = name == "--seconds" ? &seconds : name == "--settle" ? &settle : nullptr;
        // The tests run left to right, so argv[i + 1] is read only once it is known to exist and
        // the option is a known one.
        if (target == nullptr || i + 1 >= argc || ! parseSeconds (argv[i + 1], *target))
        {
            std::fprintf (stderr, "usage: fh_idle_cpu [--seconds S] [--settle S]\n");
            return 2;
        }
        // Steps over the value just parsed.
        ++i;
    }
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "needs a display (xvfb-run)\n");
        return 2;
    }

    // Count as a standalone application, so the framework installs its X error handlers.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    int failed = 0;
    {
        // Declared first in this block and so destroyed last, after the harness, the device
        // manager and the player that depend on it.
        juce::ScopedJuceInitialiser_GUI gui;
        fhtest::EditorHarness::Options options;
        options.ownHome = true;
        std::unique_ptr<fhtest::EditorHarness> harness;
        try
        {
            harness = std::make_unique<fhtest::EditorHarness> (options);
        }
        catch (const std::exception& e)
        {
            std::fprintf (stderr, "The editor did not open: %s\n", e.what());
            return 1;
        }
        auto& processor = harness->processor();

        juce::AudioDeviceManager devices;
        corvanel::VirtualAudioDeviceOptions device;
        device.sampleRate = 48000.0;
        device.blockSize = 512;
        device.numOutputChannels = 2;
        device.numInputChannels = 0;
        corvanel::VirtualAudioDeviceType::addTo (devices, device);
        juce::AudioProcessorPlayer player;
        player.setProcessor (&processor);
        DeviceThreadNote noted (player);
        // No inputs, two outputs, no saved state and no fallback to a default device; an empty
        // string means success.
        if (const auto error = devices.initialise (0, 2, nullptr, false); error.isNotEmpty())
        {
            std::fprintf (stderr, "The virtual device did not open: %s\n", error.toRawUTF8());
            return 1;
        }
        devices.addAudioCallback (&noted);
        // The id is known only after the first callback. Writing comm renames that thread, which
        // is how the table recognises it later; the name's 14 characters fit the kernel's limit of
        // 15.
        if (harness->pumpUntil ([&] { return noted.tid.load() != 0; }, std::chrono::seconds (10)))
            std::ofstream ("/proc/self/task/" + std::to_string (noted.tid.load()) + "/comm") << "virtual device";

        auto& rings = processor.getAudioExchange();
        // On a timeout the figures are still measured and printed, but the exit code becomes 1.
        if (! harness->pumpUntil ([&] { return rings.deviceToHost.getSamplesWritten() > 0; },
                                  std::chrono::seconds (30)))
        {
            std::fprintf (stderr, "The device's audio did not start\n");
            failed = 1;
        }
        harness->pumpFor (std::chrono::milliseconds (static_cast<int> (settle * 1000.0)));

        const double loadBefore = loadAverage();
        const auto first = takeSnapshot();
        const double start = juce::Time::getMillisecondCounterHiRes();
        harness->pumpFor (std::chrono::milliseconds (static_cast<int> (seconds * 1000.0)));
        // The measured time, not the requested one, is the divisor for the rates, since pumping
        // may overrun.
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const auto second = takeSnapshot();
        const double loadAfter = loadAverage();

        const double ticksPerSecond = static_cast<double> (::sysconf (_SC_CLK_TCK));
        // On Linux the main thread's id equals the process id.
        const int mainTid = static_cast<int> (::getpid());
        struct Row
        {
            std::string name;
            int tid;
            double cpuSeconds;
            long long wakeUps;
            bool program;
        };
        std::vector<Row> rows;
        // Goes by the second snapshot, so a thread that ended in between has no row. One that
        // started in between has no earlier sample and counts from zero.
        for (const auto& [tid, now] : second)
        {
            const auto was = first.find (tid);
            const auto cpu = now.cpuTicks - (was != first.end() ? was->second.cpuTicks : 0);
            const auto wakes = now.wakeUps - (was != first.end() ? was->second.wakeUps : 0);
            auto name = tid == mainTid ? std::string ("message thread") : now.name;
            // A thread that never set a name inherits the executable's, which the kernel cuts to
            // 15 characters; hence the same cut here.
            if (tid != mainTid && name == juce::File (argv[0]).getFileName().substring (0, 15).toStdString())
                name = "(unnamed)";
            const bool program = name.rfind ("emu ", 0) != 0 && name != "virtual device";
            rows.push_back ({ name, tid, static_cast<double> (cpu) / ticksPerSecond, wakes, program });
        }
        // Program rows must come first: the printing loop below closes the total at the first row
        // that isn't the program's. Within each group the busiest thread leads, with wake-ups
        // breaking ties.
        std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) {
            return a.program != b.program      ? a.program
                : a.cpuSeconds != b.cpuSeconds ? a.cpuSeconds > b.cpuSeconds
                                               : a.wakeUps > b.wakeUps;
        });

        std::printf ("idle program, editor open, device streaming: %.1f s measured after %.0f s; load %.2f -> %.2f\n",
                     elapsed, settle, loadBefore, loadAfter);
        std::printf ("%-28s %7s %10s %9s %10s %9s\n", "thread", "tid", "cpu ms", "% core", "wake-ups", "per s");
        double total = 0.0;
        long long totalWakes = 0;
        bool separatorShown = false;
        for (const auto& row : rows)
        {
            if (! row.program && ! separatorShown)
            {
                // The sums are complete here because of the sort. For example, 0.3 s of CPU over
                // 30 s prints as 300 ms and 1.00 % of a core.
                std::printf ("%-28s %7s %10.0f %9.2f %10lld %9.1f\n", "program total", "", total * 1000.0,
                             100.0 * total / elapsed, totalWakes, static_cast<double> (totalWakes) / elapsed);
                std::printf ("not the program's:\n");
                separatorShown = true;
            }
            if (row.program)
            {
                total += row.cpuSeconds;
                totalWakes += row.wakeUps;
            }
            std::printf ("%-28s %7d %10.0f %9.2f %10lld %9.1f\n", row.name.c_str(), row.tid, row.cpuSeconds * 1000.0,
                         100.0 * row.cpuSeconds / elapsed, row.wakeUps, static_cast<double> (row.wakeUps) / elapsed);
        }
        // With no foreign rows the loop never reached the total, so it is printed here.
        if (! separatorShown)
            std::printf ("%-28s %7s %10.0f %9.2f %10lld %9.1f\n", "program total", "", total * 1000.0,
                         100.0 * total / elapsed, totalWakes, static_cast<double> (totalWakes) / elapsed);
        std::fflush (stdout);

        // The callback is detached before the device closes and the player lets go of the
        // processor, so the device thread no longer calls into them. `noted` and `player` are also
        // destroyed before `devices`, which must not keep a pointer to them.
        devices.removeAudioCallback (&noted);
        devices.closeAudioDevice();
        player.setProcessor (nullptr);
    }
    return failed;
}

// Reading and writing the largest settings files the program accepts, of each
// kind: Global.settings and a program's preferences (256 kB of names and values)
// and the standalone program's file (4 MB), each as plain text, as the worst case
// for escaping (every character a '"', six bytes in the file), as a value that is
// an element of many siblings, and (standalone) as a realistic largest file: a
// stored plug-in state of 1.4 MB with the audio set-up. And files an earlier version
// wrote that the reader mends entry by entry: every value of a full Global.settings
// holding a reference to a control character, and every entry unreadable.
#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"

#include <benchmark/benchmark.h>

namespace
{
enum class Shape
{
    plainText,
    allQuotes,
    elementOfSiblings,
    pluginState,
};

constexpr int entries = SettingsFileLimits::defaultMaxEntries;

juce::StringPairArray settingsOfShape (Shape shape, const SettingsFileLimits& limits)
{
    juce::StringPairArray values (false);
    const auto room = (int) limits.maxContent() - 64;
    switch (shape)
    {
        case Shape::plainText:
            for (int i = 0; i < entries; ++i)
                values.set ("key" + juce::String (i), juce::String::repeatedString ("x", room / entries - 8));
            break;
        case Shape::allQuotes: values.set ("q", juce::String::repeatedString ("\"", room)); break;
        case Shape::elementOfSiblings:
            values.set ("x", "<r>" + juce::String::repeatedString ("<a/>", room / 4 - 2) + "</r>");
            break;
        case Shape::pluginState:
        {
            juce::MemoryBlock state (1024 * 1024 + 64 * 1024);
            juce::Random (7).fillBitsRandomly (state.getData(), state.getSize());
            values.set (StandaloneSettingsFile::Keys::filterState, state.toBase64Encoding());
            values.set (StandaloneSettingsFile::Keys::audioSetup,
                        "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:0\" audioDeviceRate=\"48000.0\" "
                        "audioDeviceBufferSize=\"256\"/>");
            break;
        }
    }
    return values;
}

void readText (benchmark::State& state, const std::string& text, const SettingsFileLimits& limits)
{
    for (auto _ : state)
    {
        auto contents = SettingsFileContents::parse (text.data(), text.size(), limits);
        if (! contents.readable)
            state.SkipWithError (contents.problem.toRawUTF8());
        benchmark::DoNotOptimize (contents);
    }
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) text.size());
    state.counters["file kB"] = (double) text.size() / 1024.0;
}

// The files, named: their limits are made on first use, after every key's name.
enum class File
{
    global,
    standalone,
};

const SettingsFileLimits& limitsOf (File file)
{
    return file == File::global ? GlobalPreferenceKeys::fileLimits() : StandaloneSettingsFile::limits();
}

void readSettings (benchmark::State& state, Shape shape, File file)
{
    const auto& limits = limitsOf (file);
    const auto text = SettingsFileContents::layout (settingsOfShape (shape, limits), limits);
    if (text.problem.isNotEmpty())
        state.SkipWithError (text.problem.toRawUTF8());
    else
        readText (state, text.text, limits);
}

// A full Global.settings as an earlier version wrote it, every entry at fault:
// its value holding a reference to a control character (`reference`), or an
// element the strict reader cannot take.
void readEarlierVersionsFile (benchmark::State& state, bool reference)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    const auto filler = std::string ((std::size_t) (SettingsFileLimits::defaultMaxContent / entries - 16), 'x');
    for (int i = 0; i < entries; ++i)
        text += "  <VALUE name=\"key" + std::to_string (i) + "\""
            + (reference ? " val=\"" + filler + "&#7;\"/>\n"
                         : ">\n    <" + std::to_string (i) + " a=\"" + filler + "\"/>\n  </VALUE>\n");
    text += "</PROPERTIES>\n";
    readText (state, text, limitsOf (File::global));
}

void writeSettings (benchmark::State& state, Shape shape, File file)
{
    const auto& limits = limitsOf (file);
    const auto values = settingsOfShape (shape, limits);
    std::size_t size = 0;
    for (auto _ : state)
    {
        auto text = SettingsFileContents::layout (values, limits);
        size = text.text.size();
        benchmark::DoNotOptimize (text);
    }
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) size);
    state.counters["file kB"] = (double) size / 1024.0;
}

}   // namespace

BENCHMARK_CAPTURE (readEarlierVersionsFile, global_every_value_a_control_reference, true)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readEarlierVersionsFile, global_every_entry_unreadable, false)->Unit (benchmark::kMillisecond);

BENCHMARK_CAPTURE (readSettings, global_plain_text, Shape::plainText, File::global)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, global_all_quotes, Shape::allQuotes, File::global)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, global_element_of_siblings, Shape::elementOfSiblings, File::global)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_plain_text, Shape::plainText, File::standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_all_quotes, Shape::allQuotes, File::standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_element_of_siblings, Shape::elementOfSiblings, File::standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_plugin_state, Shape::pluginState, File::standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, global_all_quotes, Shape::allQuotes, File::global)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, standalone_all_quotes, Shape::allQuotes, File::standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, standalone_element_of_siblings, Shape::elementOfSiblings, File::standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, standalone_plugin_state, Shape::pluginState, File::standalone)
    ->Unit (benchmark::kMillisecond);

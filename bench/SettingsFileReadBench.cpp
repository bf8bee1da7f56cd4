// Reading and writing the largest settings files the program accepts, of each
// kind: Global.settings and a program's preferences (256 kB of names and values)
// and the standalone program's file (4 MB), each as plain text, as the worst case
// for escaping (every character a '"', six bytes in the file), as a value that is
// an element of many siblings, and (standalone) as a realistic largest file: a
// stored plug-in state of 1.4 MB with the audio set-up.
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

juce::StringPairArray settingsOfShape (Shape shape, juce::int64 maxContent)
{
    juce::StringPairArray values (false);
    const auto room = (int) maxContent - 64;
    switch (shape)
    {
        case Shape::plainText:
            for (int i = 0; i < SettingsFileContents::maxEntries; ++i)
                values.set ("key" + juce::String (i),
                            juce::String::repeatedString ("x", room / SettingsFileContents::maxEntries - 8));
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

void readSettings (benchmark::State& state, Shape shape, juce::int64 maxContent)
{
    const auto text = SettingsFileContents::layout (settingsOfShape (shape, maxContent), maxContent);
    if (text.problem.isNotEmpty())
    {
        state.SkipWithError (text.problem.toRawUTF8());
        return;
    }
    for (auto _ : state)
    {
        auto contents = SettingsFileContents::parse (text.text.data(), text.text.size(), maxContent);
        if (! contents.readable)
            state.SkipWithError (contents.problem.toRawUTF8());
        benchmark::DoNotOptimize (contents);
    }
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) text.text.size());
    state.counters["file kB"] = (double) text.text.size() / 1024.0;
}

void writeSettings (benchmark::State& state, Shape shape, juce::int64 maxContent)
{
    const auto values = settingsOfShape (shape, maxContent);
    std::size_t size = 0;
    for (auto _ : state)
    {
        auto text = SettingsFileContents::layout (values, maxContent);
        size = text.text.size();
        benchmark::DoNotOptimize (text);
    }
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) size);
    state.counters["file kB"] = (double) size / 1024.0;
}

constexpr auto global = SettingsFileContents::maxContentBytes;
constexpr auto standalone = StandaloneSettingsFile::maxContentBytes;
}   // namespace

BENCHMARK_CAPTURE (readSettings, global_plain_text, Shape::plainText, global)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, global_all_quotes, Shape::allQuotes, global)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, global_element_of_siblings, Shape::elementOfSiblings, global)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_plain_text, Shape::plainText, standalone)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_all_quotes, Shape::allQuotes, standalone)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_element_of_siblings, Shape::elementOfSiblings, standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readSettings, standalone_plugin_state, Shape::pluginState, standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, global_all_quotes, Shape::allQuotes, global)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, standalone_all_quotes, Shape::allQuotes, standalone)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, standalone_element_of_siblings, Shape::elementOfSiblings, standalone)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (writeSettings, standalone_plugin_state, Shape::pluginState, standalone)
    ->Unit (benchmark::kMillisecond);

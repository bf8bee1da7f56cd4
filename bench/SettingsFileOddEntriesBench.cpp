// Reading the largest standalone settings file (near the most bytes its reader
// takes) that holds 2000 entries the strict reader refuses, spread through it,
// against the same file without them; on one line and laid out an entry a line.
// The odd entries (a repeated attribute after a long value, a '<' at the end of a
// long value, a quote left open) are as long as the elements standing in their
// place in the file without them (elements of another name, which the reader
// reads past), and the long values are of '"', six bytes each in the file.
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
enum class OddEntries
{
    none,
    spread,
    quotesLeftOpen,   // every odd entry a ' left open, and one ' at the end of the file
};

enum class Lines
{
    one,
    anEntryEach,
};

constexpr int numGood = 1000, numOdd = 2000;

std::string largestStandaloneFile (OddEntries odd, Lines lines)
{
    const auto& limits = StandaloneSettingsFile::limits();
    const std::string quote = "&quot;";
    const auto quotes = [&quote] (juce::int64 count) {
        std::string text;
        for (juce::int64 i = 0; i < count; ++i)
            text += quote;
        return text;
    };
    // Half the content limit in the entries read, the rest of the file's bytes in the others.
    const auto goodValue = quotes (limits.maxContent() / 2 / numGood - 16);
    const auto room = limits.maxFileBytes() * 97 / 100 - (juce::int64) numGood * (juce::int64) goodValue.size();
    const auto oddValue = quotes (room / numOdd / (juce::int64) quote.size() - 10);

    const std::string newLine = lines == Lines::one ? "" : "\n";
    const std::string indent = lines == Lines::one ? "" : "  ";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + newLine + "<PROPERTIES>" + newLine;
    for (int i = 0, o = 0; i < numGood; ++i)
    {
        text += indent + "<VALUE name=\"key" + std::to_string (i) + "\" val=\"" + goodValue + "\"/>" + newLine;
        for (int n = 0; n < numOdd / numGood; ++n, ++o)
        {
            const auto name = "odd" + std::to_string (o);
            if (odd == OddEntries::none)
                text += indent + "<OTHER name=\"" + name + "\" val=\"" + oddValue + "\" a=\"1\" b=\"2\"/>";
            else if (odd == OddEntries::quotesLeftOpen)
                text += indent + "<VALUE name=\"" + name + "\" val='" + oddValue + "     />";
            else if (o % 3 == 0)
                text += indent + "<VALUE name=\"" + name + "\" val=\"" + oddValue + "\" a=\"1\" a=\"2\"/>";
            else if (o % 3 == 1)
                text += indent + "<VALUE name=\"" + name + "\" val=\"" + oddValue + "<\"/>";
            else
                text += indent + "<VALUE name=\"" + name + "\" val=\"" + oddValue + "     />";
            text += newLine;
        }
    }
    return text + (odd == OddEntries::quotesLeftOpen ? "<!-- ' -->" : "") + "</PROPERTIES>" + newLine;
}

void readLargestStandaloneFile (benchmark::State& state, OddEntries odd, Lines lines)
{
    const auto& limits = StandaloneSettingsFile::limits();
    const auto text = largestStandaloneFile (odd, lines);
    if ((juce::int64) text.size() > limits.maxFileBytes())
    {
        state.SkipWithError ("the file is larger than the reader takes");
        return;
    }
    const int expectedDropped = odd == OddEntries::none ? 0 : numOdd;
    for (auto _ : state)
    {
        auto contents = SettingsFileContents::parse (text.data(), text.size(), limits);
        if (! contents.readable || contents.values.size() != numGood || contents.dropped.size() != expectedDropped)
        {
            state.SkipWithError (contents.readable ? "not read as it should be" : contents.problem.toRawUTF8());
            break;
        }
        benchmark::DoNotOptimize (contents);
    }
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) text.size());
    state.counters["file MB"] = (double) text.size() / (1024.0 * 1024.0);
}
}   // namespace

BENCHMARK_CAPTURE (readLargestStandaloneFile, one_line_no_odd_entries, OddEntries::none, Lines::one)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readLargestStandaloneFile, one_line_2000_odd_entries, OddEntries::spread, Lines::one)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readLargestStandaloneFile, one_line_2000_quotes_left_open_closed_at_the_end,
                   OddEntries::quotesLeftOpen, Lines::one)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readLargestStandaloneFile, an_entry_a_line_no_odd_entries, OddEntries::none, Lines::anEntryEach)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (readLargestStandaloneFile, an_entry_a_line_2000_odd_entries, OddEntries::spread, Lines::anEntryEach)
    ->Unit (benchmark::kMillisecond);

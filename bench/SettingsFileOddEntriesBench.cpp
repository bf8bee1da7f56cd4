// Reading the largest standalone settings file (near the most bytes its reader
// takes: 1000 entries with long values) with 2000 broken entries of one shape
// spread through it, two after each entry read, against the same file without
// them; laid out an entry a line, and all on one line. Each shape costs its own
// entry alone, so the file with them should read in about the time of the file
// without them plus their bytes: a shape whose cost grows with what follows it
// (a quote left open, an element never closed) shows here.
#include "foundation/SettingsFileContents.h"
#include "foundation/StandaloneSettingsFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
enum class Lines
{
    one,
    anEntryEach,
};

constexpr int numGood = 1000, numOdd = 2000;

// A broken entry: `before`, its name (when it has one), `after`.
struct OddShape
{
    const char* label;
    const char* before;
    const char* after = nullptr;   // nullptr: no name

    std::string entry (const std::string& name) const
    {
        return after == nullptr ? std::string (before) : before + name + after;
    }
};

const OddShape noOddEntry { "no_odd_entries", "" };

const OddShape oddShapes[] = {
    { "element_left_open", "<VALUE name=\"", "\"><a></VALUE>" },
    { "forgotten_slash", "<VALUE name=\"", "\" val=\"1\">" },
    { "mismatched_end_tag", "<VALUE name=\"", "\"><3/></value>" },
    { "digit_tag", "<VALUE name=\"", "\"><3></VALUE>" },
    { "empty_tag", "<VALUE name=\"", "\"><></VALUE>" },
    { "space_after_less_than", "<VALUE name=\"", "\">< a></VALUE>" },
    { "slash_space_greater_than", "<VALUE name=\"", "\" val=\"1\" / >" },
    { "end_tag_with_slash", "<VALUE name=\"", "\"><a/></VALUE/>" },
    { "end_tag_closing_nothing", "</VALUE>" },
    { "quote_never_closed", "<VALUE name=\"", "\" val=\"1/>" },
    { "quote_open_to_the_end", "<VALUE name=\"", "\" val='1/>" },   // no ' anywhere after it
    { "less_than_in_a_value", "<VALUE name=\"", "\" val=\"a<b\"/>" },
    { "repeated_attribute", "<VALUE name=\"", "\" a=\"1\" a=\"2\"/>" },
    { "undefined_entity", "<VALUE name=\"", "\" val=\"a&nbsp;b\"/>" },
};

std::string largestStandaloneFile (const OddShape& odd, Lines lines)
{
    const auto& limits = StandaloneSettingsFile::limits();
    const std::string quote = "&quot;";
    std::string goodValue;
    for (juce::int64 i = 0; i < limits.maxContent() / 2 / numGood - 16; ++i)
        goodValue += quote;

    const std::string newLine = lines == Lines::one ? "" : "\n";
    const std::string indent = lines == Lines::one ? "" : "  ";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + newLine + "<PROPERTIES>" + newLine;
    for (int i = 0, o = 0; i < numGood; ++i)
    {
        text += indent + "<VALUE name=\"key" + std::to_string (i) + "\" val=\"" + goodValue + "\"/>" + newLine;
        for (int n = 0; n < numOdd / numGood; ++n, ++o)
            if (const auto entry = odd.entry ("odd" + std::to_string (o)); ! entry.empty())
                text += indent + entry + newLine;
    }
    return text + "</PROPERTIES>" + newLine;
}

void readLargestStandaloneFile (benchmark::State& state, const OddShape& odd, Lines lines)
{
    const auto& limits = StandaloneSettingsFile::limits();
    const auto text = largestStandaloneFile (odd, lines);
    if ((juce::int64) text.size() > limits.maxFileBytes())
    {
        state.SkipWithError ("the file is larger than the reader takes");
        return;
    }
    const int expectedDropped = &odd == &noOddEntry ? 0 : numOdd;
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

[[maybe_unused]] const bool registered = [] {
    for (const auto& [lines, layout] :
         { std::pair { Lines::anEntryEach, "an_entry_a_line" }, std::pair { Lines::one, "one_line" } })
    {
        const auto add = [lines = lines, layout = layout] (const OddShape& odd) {
            benchmark::RegisterBenchmark (
                (std::string ("readLargestStandaloneFile/") + layout + "_" + odd.label).c_str(),
                [&odd, lines] (benchmark::State& state) { readLargestStandaloneFile (state, odd, lines); })
                ->Unit (benchmark::kMillisecond);
        };
        add (noOddEntry);
        for (const auto& odd : oddShapes)
            add (odd);
    }
    return true;
}();
}   // namespace

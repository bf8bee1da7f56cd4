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

// A broken entry named `name`; "" for the file without them.
using OddShape = std::string (*) (const std::string& name);

std::string noOddEntry (const std::string&)
{
    return {};
}

std::string largestStandaloneFile (OddShape odd, Lines lines)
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
            if (const auto entry = odd ("odd" + std::to_string (o)); ! entry.empty())
                text += indent + entry + newLine;
    }
    return text + "</PROPERTIES>" + newLine;
}

void readLargestStandaloneFile (benchmark::State& state, OddShape odd, Lines lines)
{
    const auto& limits = StandaloneSettingsFile::limits();
    const auto text = largestStandaloneFile (odd, lines);
    if ((juce::int64) text.size() > limits.maxFileBytes())
    {
        state.SkipWithError ("the file is larger than the reader takes");
        return;
    }
    const int expectedDropped = odd == noOddEntry ? 0 : numOdd;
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

std::string elementLeftOpen (const std::string& name)
{
    return "<VALUE name=\"" + name + "\"><a></VALUE>";
}
std::string forgottenSlash (const std::string& name)
{
    return "<VALUE name=\"" + name + "\" val=\"1\">";
}
std::string mismatchedEndTag (const std::string& name)
{
    return "<VALUE name=\"" + name + "\"><3/></value>";
}
std::string digitTag (const std::string& name)
{
    return "<VALUE name=\"" + name + "\"><3></VALUE>";
}
std::string emptyTag (const std::string& name)
{
    return "<VALUE name=\"" + name + "\"><></VALUE>";
}
std::string spaceAfterLessThan (const std::string& name)
{
    return "<VALUE name=\"" + name + "\">< a></VALUE>";
}
std::string slashSpaceGreaterThan (const std::string& name)
{
    return "<VALUE name=\"" + name + "\" val=\"1\" / >";
}
std::string endTagWithSlash (const std::string& name)
{
    return "<VALUE name=\"" + name + "\"><a/></VALUE/>";
}
std::string endTagClosingNothing (const std::string&)
{
    return "</VALUE>";
}
std::string quoteNeverClosed (const std::string& name)
{
    return "<VALUE name=\"" + name + "\" val=\"1/>";
}
std::string quoteOpenToTheEnd (const std::string& name)   // no ' anywhere after it
{
    return "<VALUE name=\"" + name + "\" val='1/>";
}
std::string lessThanInAValue (const std::string& name)
{
    return "<VALUE name=\"" + name + "\" val=\"a<b\"/>";
}
std::string repeatedAttribute (const std::string& name)
{
    return "<VALUE name=\"" + name + "\" a=\"1\" a=\"2\"/>";
}
std::string undefinedEntity (const std::string& name)
{
    return "<VALUE name=\"" + name + "\" val=\"a&nbsp;b\"/>";
}
}   // namespace

#define ODD_ENTRY_BENCHMARKS(lines, layout)                                                                             \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_no_odd_entries, noOddEntry, lines)                           \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_element_left_open, elementLeftOpen, lines)                   \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_forgotten_slash, forgottenSlash, lines)                      \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_mismatched_end_tag, mismatchedEndTag, lines)                 \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_digit_tag, digitTag, lines)->Unit (benchmark::kMillisecond); \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_empty_tag, emptyTag, lines)->Unit (benchmark::kMillisecond); \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_space_after_less_than, spaceAfterLessThan, lines)            \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_slash_space_greater_than, slashSpaceGreaterThan, lines)      \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_end_tag_with_slash, endTagWithSlash, lines)                  \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_end_tag_closing_nothing, endTagClosingNothing, lines)        \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_quote_never_closed, quoteNeverClosed, lines)                 \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_quote_open_to_the_end, quoteOpenToTheEnd, lines)             \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_less_than_in_a_value, lessThanInAValue, lines)               \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_repeated_attribute, repeatedAttribute, lines)                \
        ->Unit (benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE (readLargestStandaloneFile, layout##_undefined_entity, undefinedEntity, lines)                    \
        ->Unit (benchmark::kMillisecond)

ODD_ENTRY_BENCHMARKS (Lines::anEntryEach, an_entry_a_line);
ODD_ENTRY_BENCHMARKS (Lines::one, one_line);

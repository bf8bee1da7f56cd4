// Reading the largest standalone settings file (near the most bytes its reader
// takes: 1000 entries with long values) with 2000 odd entries of one shape spread
// through it, two after each entry read, against the same file without them; laid
// out an entry a line, and all on one line. Each broken shape costs its own entry
// alone, and each shape the framework's reader reads as it stands (attributes run
// together, end tags written otherwise, a '<' in a quoted value; 1000 of them, one after each entry, as a
// file holds at most 2000 entries) is read, so the file with them should read
// in about the time of the file without them plus their bytes: a shape whose cost
// grows with what follows it (a quote left open, an element never closed) shows here.
//
// And files as large as the standalone file may be (26.9 MB) of 1000 ordinary
// entries, what is no entry filling the rest: each must read its 1000 entries.
// Every file's counters give its size and the most memory its read took, the
// file's own bytes included, per byte of it (`peak per file byte`).
#include "PeakMemory.h"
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

// An odd entry: `before`, its name (when it has one), `after`.
struct OddShape
{
    const char* label;
    const char* before;
    const char* after = nullptr;   // nullptr: no name
    int named = 1;                 // the items it leaves out; 0: it is read

    bool isRead() const { return after != nullptr && named == 0; }
    // After each ordinary entry; one of a shape that is read, so that the file holds no
    // more entries than a file may.
    int perEntry() const { return isRead() ? 1 : numOdd / numGood; }

    std::string entry (const std::string& name) const
    {
        return after == nullptr ? std::string (before) : before + name + after;
    }
};

const OddShape noOddEntry { "no_odd_entries", "", nullptr, 0 };

const OddShape oddShapes[] = {
    { "element_left_open", "<VALUE name=\"", "\"><a></VALUE>" },
    { "forgotten_slash", "<VALUE name=\"", "\" val=\"1\">" },
    { "mismatched_end_tag", "<VALUE name=\"", "\"><3/></value>" },
    { "digit_tag", "<VALUE name=\"", "\"><3></VALUE>" },
    { "empty_tag", "<VALUE name=\"", "\"><></VALUE>" },
    { "space_after_less_than", "<VALUE name=\"", "\">< a></VALUE>" },
    { "slash_space_greater_than", "<VALUE name=\"", "\" val=\"1\" / >" },
    { "end_tag_with_slash", "<VALUE name=\"", "\"><a/></VALUE/>", 0 },
    { "end_tags_with_white_space", "<VALUE name=\"", "\"><a></ a ></\nVALUE >", 0 },
    { "end_tags_misspelt", "<VALUE name=\"", "\"><a></A></VALEU>", 0 },
    { "attributes_run_together", "<VALUE name=\"", "\"val=\"1\"/>", 0 },
    { "end_tag_closing_nothing", "</VALUE>" },
    { "quote_never_closed", "<VALUE name=\"", "\" val=\"1/>" },
    { "quote_open_to_the_end", "<VALUE name=\"", "\" val='1/>" },   // no ' anywhere after it
    { "less_than_in_a_value", "<VALUE name=\"", "\" val=\"a<b\"/>", 0 },
    { "less_than_in_a_value_and_an_attribute_right_after", "<VALUE name=\"", "\" val=\"a<b\"x=\"1\"/>", 0 },
    { "entry_tag_in_a_value", "<VALUE name=\"", "\" val=\"<VALUE>\"/>" },
    { "stray_outer_end_tag_in_an_element", "<VALUE name=\"", "\"><a></PROPERTIES></VALUE>" },
    { "repeated_attribute", "<VALUE name=\"", "\" a=\"1\" a=\"2\"/>" },
    { "undefined_entity", "<VALUE name=\"", "\" val=\"a&nbsp;b\"/>" },
    { "question_mark_typed", "<?VALUE name=\"", "\" val=\"1\"/>" },
    { "exclamation_mark_typed", "<!VALUE name=\"", "\" val=\"it\"s\"/>" },
    { "quote_never_closed_around_an_instruction", "<VALUE name=\"", "\" val=\"a<?b/>", 2 },
    { "quote_never_closed_around_a_comment", "<VALUE name=\"", "\" val=\"a<!--b/>", 2 },
    { "quote_never_closed_around_cdata", "<VALUE name=\"", "\" val=\"a<![CDATA[b/>", 2 },
    { "name_in_another_value", "<VALUE note=' name=\"x\"' name=\"", "\" val=\"1/>" },
    { "two_elements", "<VALUE name=\"", "\"><a/><b/></VALUE>" },
    { "an_entry_in_an_entry", "<VALUE name=\"", "\"><VALUE name=\"in\" val=\"1\"/></VALUE>" },
    { "comment_never_closed", "<!-- old" },
    { "cdata_never_closed", "<![CDATA[ old" },
    { "instruction_never_closed", "<?note old" },
    { "document_type_never_closed", "<!DOCTYPE x [" },
    { "comment_of_one_dash", "<!- don't use ->" },
};

// What the read of a file took and gave, as counters.
void count (benchmark::State& state, const std::string& text, const SettingsFileLimits& limits)
{
    const auto peak = peakMemoryOf (
        [&] { benchmark::DoNotOptimize (SettingsFileContents::parse (text.data(), text.size(), limits)); });
    state.SetBytesProcessed ((std::int64_t) state.iterations() * (std::int64_t) text.size());
    state.counters["file MB"] = (double) text.size() / (1024.0 * 1024.0);
    state.counters["peak per file byte"] = (double) (text.size() + peak) / (double) text.size();
}

void read (benchmark::State& state, const std::string& text, int entries, int named)
{
    const auto& limits = StandaloneSettingsFile::limits();
    if ((juce::int64) text.size() > limits.maxFileBytes())
    {
        state.SkipWithError ("the file is larger than the reader takes");
        return;
    }
    for (auto _ : state)
    {
        auto contents = SettingsFileContents::parse (text.data(), text.size(), limits);
        if (! contents.readable || contents.values.size() != entries
            || (named >= 0 && contents.dropped.size() != named))
        {
            state.SkipWithError (contents.readable ? "not read as it should be" : contents.problem.toRawUTF8());
            return;
        }
        benchmark::DoNotOptimize (contents);
    }
    count (state, text, limits);
}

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
        for (int n = 0; n < odd.perEntry(); ++n, ++o)
            if (const auto entry = odd.entry ("odd" + std::to_string (o)); ! entry.empty())
                text += indent + entry + newLine;
    }
    return text + "</PROPERTIES>" + newLine;
}

// What is no entry, filling a file of ordinary entries to the size limit: `part`
// after each entry, as often as fits, or (none given) `last` after the last entry
// and `tail` after it, as often as fits.
struct Filler
{
    const char* label;
    std::string part;
    std::string last = {};
    std::string tail = "<a/>";
};

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const Filler fillers[] = {
    { "elements_of_another_name", "<a/>" },
    { "elements_of_another_name_with_names", "<a name=\"n\"/>" },
    { "end_tags_closing_nothing", "</a>" },
    { "markup_of_nothing", "<!x>" },
    { "comments_never_closed", "<!--" },
    { "instructions_never_closed", "<?x" },
    { "document_types_never_closed", "<!DOCTYPE x [" },
    { "text_between_elements", "x<a/>" },
    { "closed_elements_holding_entries", "<a><VALUE name=\"x\" val=\"1\"/></a>" },
    { "quoted_less_thans_in_a_broken_tag", "<a x=\"<\" y='<' <" },
    { "the_pieces_of_one_tag_whose_quote_is_never_closed", "", "<VALUE name=\"odd\" val=\"" },
    // Each broken tag is named; its name's quote is looked for a short way only,
    // not to the far end of the line of text after them.
    { "broken_tags_named_before_a_line_of_text", "",
      repeated ("<VALUE name=\"", numOdd / 2) + repeated ("<x name=\"", numOdd / 2), "a" },
};

std::string filledStandaloneFile (const Filler& filler)
{
    const auto& limits = StandaloneSettingsFile::limits();
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n", tail = "</PROPERTIES>\n";
    std::string entries;
    for (int i = 0; i < numGood; ++i)
        entries += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";
    const auto room = (std::size_t) limits.maxFileBytes() - head.size() - tail.size() - entries.size()
        - filler.last.size() - numGood;
    const auto& piece = filler.part.empty() ? filler.tail : filler.part;
    const auto perEntry = filler.part.empty() ? 0 : room / numGood / piece.size();
    const auto atTheEnd = filler.part.empty() ? room / piece.size() : 0;

    std::string text;
    text.reserve ((std::size_t) limits.maxFileBytes());
    text += head;
    for (int i = 0; i < numGood; ++i)
    {
        text += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>";
        for (std::size_t n = 0; n < perEntry; ++n)
            text += piece;
        text += "\n";
    }
    text += filler.last;
    for (std::size_t n = 0; n < atTheEnd; ++n)
        text += piece;
    return text + tail;
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& [lines, layout] :
         { std::pair { Lines::anEntryEach, "an_entry_a_line" }, std::pair { Lines::one, "one_line" } })
    {
        const auto add = [lines = lines, layout = layout] (const OddShape& odd) {
            benchmark::RegisterBenchmark (
                (std::string ("readLargestStandaloneFile/") + layout + "_" + odd.label).c_str(),
                [&odd, lines] (benchmark::State& state) {
                    read (state, largestStandaloneFile (odd, lines), numGood * (1 + (odd.isRead() ? 1 : 0)),
                          numOdd * odd.named);
                })
                ->Unit (benchmark::kMillisecond);
        };
        add (noOddEntry);
        for (const auto& odd : oddShapes)
            add (odd);
    }
    for (const auto& filler : fillers)
        benchmark::RegisterBenchmark (
            (std::string ("readFullStandaloneFile/") + filler.label).c_str(),
            [&filler] (benchmark::State& state) { read (state, filledStandaloneFile (filler), numGood, -1); })
            ->Unit (benchmark::kMillisecond);
    return true;
}();
}   // namespace

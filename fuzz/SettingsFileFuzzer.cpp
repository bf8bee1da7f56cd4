// Feeds arbitrary bytes to the settings-file reader as the bytes of a file.
// Besides "no crash, no hang": whatever is read, with every setting of the
// program's own added (at the longest value it counts as its own where the file
// is near the limits), a save writes a file within the size limit that is read
// again to the same values, every entry of them, with nothing left out or
// changed; the framework's own load of the save (what another program sharing
// the file reads) gives the very same values; the save with entries the strict
// reader refuses put between its own (of the kinds a hand edit leaves, with
// comments holding entries beside them, some of it on one line) reads to the very
// same values with each odd entry left out and named; and every value that is read
// as XML (as the stored audio set-up is) is read without a crash. The seeds hold
// files at the limits, so that a save past them shows, and hand-edited files with
// entries the strict reader refuses (commented out, nested, on one line, a quote
// left open).

#include "foundation/BoundedXmlElement.h"
#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/SettingsFileContents.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

namespace
{
// Entries that the strict reader refuses, each to be left out whole with all it
// holds, as a hand edit leaves them; and a comment holding an entry, which is none.
const char* const oddEntries[] = {
    "<VALUE name=\"odd\" a=\"1\" a=\"2\"/>",
    "<VALUE name=\"odd\"><3/><!-- </VALUE> <VALUE name=\"c\" val=\"1\"/> --></VALUE>",
    "<VALUE name=\"odd\"><3/><![CDATA[</VALUE><VALUE name=\"c\" val=\"1\"/>]]></VALUE>",
    "<VALUE name=\"odd\" val=\"a<b\" b=\"<c>\" c='<d>'/>",
    "<VALUE name=\"odd\" val=\"left open/>",
    "<VALUE name=\"odd\"><3><VALUE name=\"c\" val=\"1\"/><PROPERTIES><VALUE name=\"d\"/></PROPERTIES></3></VALUE>",
    "<VALUE name=\"odd\"><x></VALUE>",
    "<VALUE name='odd' a='>\"/' a='2'/>",
    "<VALUE name=\"odd\" val='<a href=\"x\">'><y z='</VALUE>'/></VALUE>",
    "<3/>",
};
constexpr const char* commentHoldingAnEntry = "<!-- <VALUE name=\"c\" val=\"1\"/> -->";

// The save, one entry a line, with odd entries put in after some of its lines (chosen
// by the input's bytes), a comment after some of them, and its lines perhaps joined.
std::string withOddEntries (const std::string& saved, const std::uint8_t* data, std::size_t size, int& inserted)
{
    std::uint32_t choice = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        choice = (choice ^ data[i]) * 16777619u;
    const auto next = [&choice] (std::uint32_t range) {
        choice = choice * 1103515245u + 12345u;
        return (choice >> 8) % range;
    };

    std::string text;
    inserted = 0;
    const std::string newLine = next (3) == 0 ? "" : "\n";
    int line = 0;
    for (std::size_t at = 0; at < saved.size(); ++line)
    {
        const auto end = std::min (saved.find ('\n', at), saved.size());
        const auto lineText = saved.substr (at, end - at);
        at = end + 1;
        text += lineText + newLine;
        // After <PROPERTIES> (line 2) and after entries, not after </PROPERTIES>.
        if (line < 2 || lineText.rfind ("</PROPERTIES>", 0) == 0 || next (4) != 0)
            continue;
        for (auto n = 1 + next (2); n > 0; --n, ++inserted)
            text += "  " + std::string (oddEntries[next ((std::uint32_t) std::size (oddEntries))]) + newLine;
        if (next (2) == 0)
            text += "  " + std::string (commentHoldingAnEntry) + newLine;
    }
    return text;
}

// As the framework's settings file loads its XML layout.
juce::StringPairArray loadedByTheFramework (const std::string& text)
{
    juce::StringPairArray values (false);
    const auto document = juce::parseXMLIfTagMatches (juce::String::fromUTF8 (text.data(), (int) text.size()),
                                                      "PROPERTIES");
    if (document == nullptr)
        std::abort();
    for (auto* e : document->getChildWithTagNameIterator ("VALUE"))
        if (const auto name = e->getStringAttribute ("name"); name.isNotEmpty())
            values.set (name,
                        e->getFirstChildElement() != nullptr ? e->getFirstChildElement()->toString (
                            juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                             : e->getStringAttribute ("val"));
    return values;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& limits = GlobalPreferenceKeys::fileLimits();
    const auto contents = SettingsFileContents::parse (data, size, limits);

    for (const auto& value : contents.values.getAllValues())
    {
        juce::String problem;
        BoundedXmlElement::parse (value, problem);
    }

    if (! contents.readable)
        return 0;

    // The program's own settings at their longest where the file is near the limits
    // (where they could tip it over), short elsewhere so that small inputs run fast.
    auto saved = contents.values;
    juce::int64 content = 0;
    for (int i = 0; i < saved.size(); ++i)
        content += saved.getAllKeys()[i].length() + saved.getAllValues()[i].length();
    const bool nearTheLimits = content > limits.maxContent() / 2 || saved.size() > limits.maxEntries() / 2;
    const auto ownValue = juce::String::repeatedString (
        "x", nearTheLimits ? (int) SettingsFileLimits::maxOwnValueCharacters : 8);
    for (const auto* key : GlobalPreferenceKeys::all)
        saved.set (key->name, ownValue);

    const auto written = SettingsFileContents::layout (saved, limits);
    if (written.problem.isNotEmpty() || (juce::int64) written.text.size() > limits.maxFileBytes()
        || ! written.leftOut.isEmpty() || ! written.alteredKeys.isEmpty())
        std::abort();
    const auto again = SettingsFileContents::parse (written.text.data(), written.text.size(), limits);
    if (! again.readable || ! again.dropped.isEmpty() || ! again.changed.isEmpty() || again.values != saved)
        std::abort();
    if (loadedByTheFramework (written.text) != saved)
        std::abort();

    int inserted = 0;
    const auto odd = withOddEntries (written.text, data, size, inserted);
    if ((juce::int64) odd.size() > limits.maxFileBytes()
        || saved.size() + inserted > limits.maxEntries() + limits.numOwnKeys())
        return 0;
    const auto withOdd = SettingsFileContents::parse (odd.data(), odd.size(), limits);
    if (! withOdd.readable || withOdd.dropped.size() != inserted || ! withOdd.changed.isEmpty()
        || withOdd.values != saved)
        std::abort();
    return 0;
}

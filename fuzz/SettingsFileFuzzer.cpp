// Feeds arbitrary bytes to the settings-file reader as the bytes of a file.
// Besides "no crash": whatever the nesting check passes, the framework's XML
// reader builds no tree deeper than the limit (measured without recursion), and
// what a save writes of settings that were read is read again, not refused.

#include "foundation/SettingsFileContents.h"
#include "foundation/XmlNestingCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// The deepest element (text is no level: the reader makes it without a call of its own).
int treeDepth (const juce::XmlElement* root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { root, 1 } };
    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (! child->isTextElement())
                pending.emplace_back (child, depth + 1);
    }
    return deepest;
}

void expectShallowInTheReader (const juce::String& text, int maxDepth)
{
    if (XmlNestingCheck::of (text, maxDepth) != XmlNestingCheck::Verdict::readable)
        return;
    if (const auto doc = juce::parseXML (text); doc != nullptr && treeDepth (doc.get()) > maxDepth)
        std::abort();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto contents = SettingsFileContents::parse (data, size);

    expectShallowInTheReader (juce::String::createStringFromData (data, (int) size), XmlNestingCheck::maxDepth);
    for (const auto& value : contents.values.getAllValues())
        expectShallowInTheReader (value, SettingsFileContents::maxValueDepth);

    if (contents.refused || ! contents.readable)
        return 0;

    // What a save writes of it is read again: the program never refuses its own file.
    const auto text = SettingsFileContents::document (contents.values)->toString();
    const auto again = SettingsFileContents::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (again.refused || ! again.readable)
        std::abort();
    return 0;
}

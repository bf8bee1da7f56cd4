// Feeds arbitrary bytes to the settings-file reader as the bytes of a file.
// Besides "no crash, no hang": whatever is read, a save writes a file within the
// size limit that is read again to the same values, and every value that is read
// as XML (as the stored audio set-up is) is read without a crash.

#include "foundation/BoundedXmlElement.h"
#include "foundation/SettingsFileContents.h"

#include <cstdint>
#include <cstdlib>

namespace
{
// Every entry of `read` is in `again` with the same value, but for those whose
// characters XML cannot hold (the binary layouts can hold them): those are written
// with U+FFFD in their place, under a name that may change too.
bool sameValues (const juce::StringPairArray& read, const juce::StringPairArray& again,
                 const juce::StringArray& altered)
{
    if (again.size() > read.size() || (altered.isEmpty() && again.size() != read.size()))
        return false;
    for (int i = 0; i < read.size(); ++i)
    {
        const auto& key = read.getAllKeys()[i];
        if (! altered.contains (key) && (! again.containsKey (key) || again[key] != read.getAllValues()[i]))
            return false;
    }
    return true;
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto contents = SettingsFileContents::parse (data, size);

    for (const auto& value : contents.values.getAllValues())
    {
        juce::String problem;
        BoundedXmlElement::parse (value, problem);
    }

    if (! contents.readable)
        return 0;

    // What a save writes of it is within the limits and read again, equal.
    const auto written = SettingsFileContents::layout (contents.values);
    if (written.problem.isNotEmpty() || (juce::int64) written.text.size() > SettingsFileContents::maxFileBytes)
        std::abort();
    const auto again = SettingsFileContents::parse (written.text.data(), written.text.size());
    if (! again.readable || ! sameValues (contents.values, again.values, written.alteredKeys))
        std::abort();
    return 0;
}

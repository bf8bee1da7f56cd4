// Feeds arbitrary bytes to the settings-file reader as the bytes of a file.
// Besides "no crash, no hang": whatever is read, with every setting of the
// program's own added (at the longest value it counts as its own where the file
// is near the limits), a save writes a file within the size limit that is read
// again to the same values, every entry of them, with nothing left out or
// changed; and every value that is read as XML (as the stored audio set-up is)
// is read without a crash. The seeds hold files at the limits, so that a save
// past them shows.

#include "foundation/BoundedXmlElement.h"
#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/SettingsFileContents.h"

#include <cstdint>
#include <cstdlib>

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
    return 0;
}

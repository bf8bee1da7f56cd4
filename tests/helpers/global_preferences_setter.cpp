// Test helper: another process changing the global preferences.
//
//     global_preferences_setter <key> <value> [<key> <value> ...]
//
// Keys: TooltipsEnabled, SliderMouseWheel (0/1), LogLevel (text),
// FernhollowBufferSize, UiScaleFactor (numbers). Exits 0 when every key was known.
#include "foundation/GlobalPreferences.h"
#include "platform/WriteFailureSignals.h"

#include <functional>
#include <iostream>
#include <map>

// Returns 0 also when no pair is given, since an empty run meets no unknown key.
int main (int argc, char** argv)
{
    WriteFailureSignals::ignore();

    GlobalPreferences preferences (false, false);

    // The lambdas hold preferences by reference, which works because both live until main ends.
    // Numeric values go through getIntValue, so text without a leading number counts as 0:
    // "TooltipsEnabled yes" turns the tooltips off.
    const std::map<juce::String, std::function<void (const juce::String&)>> setters {
        { "TooltipsEnabled", [&] (const juce::String& v) { preferences.setTooltipsEnabled (v.getIntValue() != 0); } },
        { "SliderMouseWheel", [&] (const juce::String& v) { preferences.setSliderMouseWheel (v.getIntValue() != 0); } },
        { "LogLevel", [&] (const juce::String& v) { preferences.setLogLevel (v); } },
        { "FernhollowBufferSize", [&] (const juce::String& v) { preferences.setBufferSize (v.getIntValue()); } },
        { "UiScaleFactor", [&] (const juce::String& v) { preferences.setUiScaleFactor (v.getIntValue()); } },
    };

    // A last key without a value is skipped silently: with two pairs and a lone key, argc is 6 and
    // i stops after 3.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const auto it = setters.find (juce::String (argv[i]));
        // The pairs before an unknown key have already gone through their setters by now.
        if (it == setters.end())
        {
            std::cerr << "unknown key " << argv[i] << std::endl;
            return 2;
        }
        it->second (juce::String (juce::CharPointer_UTF8 (argv[i + 1])));
    }

    return 0;
}

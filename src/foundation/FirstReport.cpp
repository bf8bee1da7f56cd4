/*
 * Keeps the problem texts in one mutex-guarded set, where only a first insertion succeeds.
 */
#include "foundation/FirstReport.h"

#include <mutex>
#include <set>

bool isFirstReport (const juce::String& problem)
{
    static std::mutex mutex;
    static std::set<juce::String> reported;
    const std::lock_guard<std::mutex> lock (mutex);
    return reported.insert (problem).second;
}

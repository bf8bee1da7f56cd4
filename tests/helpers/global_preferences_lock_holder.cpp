// Test helper: another process holding the global preferences' lock, as one
// that reads or writes a large "Global.settings" would.
//
//     global_preferences_lock_holder <file> [<key> <value> ...]
//
// Takes the lock (waiting for it), prints "locked", holds it until the given
// file exists (the test makes it when it has seen what it waits for; two
// minutes at most, should the test never make it), then sets the given keys in
// the file (a change of its own, saved under the lock), releases the lock and
// prints "released". Exits 0 on success.
#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/SettingsFileContents.h"
#include "platform/AppDataPaths.h"
#include "platform/FileLock.h"
#include "platform/WriteFailureSignals.h"

#include <chrono>
#include <iostream>
#include <thread>

int main (int argc, char** argv)
{
    WriteFailureSignals::ignore();

    if (argc < 2 || argc % 2 != 0)
    {
        std::cerr << "usage: global_preferences_lock_holder <file> [<key> <value> ...]" << std::endl;
        return 2;
    }

    FileLock lock (AppDataPaths::globalSettingsLockFile());
    if (lock.take (60000) != FileLock::Outcome::taken)
    {
        std::cerr << "cannot take " << lock.getFile().getFullPathName() << ": " << lock.problem() << std::endl;
        return 1;
    }

    std::cout << "locked" << std::endl;
    const juce::File releaseWhenMade { juce::String (juce::CharPointer_UTF8 (argv[1])) };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes (2);
    while (! releaseWhenMade.exists() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    const auto file = AppDataPaths::globalSettingsFile();
    auto contents = SettingsFileContents::read (file, GlobalPreferenceKeys::fileLimits());
    for (int i = 2; i + 1 < argc; i += 2)
        contents.values.set (juce::String (juce::CharPointer_UTF8 (argv[i])),
                             juce::String (juce::CharPointer_UTF8 (argv[i + 1])));
    if (argc > 2 && ! SettingsFileContents::write (file, contents.values, GlobalPreferenceKeys::fileLimits()))
        return 1;

    lock.release();
    std::cout << "released" << std::endl;
    return 0;
}

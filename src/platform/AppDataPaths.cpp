/*
 * Builds the paths of the program's settings, lock and shared audio files, without creating
 * anything. The per-user paths all start from appDataRoot(), so one environment variable moves
 * them together. The engine folder is chosen separately, by testing candidates in order. Nothing
 * is cached: each call looks at the environment and disk again.
 */
#include "platform/AppDataPaths.h"

#include <cstdlib>
#include <unistd.h>

namespace AppDataPaths
{
juce::File appDataRoot()
{
    // JUCE looks for XDG_CONFIG_HOME only in user-dirs.dirs; the environment
    // variable, when set to an absolute path, takes precedence as the XDG rules say.
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return juce::File (juce::CharPointer_UTF8 (xdg)).getChildFile (familyFolderName);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (familyFolderName);
}

juce::File commonAppDataRoot()
{
    // A fixed path; the environment is not consulted here.
    return juce::File ("/etc/xdg").getChildFile (familyFolderName);
}

juce::File globalSettingsFile()
{
    return appDataRoot().getChildFile ("Global.settings");
}

juce::File commonGlobalSettingsFile()
{
    return commonAppDataRoot().getChildFile ("Global.settings");
}

juce::File globalSettingsLockFile()
{
    return appDataRoot().getChildFile ("Global.settings.lock");
}

juce::File applicationSettingsFile (const juce::String& applicationName)
{
    return appDataRoot().getChildFile (applicationName + ".settings");
}

juce::File standaloneSettingsFile (const juce::String& applicationName)
{
    return appDataRoot().getChildFile ("Standalone").getChildFile (applicationName + ".settings");
}

juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File musicFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

juce::File engineSharedFolder (const juce::File& memoryRoot)
{
    // An empty or relative value is passed over, because a relative path would depend on each
    // process's working directory.
    if (const char* chosen = std::getenv (engineFolderVariable); chosen != nullptr && chosen[0] == '/')
        return juce::File (juce::CharPointer_UTF8 (chosen));

    const auto root = memoryRoot.getFullPathName();
    // Creating an entry in a folder takes both write and search permission, so having only one of
    // them leads to the temporary folder.
    if (memoryRoot.isDirectory() && ::access (root.toRawUTF8(), W_OK | X_OK) == 0)
        return memoryRoot.getChildFile (engineFolderName);
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (engineFolderName);
}
}   // namespace AppDataPaths

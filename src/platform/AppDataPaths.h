#pragma once

#include <juce_core/juce_core.h>

// The one place that says where the program keeps its files on this platform.
// Everything the program stores lives below appDataRoot(); JUCE's property-file
// defaults are not used, since on Linux they would put folders under $HOME.
namespace AppDataPaths
{
// Name of the family folder below the user's application-data folder.
inline constexpr const char* familyFolderName = "Corvanel Fernhollow";

// $XDG_CONFIG_HOME (or ~/.config) / "Corvanel Fernhollow". Not created.
juce::File appDataRoot();

// The machine-wide, read-only fallback folder for shared preference files.
juce::File commonAppDataRoot();

// "Global.settings" below appDataRoot() and below commonAppDataRoot().
juce::File globalSettingsFile();
juce::File commonGlobalSettingsFile();

// "Global.settings.lock" below appDataRoot(): the lock that the user's own
// processes take around every load and save of "Global.settings".
juce::File globalSettingsLockFile();

// "<name>.settings" below appDataRoot() (per-application preferences).
juce::File applicationSettingsFile (const juce::String& applicationName);

// appDataRoot() / "Standalone" / "<name>.settings" (the standalone shell's file).
juce::File standaloneSettingsFile (const juce::String& applicationName);

// The user's documents folder (snapshots) and music folder (captures). Not created.
juce::File documentsFolder();
juce::File musicFolder();

// The engine's shared folder, in which the shared audio files live (not created):
// the folder named by FERNHOLLOW_ENGINE_FOLDER when that is set and not empty (tests
// point the program and the emulator at a folder of their own with it); otherwise
// memoryRoot / "Fernhollow_Engine" where memoryRoot is a writable folder, so that
// the file two real-time threads touch every few milliseconds never waits on a
// disk's writeback; only otherwise the temporary folder / "Fernhollow_Engine".
inline constexpr const char* engineFolderVariable = "FERNHOLLOW_ENGINE_FOLDER";
inline constexpr const char* engineFolderName = "Fernhollow_Engine";
juce::File engineSharedFolder (const juce::File& memoryRoot = juce::File ("/dev/shm"));
}   // namespace AppDataPaths

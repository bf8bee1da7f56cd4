#pragma once

// The program's three settings files, each through the object that owns it:
// Global.settings (GlobalPreferences), a program's preferences
// (ApplicationPreferences) and the standalone program's file
// (StandaloneSettingsFile), for tests that run each alike.
#include "foundation/ApplicationPreferences.h"
#include "foundation/GlobalPreferences.h"
#include "foundation/StandaloneSettingsFile.h"

#include <gtest/gtest.h>

namespace fhtest
{
enum class SettingsOwner
{
    global,
    program,
    standalone,
};

inline const char* nameOf (SettingsOwner owner)
{
    const char* const names[] = { "Global", "Program", "Standalone" };
    return names[(int) owner];
}

// Where the owner keeps its file below the program's folder.
inline juce::File settingsFileIn (const juce::File& appDataRoot, SettingsOwner owner)
{
    switch (owner)
    {
        case SettingsOwner::global: return appDataRoot.getChildFile ("Global.settings");
        case SettingsOwner::program: return appDataRoot.getChildFile ("Kolvane.settings");
        case SettingsOwner::standalone: break;
    }
    return appDataRoot.getChildFile ("Standalone/Kolvane.settings");
}

inline const SettingsFileLimits& settingsLimitsOf (SettingsOwner owner)
{
    static const SettingsFileLimits programLimits;
    switch (owner)
    {
        case SettingsOwner::global: return GlobalPreferenceKeys::fileLimits();
        case SettingsOwner::program: return programLimits;
        case SettingsOwner::standalone: break;
    }
    return StandaloneSettingsFile::limits();
}

// Opens the owner's object on the file, sets the values (none: it saves what it
// read), and destroys it, which saves. Global.settings's machine-wide file is
// looked for beside it.
inline void setAndQuit (SettingsOwner owner, const juce::File& file, const juce::StringPairArray& values)
{
    const auto common = file.getSiblingFile ("common.settings");
    switch (owner)
    {
        case SettingsOwner::global:
        {
            GlobalPreferences prefs (true, false, GlobalPreferences::defaultReloadIntervalMs,
                                     { file, common, file.getSiblingFile ("Global.settings.lock") });
            for (int i = 0; i < values.size(); ++i)
                if (values.getAllKeys()[i] == GlobalPreferenceKeys::logLevel.name)
                    prefs.setLogLevel (values.getAllValues()[i]);
                else if (values.getAllKeys()[i] == GlobalPreferenceKeys::audioCaptureFolder.name)
                    prefs.setAudioCaptureFolder (values.getAllValues()[i]);
                else
                    ADD_FAILURE() << "no setter for " << values.getAllKeys()[i];
            break;
        }
        case SettingsOwner::program:
        {
            ApplicationPreferences prefs ("Kolvane", file, common);
            for (int i = 0; i < values.size(); ++i)
                prefs.getUserSettings()->setValue (values.getAllKeys()[i], values.getAllValues()[i]);
            if (values.size() == 0)
                prefs.getUserSettings()->save();
            break;
        }
        case SettingsOwner::standalone:
        {
            StandaloneSettingsFile settings ("Kolvane", file);
            for (int i = 0; i < values.size(); ++i)
                settings.getSettings().setValue (values.getAllKeys()[i], values.getAllValues()[i]);
            if (values.size() == 0)
                settings.getSettings().save();
            break;
        }
    }
}

// The program's own settings of the file, as a save puts them in: the longest
// values it still counts as its own (the per-program file has none).
inline juce::StringPairArray ownValuesOf (SettingsOwner owner)
{
    juce::StringPairArray values (false);
    const auto longest = [] (const juce::String& start, const juce::String& end) {
        return start
            + juce::String::repeatedString (
                   "x", (int) SettingsFileLimits::maxOwnValueCharacters - start.length() - end.length())
            + end;
    };
    switch (owner)
    {
        case SettingsOwner::global:
            values.set (GlobalPreferenceKeys::logLevel.name, "warn");
            values.set (GlobalPreferenceKeys::audioCaptureFolder.name, longest ("/home/u/", {}));
            break;
        case SettingsOwner::program: break;
        case SettingsOwner::standalone:
            values.set (StandaloneSettingsFile::Keys::windowX, "77");
            values.set (StandaloneSettingsFile::Keys::audioSetup, longest ("<DEVICESETUP a=\"", "\"/>"));
            break;
    }
    return values;
}
}   // namespace fhtest

#pragma once

// One of the program's three settings files opened through the object the program
// uses for it, for tests and helper programs that save it as the program does.
#include "foundation/ApplicationPreferences.h"
#include "foundation/GlobalPreferences.h"
#include "foundation/StandaloneSettingsFile.h"

#include <memory>

namespace fhtest
{
enum class SettingsFileKind
{
    global,       // Global.settings (GlobalPreferences)
    program,      // a program's preferences (ApplicationPreferences)
    standalone,   // the standalone program's file (StandaloneSettingsFile)
};

// The three, for a test that every settings file must pass.
inline constexpr SettingsFileKind allSettingsFileKinds[] { SettingsFileKind::global, SettingsFileKind::program,
                                                           SettingsFileKind::standalone };

inline const char* nameOf (SettingsFileKind kind)
{
    switch (kind)
    {
        case SettingsFileKind::global: return "global";
        case SettingsFileKind::program: return "program";
        case SettingsFileKind::standalone: break;
    }
    return "standalone";
}

// Where the kind's file lies below a folder, as below the program's own.
inline juce::File settingsFileIn (const juce::File& folder, SettingsFileKind kind)
{
    switch (kind)
    {
        case SettingsFileKind::global: return folder.getChildFile ("Global.settings");
        case SettingsFileKind::program: return folder.getChildFile ("Kolvane.settings");
        case SettingsFileKind::standalone: break;
    }
    return folder.getChildFile ("Standalone/Kolvane.settings");
}

// What the kind's file may hold.
inline const SettingsFileLimits& settingsLimitsOf (SettingsFileKind kind)
{
    static const SettingsFileLimits programLimits;
    switch (kind)
    {
        case SettingsFileKind::global: return GlobalPreferenceKeys::fileLimits();
        case SettingsFileKind::program: return programLimits;
        case SettingsFileKind::standalone: break;
    }
    return StandaloneSettingsFile::limits();
}

// The program's own settings of the kind's file, as a save puts them in: the
// longest values it still counts as its own (a program's preferences have none).
inline juce::StringPairArray ownValuesOf (SettingsFileKind kind)
{
    juce::StringPairArray values (false);
    const auto longest = [] (const juce::String& start, const juce::String& end) {
        return start
            + juce::String::repeatedString (
                   "x", (int) SettingsFileLimits::maxOwnValueCharacters - start.length() - end.length())
            + end;
    };
    switch (kind)
    {
        case SettingsFileKind::global:
            values.set (GlobalPreferenceKeys::logLevel.name, "warn");
            values.set (GlobalPreferenceKeys::audioCaptureFolder.name, longest ("/home/u/", {}));
            break;
        case SettingsFileKind::program: break;
        case SettingsFileKind::standalone:
            values.set (StandaloneSettingsFile::Keys::windowX, "77");
            values.set (StandaloneSettingsFile::Keys::audioSetup, longest ("<DEVICESETUP a=\"", "\"/>"));
            break;
    }
    return values;
}

// The object for the file: for Global.settings, with the lock file
// "Global.settings.lock" and the common file "common.settings" beside it, and
// no reload thread; a program's preferences with "common.settings" beside them.
// Needs a message manager.
class SettingsFileOwner
{
public:
    SettingsFileOwner (SettingsFileKind k, const juce::File& file)
        : kind (k), lockFile (file.getSiblingFile ("Global.settings.lock"))
    {
        const auto common = file.getSiblingFile ("common.settings");
        switch (kind)
        {
            case SettingsFileKind::global:
                global = std::make_unique<GlobalPreferences> (true, false, GlobalPreferences::defaultReloadIntervalMs,
                                                              GlobalPreferencesFiles { file, common, lockFile });
                break;
            case SettingsFileKind::program: program = std::make_unique<ApplicationPreferences> (file, common); break;
            case SettingsFileKind::standalone: standalone = std::make_unique<StandaloneSettingsFile> (file); break;
        }
    }

    // Sets LogLevel and saves the file now, as the program does.
    void saveLogLevel (const juce::String& level)
    {
        switch (kind)
        {
            case SettingsFileKind::global: global->setLogLevel (level); return;
            case SettingsFileKind::program:
                program->getUserSettings()->setValue ("LogLevel", level);
                program->getUserSettings()->saveIfNeeded();
                return;
            case SettingsFileKind::standalone:
                standalone->getSettings().setValue ("LogLevel", level);
                standalone->saveIfNeeded();
                return;
        }
    }

    // Sets LogLevel to another value and back before a save, which then has nothing to write.
    void saveAChangeUndone()
    {
        switch (kind)
        {
            case SettingsFileKind::global:
            {
                // Both changes wait for one pass: another holder of the lock file keeps it meanwhile.
                FileLock other (lockFile);
                const bool held = other.take (0) == FileLock::Outcome::taken;
                jassert (held);
                juce::ignoreUnused (held);
                const auto level = global->getLogLevel();
                global->setLogLevel (level + "x");
                global->setLogLevel (level);
                other.release();
                global->reload();
                return;
            }
            case SettingsFileKind::program: undoAChange (*program->getUserSettings()); return;
            case SettingsFileKind::standalone: undoAChange (standalone->getSettings()); return;
        }
    }

    // Sets the values and saves the file now; with none, saves what was read. Only
    // LogLevel and AudioCaptureFolder can be set in Global.settings (its typed setters).
    void saveValues (const juce::StringPairArray& values)
    {
        switch (kind)
        {
            case SettingsFileKind::global:
                if (values.size() == 0)
                {
                    // Its setters save a change only: a change and its undoing save what was read.
                    const auto level = global->getLogLevel();
                    global->setLogLevel (level == "off" ? "info" : "off");
                    global->setLogLevel (level);
                    return;
                }
                for (int i = 0; i < values.size(); ++i)
                    if (values.getAllKeys()[i] == GlobalPreferenceKeys::logLevel.name)
                        global->setLogLevel (values.getAllValues()[i]);
                    else if (values.getAllKeys()[i] == GlobalPreferenceKeys::audioCaptureFolder.name)
                        global->setAudioCaptureFolder (values.getAllValues()[i]);
                    else
                        jassertfalse;
                return;
            case SettingsFileKind::program: saveValuesOf (*program->getUserSettings(), values); return;
            case SettingsFileKind::standalone: saveValuesOf (standalone->getSettings(), values); return;
        }
    }

private:
    static void undoAChange (SettingsFile& file)
    {
        const auto level = file.getValue ("LogLevel");
        file.setValue ("LogLevel", level + "x");
        file.setValue ("LogLevel", level);
        file.saveIfNeeded();
    }

    static void saveValuesOf (SettingsFile& file, const juce::StringPairArray& values)
    {
        for (int i = 0; i < values.size(); ++i)
            file.setValue (values.getAllKeys()[i], values.getAllValues()[i]);
        if (values.size() > 0)
            file.saveIfNeeded();
        else
            file.save();
    }

    const SettingsFileKind kind;
    const juce::File lockFile;   // Global.settings'
    std::unique_ptr<GlobalPreferences> global;
    std::unique_ptr<ApplicationPreferences> program;
    std::unique_ptr<StandaloneSettingsFile> standalone;
};
}   // namespace fhtest

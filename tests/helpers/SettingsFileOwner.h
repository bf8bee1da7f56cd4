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

// The object for the file: for Global.settings, with the lock file
// "Global.settings.lock" and the common file "common.settings" beside it, and
// no reload thread; a program's preferences with "common.settings" beside them.
// Needs a message manager.
class SettingsFileOwner
{
public:
    SettingsFileOwner (SettingsFileKind k, const juce::File& file) : kind (k)
    {
        const auto common = file.getSiblingFile ("common.settings");
        switch (kind)
        {
            case SettingsFileKind::global:
                global = std::make_unique<GlobalPreferences> (
                    true, false, GlobalPreferences::defaultReloadIntervalMs,
                    GlobalPreferencesFiles { file, common, file.getSiblingFile ("Global.settings.lock") });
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

private:
    const SettingsFileKind kind;
    std::unique_ptr<GlobalPreferences> global;
    std::unique_ptr<ApplicationPreferences> program;
    std::unique_ptr<StandaloneSettingsFile> standalone;
};
}   // namespace fhtest

#pragma once

#include "foundation/SettingsFileLimits.h"

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>

// The keys of "Global.settings": how each is stored, which stored texts can be
// used, and what is returned when a key is in neither file (default) or when
// there is no file at all. Values are stored as the framework's property texts:
// integers in decimal, booleans as 1 and 0, texts as they are.
namespace GlobalPreferenceKeys
{
enum class Kind
{
    integer,   // decimal integer within [minimum, maximum]
    boolean,   // an integer; anything but 0 is true
    text,      // any text
    folder,    // an absolute path
};

// Who sets a key's value.
enum class SetBy
{
    user,      // a choice: once set, the user's own, whatever the machine-wide file says later
    program,   // the program's own state, set on its own at every start: no choice of the user's, kept
               // in memory and written only to a user's file that holds the key already
};

struct Key
{
    const char* name;
    Kind kind;
    const char* defaultText;   // nullptr: the user's music folder
    const char* noFileText;    // nullptr: the same as the default
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
    SetBy setBy = SetBy::user;
};

extern const Key bufferSize;
extern const Key bufferSafetyMargin;
extern const Key uiScaleFactor;
extern const Key tooltipsEnabled;
extern const Key sliderMouseWheel;
extern const Key showWelcomeScreen;
extern const Key isShowingWelcomeScreen;
extern const Key bufferSizeNotificationDismissed;
extern const Key windowsPowerPlanNotificationDismissed;
extern const Key serverIpAddress;
extern const Key audioCaptureFolder;
extern const Key checkForUpdates;
extern const Key autoStartEngine;
extern const Key logLevel;
extern const Key logNumFiles;
extern const Key logFileSize;
extern const Key logFlushLevel;
extern const Key osUpgradeNeedsConfirm;
extern const Key disableOpenGL;

// Every key above.
extern const Key* const all[19];

// The keys whose changes are reported to listeners, in the order they are compared.
extern const Key* const watched[12];

// What "Global.settings" may hold: these keys are the program's own, and do not
// count against the limits that other programs' settings in it are held to.
const SettingsFileLimits& fileLimits();

// The stored text in its canonical form when it can be used for the key, else nothing.
std::optional<juce::String> usable (const Key& key, const juce::String& stored);

juce::String defaultText (const Key& key);
juce::String noFileText (const Key& key);
}   // namespace GlobalPreferenceKeys

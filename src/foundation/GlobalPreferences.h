#pragma once

#include "foundation/GlobalPreferenceKeys.h"
#include "foundation/GlobalPreferencesIfc.h"
#include "foundation/SettingsFileContents.h"
#include "foundation/SettingsFileKeeper.h"
#include "platform/AppDataPaths.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>

// Where the global preferences live: the user's file, the machine-wide file
// that supplies keys the user's file lacks (read only), and the user's own lock
// file that every load and save of the user's file is made under.
struct GlobalPreferencesFiles
{
    juce::File user = AppDataPaths::globalSettingsFile();
    juce::File common = AppDataPaths::commonGlobalSettingsFile();
    juce::File lock = AppDataPaths::globalSettingsLockFile();
};

// "Global.settings", shared by every program of the family and by every running
// instance of the user. Getters and setters work on a copy in memory and never
// wait for another process: the file is read and written in passes that hold
// the user's lock file (FileLock) but not the preferences' own lock, which is
// held only to swap a freshly read copy in or to take a copy to save.
//
// A setter's change is saved at once: by the "ReloadGlobalPreferences" thread
// when it runs, else on the caller's thread without waiting for the lock. A value
// set to what the user's file holds is no change, and so is a default set as it
// reads when neither file holds the key; a choice set for a key that only the
// common file holds is written to the user's file, even one equal to the common
// file's, so that it stays the user's when the common file changes. The
// program's own state (GlobalPreferenceKeys::SetBy::program), which the program
// sets at every start, is no choice: what this process sets is kept in memory
// and is what its getter gives, whatever either file holds, and it is written
// only to a user's file that holds the key already (when it differs from what
// the file holds), never added to one that does not, nor by a save of another
// key. A save that would write what the file holds (a value set and set back
// before it was saved) writes nothing. The thread looks at the file every
// reloadIntervalMs (waiting up to lockWaitMs for the lock) and takes in other
// processes' changes; changes made here that are not saved yet stay on top of
// them. A pass that cannot take the lock (held by another process, or a lock
// file that cannot be used) is logged once until the lock is had again, and the
// next pass tries again; until then the values in memory are used and nothing
// is lost. Listeners hear of changes to the
// watched keys only.
//
// Bad input: a file that cannot be read as settings (not XML, truncated, empty)
// gives the defaults, and a stored value that cannot be used (wrong type, out of
// range) gives the common file's value or the default; each is logged once. Such
// a file is left as it is until a value is set; the first save writes a fresh
// file beside it, moves it aside whole ("Global.settings.corrupt",
// "Global.settings.corrupt.1", ...) and puts the fresh file in its place. While
// either cannot be done (a full disk, every kept name taken), it is not written
// over: the values stay in memory, the log says so once, and each pass tries
// again. Saves are made as for every settings file (SettingsFileKeeper).
class GlobalPreferences : public juce::Thread, public GlobalPreferencesIfc
{
public:
    static constexpr int defaultReloadIntervalMs = 5000;
    // How long a pass of the reload thread or of reload() waits for the lock.
    static constexpr int lockWaitMs = 1000;
    // How long the constructor's first load waits for the lock (a longer hold
    // gives the defaults until the reload thread gets the lock).
    static constexpr int firstLoadWaitMs = 200;
    // How long the destructor waits for the lock to save what is not saved yet.
    static constexpr int finalSaveWaitMs = 3000;

    GlobalPreferences (bool reloadNow, bool startWatching, int reloadIntervalMs = defaultReloadIntervalMs,
                       GlobalPreferencesFiles files = {});
    ~GlobalPreferences() override;

    void run() override;

    // For a program's start, before its log exists: when the first load could not
    // take the lock file (held by another process, or a lock file that cannot be
    // used), reads the user's file once without it. A save replaces the file in one
    // step (a rename over it), so such a read sees one whole version. What it read
    // is used until a pass with the lock reads the file. false when the file had
    // been read already.
    bool readWithoutTheLock();

    // Whether the user's file, as last read, was read as it is: false when it
    // exists but could not be read, or was read but for some values.
    bool wasUserFileReadAsItIs() const;

    void addListener (GlobalPreferencesIfc::Listener* listener) override;
    void removeListener (GlobalPreferencesIfc::Listener* listener) override;
    void reload() override;

    int getBufferSize() const override;
    void setBufferSize (int) override;
    int getBufferSafetyMargin() const override;
    void setBufferSafetyMargin (int) override;
    int getUiScaleFactor() const override;
    void setUiScaleFactor (int) override;
    bool getTooltipsEnabled() const override;
    void setTooltipsEnabled (bool) override;
    bool getSliderMouseWheel() const override;
    void setSliderMouseWheel (bool) override;
    juce::Value& getSliderMouseWheelValue() override;
    bool getShowWelcomeScreen() const override;
    void setShowWelcomeScreen (bool) override;
    void setIsShowingWelcomeScreen (bool) override;
    bool getIsShowingWelcomeScreen() const override;
    bool getBufferSizeNotificationDismissed() const override;
    void setBufferSizeNotificationDismissed (bool) override;
    bool getWindowsPowerPlanNotificationDismissed() const override;
    void setWindowsPowerPlanNotificationDismissed (bool) override;
    void resetDismissedNotifications() override;
    juce::String getServerIpAddress() const override;
    juce::String getAudioCaptureFolder() const override;
    void setAudioCaptureFolder (const juce::String&) override;
    bool getCheckForUpdates() const override;
    void setCheckForUpdates (bool) override;
    bool getAutoStartEngine() const override;
    void setAutoStartEngine (bool) override;
    juce::String getLogLevel() const override;
    void setLogLevel (const juce::String&) override;
    int getLogNumFiles() const override;
    void setLogNumFiles (int) override;
    int getLogFileSize() const override;
    void setLogFileSize (int) override;
    juce::String getLogFlushLevel() const override;
    void setLogFlushLevel (const juce::String&) override;
    bool getOSUpgradeNeedsConfirm() const override;
    void setOSUpgradeNeedsConfirm (bool) override;
    bool getDisableOpenGL() const override;
    void setDisableOpenGL (bool) override;

private:
    using Key = GlobalPreferenceKeys::Key;

    juce::String read (const Key& key) const;
    int readInt (const Key& key) const { return read (key).getIntValue(); }
    bool readBool (const Key& key) const { return read (key).getIntValue() != 0; }
    void write (const Key& key, const juce::String& text);
    void writeInt (const Key& key, int value) { write (key, juce::String (value)); }
    void writeBool (const Key& key, bool value) { write (key, value ? "1" : "0"); }
    // Whether setting the key to the text writes nothing (under the preferences lock).
    bool isNoChange (const Key& key, const juce::String& text) const;
    // Whether the key of that name is the program's own state.
    static bool isProgramState (const juce::String& name);

    bool hasUserFile() const { return files.user != juce::File(); }

    // One pass over the file, one at a time: takes the lock file (waiting up to
    // waitMs), reads the user file when it changed on disk and swaps it in under
    // the preferences lock with the unsaved changes on top, and saves those.
    // false when the lock was not had. With waitForOtherPass false, a pass
    // under way is left to save the caller's change (it looks again when it
    // ends). Listeners are told after the pass, on the caller's thread.
    bool synchronise (int waitMs, bool waitForOtherPass);
    enum class PassResult
    {
        lockNotHad,
        unchanged,   // the file was not read again
        read,
    };
    PassResult synchroniseOnce (int waitMs);   // with passMutex held
    void readCommonFileOnce();
    void reportLock (FileLock::Outcome outcome);
    void reportUserFileRead (const FileStamp& stamp, const SettingsFileContents& contents) const;
    void takeIn (const SettingsFileContents& contents);   // with passMutex and the preferences lock held
    void saveSoon();
    void lookAtTheFileOnce() const;   // the first access of an instance made without a load

    // Under the preferences lock.
    void updateSnapshot();
    void setSliderMouseWheelValue (bool value);

    // Logs the text the first time any instance of the process meets the problem.
    void reportOnce (const juce::String& problem, const juce::String& text) const;

    const GlobalPreferencesFiles files;
    const int reloadIntervalMs;

    // In memory, under preferencesLock (re-entrant; every getter, setter and swap).
    juce::CriticalSection preferencesLock;
    juce::StringPairArray userValues { false }, commonValues { false };
    std::map<juce::String, juce::String> unsaved;   // set here, not yet in the file
    // The program's own state as this process set it: read before either file,
    // and saved only as part of userValues where the user's file holds the key.
    std::map<juce::String, juce::String> programState;
    juce::StringArray snapshot;

    // The file passes, under passMutex.
    std::mutex passMutex;
    FileLock fileLock;
    std::atomic<bool> looked { false };   // a pass has started
    bool commonRead = false;
    bool userRead = false;
    FileStamp lastSeen;
    // What the user's file holds, as last read whole or saved; none when it was
    // not read as it is (a save then replaces it whatever it holds).
    std::optional<juce::StringPairArray> fileHolds;
    FileLock::Outcome lastLockOutcome = FileLock::Outcome::taken;
    SettingsFileKeeper keeper;   // saves the user's file, under the lock file
    bool saveFailed = false;     // written under the preferences lock too

    juce::Value sliderMouseWheelValue { juce::var (false) };

    // Sets sliderMouseWheelValue on the message thread when a change comes from another thread.
    struct SliderMouseWheelUpdater : public juce::AsyncUpdater
    {
        explicit SliderMouseWheelUpdater (juce::Value& v) : value (v) {}
        ~SliderMouseWheelUpdater() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { value = pending.load(); }

        juce::Value& value;
        std::atomic<bool> pending { false };
    };
    SliderMouseWheelUpdater sliderMouseWheelUpdater { sliderMouseWheelValue };

    std::mutex listenerMutex;   // not re-entrant; held while listeners are called
    juce::Array<GlobalPreferencesIfc::Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (GlobalPreferences)
};

// The logging settings for a program's start, read from a short-lived instance
// whose first load waits firstLoadWaitMs for the lock; when the lock cannot be
// had, the user's file is read without it. What it logs meanwhile is held
// (CorvanelLogger::holdEarlyLines) for the log the caller opens next. A user's
// file that exists but cannot be read, or is read but for some values, may leave
// the user's wish unknown: the log then records warnings at least, so that it
// says what was not read.
LoggerSettings readStartLoggerSettings (GlobalPreferencesFiles files = {});

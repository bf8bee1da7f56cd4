#include "foundation/GlobalPreferences.h"

#include "foundation/FirstReport.h"

#include "foundation/SettingsFileContents.h"

#include <mutex>
#include <optional>

namespace keys = GlobalPreferenceKeys;

namespace
{
// The initial snapshot: what the watched keys are compared with the first time.
const juce::StringArray initialSnapshot { "128", "100", "100", "1", "0", "1", "1", "1", "0", "0", "", "0" };

std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

}   // namespace

GlobalPreferences::GlobalPreferences (bool reloadNow, bool startWatching, int interval, GlobalPreferencesFiles f)
    : juce::Thread ("ReloadGlobalPreferences"),
      files (std::move (f)),
      reloadIntervalMs (interval),
      snapshot (initialSnapshot),
      fileLock (files.lock),
      keeper (files.user, keys::fileLimits())
{
    if (reloadNow && hasUserFile())
        synchronise (firstLoadWaitMs, true);

    if (startWatching)
        startThread();
}

GlobalPreferences::~GlobalPreferences()
{
    // A pass stops waiting for the lock file when the thread is asked to end:
    // the reload is waited for, never killed.
    signalThreadShouldExit();
    notify();
    if (! waitForThreadToExit (1000))
    {
        FH_LOG (spdlog::level::warn, "Waiting for the global preferences reload to finish.");
        waitForThreadToExit (-1);
    }

    sliderMouseWheelUpdater.cancelPendingUpdate();

    bool pending = false;
    {
        const juce::ScopedLock sl (preferencesLock);
        pending = ! unsaved.empty();
    }
    if (pending)
        synchronise (finalSaveWaitMs, true);

    // The last try: what it could not save (the lock not had, the save failed) is lost.
    const juce::ScopedLock sl (preferencesLock);
    if (! unsaved.empty())
    {
        juce::StringArray names;
        for (const auto& change : unsaved)
            names.add (change.first);
        FH_LOG_LOSS (spdlog::level::err, "The changes of {} to {} are lost: the file could not be saved.",
                     names.joinIntoString (", ").toStdString(), pathOf (files.user));
    }
}

void GlobalPreferences::run()
{
    while (! threadShouldExit())
    {
        wait (reloadIntervalMs);

        if (threadShouldExit())
            break;

        synchronise (lockWaitMs, true);
    }
}

//==============================================================================
void GlobalPreferences::addListener (GlobalPreferencesIfc::Listener* listener)
{
    const std::lock_guard<std::mutex> lock (listenerMutex);
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void GlobalPreferences::removeListener (GlobalPreferencesIfc::Listener* listener)
{
    const std::lock_guard<std::mutex> lock (listenerMutex);
    listeners.removeFirstMatchingValue (listener);
}

//==============================================================================
void GlobalPreferences::reportOnce (const juce::String& problem, const juce::String& text) const
{
    if (isFirstReport (problem))
        FH_LOG_LOSS (spdlog::level::warn, "{}", text.toStdString());
}

void GlobalPreferences::reportLock (FileLock::Outcome outcome)
{
    if (outcome == lastLockOutcome)
        return;

    lastLockOutcome = outcome;

    switch (outcome)
    {
        case FileLock::Outcome::busy:
            FH_LOG (spdlog::level::warn,
                    "The lock {} of the global preferences is held by another process; the values in memory are used, "
                    "and changes are kept and saved once the lock is free.",
                    pathOf (files.lock));
            break;
        case FileLock::Outcome::unusable:
            FH_LOG (spdlog::level::err,
                    "The lock file {} of the global preferences cannot be used ({}); the values in memory are used, "
                    "and {} is neither read nor written until it can be.",
                    pathOf (files.lock), fileLock.problem().toStdString(), pathOf (files.user));
            break;
        case FileLock::Outcome::taken:
            FH_LOG (spdlog::level::info, "The lock {} of the global preferences is free again.", pathOf (files.lock));
            break;
    }
}

// The reason given in the log for a settings file that was not read.
static juce::String whyUnreadable (const SettingsFileContents& contents)
{
    return contents.problem.isNotEmpty() ? contents.problem : juce::String ("not a settings file, or cut short");
}

void GlobalPreferences::readCommonFileOnce()
{
    if (commonRead)
        return;

    commonRead = true;
    auto contents = SettingsFileContents::read (files.common, keys::fileLimits());
    if (! contents.readable)
        reportOnce ("unreadable " + files.common.getFullPathName(),
                    "The settings file " + files.common.getFullPathName() + " cannot be read ("
                        + whyUnreadable (contents) + "); using the defaults.");
    for (const auto& line : contents.notReadAsItIs (files.common, false))
        reportOnce (line, line);

    const juce::ScopedLock sl (preferencesLock);
    commonValues = contents.values;
}

bool GlobalPreferences::synchronise (int waitMs, bool waitForOtherPass)
{
    if (! hasUserFile())
        return false;

    for (;;)
    {
        std::unique_lock<std::mutex> pass (passMutex, std::defer_lock);
        if (waitForOtherPass)
            pass.lock();
        else if (! pass.try_lock())
            return false;   // the pass under way looks for the caller's change when it ends

        const auto result = synchroniseOnce (waitMs);
        pass.unlock();

        if (result == PassResult::lockNotHad)
            return false;

        // Outside the pass: a listener may set a value, which may start a pass.
        const juce::ScopedLock sl (preferencesLock);
        if (result == PassResult::read)
            updateSnapshot();

        // A change made while the pass ran whose setter found the pass under way.
        if (unsaved.empty() || saveFailed)
            return true;
    }
}

GlobalPreferences::PassResult GlobalPreferences::synchroniseOnce (int waitMs)
{
    looked = true;
    readCommonFileOnce();

    // The reload thread stops waiting when it is asked to end.
    const auto outcome = fileLock.take (waitMs, [this] { return getCurrentThread() == this && threadShouldExit(); });
    reportLock (outcome);
    if (outcome != FileLock::Outcome::taken)
        return PassResult::lockNotHad;

    // Under the lock file only: read the file if another process changed it.
    const auto stamp = FileStamp::of (files.user);
    std::optional<SettingsFileContents> loaded;
    if (! userRead)
        keeper.removeLeftovers();   // what saves killed in any instance left, at this instance's start
    if (! userRead || stamp != lastSeen)
    {
        loaded = SettingsFileContents::read (files.user, keys::fileLimits());
        userRead = true;
        lastSeen = stamp;
        fileHolds.reset();
        if (! loaded->keepBeforeSaving())
            fileHolds = loaded->values;
    }

    // Swapped in briefly; what to save is taken as a copy.
    std::optional<juce::StringPairArray> toSave;
    std::map<juce::String, juce::String> saving;
    {
        const juce::ScopedLock sl (preferencesLock);
        if (loaded)
            takeIn (*loaded);

        if (! unsaved.empty())
        {
            toSave = userValues;
            saving = unsaved;
        }
    }
    // Once the values read are in use: what the log says of them holds when it is said.
    if (loaded)
        reportUserFileRead (stamp, *loaded);

    if (toSave)
    {
        // Changes that came back to what the file holds need no write.
        const bool unchanged = fileHolds.has_value() && *fileHolds == *toSave;
        if (unchanged)
            keeper.removeLeftovers();   // as a save that writes would
        const bool saved = unchanged || keeper.save (*toSave);
        if (saved && ! unchanged)
        {
            lastSeen = FileStamp::of (files.user);
            fileHolds = *toSave;
        }

        const juce::ScopedLock sl (preferencesLock);
        if (saved)
            for (const auto& [name, value] : saving)
                if (auto it = unsaved.find (name); it != unsaved.end() && it->second == value)
                    unsaved.erase (it);
        saveFailed = ! saved;
    }

    fileLock.release();
    return loaded ? PassResult::read : PassResult::unchanged;
}

void GlobalPreferences::reportUserFileRead (const FileStamp& stamp, const SettingsFileContents& contents) const
{
    // Once for each version of the file.
    const auto version = FileStamp::versionOf (files.user, stamp);
    if (! contents.readable)
        reportOnce ("unreadable " + version,
                    "The settings file " + files.user.getFullPathName() + " cannot be read (" + whyUnreadable (contents)
                        + "); using the defaults and leaving the file as it is until a value is set.");
    for (const auto& line : contents.notReadAsItIs (files.user, true))
        reportOnce (version + " " + line, line);
}

void GlobalPreferences::takeIn (const SettingsFileContents& contents)
{
    userValues = contents.values;
    keeper.keepBeforeSaving (contents.keepBeforeSaving());
    for (auto it = unsaved.begin(); it != unsaved.end();)
    {
        // The program's own state, set while the file held it, is not put back
        // into a file that no longer does: it stays in memory only.
        if (isProgramState (it->first) && ! userValues.containsKey (it->first))
        {
            it = unsaved.erase (it);
            continue;
        }
        userValues.set (it->first, it->second);
        ++it;
    }
}

bool GlobalPreferences::readWithoutTheLock()
{
    if (! hasUserFile())
        return false;

    {
        const std::lock_guard<std::mutex> pass (passMutex);
        if (userRead)
            return false;

        looked = true;
        readCommonFileOnce();
        const auto stamp = FileStamp::of (files.user);
        const auto contents = SettingsFileContents::read (files.user, keys::fileLimits());
        {
            const juce::ScopedLock sl (preferencesLock);
            takeIn (contents);
        }
        reportUserFileRead (stamp, contents);
    }

    const juce::ScopedLock sl (preferencesLock);
    updateSnapshot();
    return true;
}

bool GlobalPreferences::wasUserFileReadAsItIs() const
{
    return ! keeper.isToBeKept();
}

void GlobalPreferences::saveSoon()
{
    if (isThreadRunning())
        notify();   // the reload thread saves it: the caller never waits for the file
    else
        synchronise (0, false);
}

void GlobalPreferences::lookAtTheFileOnce() const
{
    // Only an instance made without a load reads its file on the first access.
    if (! looked && hasUserFile())
        const_cast<GlobalPreferences*> (this)->synchronise (firstLoadWaitMs, true);
}

//==============================================================================
juce::String GlobalPreferences::read (const Key& key) const
{
    if (key.setBy == keys::SetBy::program)
    {
        // What this process set of its own state, whatever either file holds.
        const juce::ScopedLock sl (preferencesLock);
        if (const auto it = programState.find (key.name); it != programState.end())
            return it->second;
    }

    if (! hasUserFile())
        return keys::noFileText (key);

    lookAtTheFileOnce();

    const juce::ScopedLock sl (preferencesLock);

    for (const auto* values : { &userValues, &commonValues })
    {
        if (! values->containsKey (key.name))
            continue;

        const auto stored = values->getValue (key.name, {});
        if (const auto value = keys::usable (key, stored))
            return *value;

        const auto& file = values == &userValues ? files.user : files.common;
        reportOnce ("value " + file.getFullPathName() + " " + key.name + "=" + stored,
                    juce::String ("The setting \"") + key.name + "\" in " + file.getFullPathName()
                        + " has the unusable value \"" + stored + "\"; it is ignored.");
    }

    return keys::defaultText (key);
}

void GlobalPreferences::write (const Key& key, const juce::String& text)
{
    if (key.setBy == keys::SetBy::program)
    {
        const juce::ScopedLock sl (preferencesLock);
        programState[key.name] = text;
    }

    if (! hasUserFile())
        return;

    lookAtTheFileOnce();

    {
        const juce::ScopedLock sl (preferencesLock);
        if (isNoChange (key, text))
        {
            // Nothing to save; the program's own state kept in memory may read otherwise now.
            if (key.setBy == keys::SetBy::program)
                updateSnapshot();
            return;
        }

        userValues.set (key.name, text);
        unsaved[key.name] = text;
    }

    saveSoon();

    const juce::ScopedLock sl (preferencesLock);
    updateSnapshot();
}

bool GlobalPreferences::isNoChange (const Key& key, const juce::String& text) const
{
    // The user's file holds it already, or it waits to be saved.
    if (userValues.containsKey (key.name))
        return userValues.getValue (key.name, {}) == text;

    // The program's own state, which its start sets at every start, is no choice:
    // kept in memory (programState), it is never added to a file that lacks it.
    if (key.setBy == keys::SetBy::program)
        return true;

    // A choice the common file gives is the user's all the same: written to the
    // user's file, it stays when the common file changes.
    if (commonValues.containsKey (key.name))
        return false;

    // A default set as it reads: no change, so that a start that passes on what
    // it read writes nothing.
    return read (key) == text;
}

bool GlobalPreferences::isProgramState (const juce::String& name)
{
    for (const auto* key : keys::all)
        if (key->setBy == keys::SetBy::program && name == key->name)
            return true;
    return false;
}

void GlobalPreferences::reload()
{
    synchronise (lockWaitMs, true);
}

void GlobalPreferences::updateSnapshot()
{
    juce::StringArray now;
    for (const auto* key : keys::watched)
        now.add (key == &keys::uiScaleFactor ? juce::String (getUiScaleFactor()) : read (*key));

    setSliderMouseWheelValue (getSliderMouseWheel());

    if (now == snapshot)
        return;

    snapshot = now;

    const std::lock_guard<std::mutex> lock (listenerMutex);
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->globalPreferencesChanged();
}

void GlobalPreferences::setSliderMouseWheelValue (bool value)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->isThisTheMessageThread())
    {
        sliderMouseWheelUpdater.cancelPendingUpdate();
        sliderMouseWheelValue = value;
        return;
    }

    sliderMouseWheelUpdater.pending = value;
    sliderMouseWheelUpdater.triggerAsyncUpdate();
}

juce::Value& GlobalPreferences::getSliderMouseWheelValue()
{
    return sliderMouseWheelValue;
}

//==============================================================================
int GlobalPreferences::getBufferSize() const
{
    return readInt (keys::bufferSize);
}
void GlobalPreferences::setBufferSize (int v)
{
    writeInt (keys::bufferSize, v);
}
int GlobalPreferences::getBufferSafetyMargin() const
{
    return readInt (keys::bufferSafetyMargin);
}
void GlobalPreferences::setBufferSafetyMargin (int v)
{
    writeInt (keys::bufferSafetyMargin, v);
}

// The scale moves in steps of 5 percent between 50 and 150.
int GlobalPreferences::getUiScaleFactor() const
{
    return juce::jlimit (50, 150, juce::roundToInt ((float) readInt (keys::uiScaleFactor) / 5.0f) * 5);
}

void GlobalPreferences::setUiScaleFactor (int v)
{
    writeInt (keys::uiScaleFactor, juce::roundToInt ((float) juce::jlimit (50, 150, v) / 5.0f) * 5);
}

bool GlobalPreferences::getTooltipsEnabled() const
{
    return readBool (keys::tooltipsEnabled);
}
void GlobalPreferences::setTooltipsEnabled (bool v)
{
    writeBool (keys::tooltipsEnabled, v);
}
bool GlobalPreferences::getSliderMouseWheel() const
{
    return readBool (keys::sliderMouseWheel);
}
void GlobalPreferences::setSliderMouseWheel (bool v)
{
    writeBool (keys::sliderMouseWheel, v);
}
bool GlobalPreferences::getShowWelcomeScreen() const
{
    return readBool (keys::showWelcomeScreen);
}
void GlobalPreferences::setShowWelcomeScreen (bool v)
{
    writeBool (keys::showWelcomeScreen, v);
}
void GlobalPreferences::setIsShowingWelcomeScreen (bool v)
{
    writeBool (keys::isShowingWelcomeScreen, v);
}
bool GlobalPreferences::getIsShowingWelcomeScreen() const
{
    return readBool (keys::isShowingWelcomeScreen);
}

bool GlobalPreferences::getBufferSizeNotificationDismissed() const
{
    return readBool (keys::bufferSizeNotificationDismissed);
}

void GlobalPreferences::setBufferSizeNotificationDismissed (bool v)
{
    writeBool (keys::bufferSizeNotificationDismissed, v);
}

bool GlobalPreferences::getWindowsPowerPlanNotificationDismissed() const
{
    return readBool (keys::windowsPowerPlanNotificationDismissed);
}

void GlobalPreferences::setWindowsPowerPlanNotificationDismissed (bool v)
{
    writeBool (keys::windowsPowerPlanNotificationDismissed, v);
}

void GlobalPreferences::resetDismissedNotifications()
{
    setBufferSizeNotificationDismissed (false);
    setWindowsPowerPlanNotificationDismissed (false);
}

juce::String GlobalPreferences::getServerIpAddress() const
{
    return read (keys::serverIpAddress);
}
juce::String GlobalPreferences::getAudioCaptureFolder() const
{
    return read (keys::audioCaptureFolder);
}
void GlobalPreferences::setAudioCaptureFolder (const juce::String& v)
{
    write (keys::audioCaptureFolder, v);
}
bool GlobalPreferences::getCheckForUpdates() const
{
    return readBool (keys::checkForUpdates);
}
void GlobalPreferences::setCheckForUpdates (bool v)
{
    writeBool (keys::checkForUpdates, v);
}
bool GlobalPreferences::getAutoStartEngine() const
{
    return readBool (keys::autoStartEngine);
}
void GlobalPreferences::setAutoStartEngine (bool v)
{
    writeBool (keys::autoStartEngine, v);
}
juce::String GlobalPreferences::getLogLevel() const
{
    return read (keys::logLevel);
}
void GlobalPreferences::setLogLevel (const juce::String& v)
{
    write (keys::logLevel, v);
}
int GlobalPreferences::getLogNumFiles() const
{
    return readInt (keys::logNumFiles);
}
void GlobalPreferences::setLogNumFiles (int v)
{
    writeInt (keys::logNumFiles, v);
}
int GlobalPreferences::getLogFileSize() const
{
    return readInt (keys::logFileSize);
}
void GlobalPreferences::setLogFileSize (int v)
{
    writeInt (keys::logFileSize, v);
}
juce::String GlobalPreferences::getLogFlushLevel() const
{
    return read (keys::logFlushLevel);
}
void GlobalPreferences::setLogFlushLevel (const juce::String& v)
{
    write (keys::logFlushLevel, v);
}
bool GlobalPreferences::getOSUpgradeNeedsConfirm() const
{
    return readBool (keys::osUpgradeNeedsConfirm);
}
void GlobalPreferences::setOSUpgradeNeedsConfirm (bool v)
{
    writeBool (keys::osUpgradeNeedsConfirm, v);
}
bool GlobalPreferences::getDisableOpenGL() const
{
    return readBool (keys::disableOpenGL);
}
void GlobalPreferences::setDisableOpenGL (bool v)
{
    writeBool (keys::disableOpenGL, v);
}

//==============================================================================
LoggerSettings readLoggerSettings (const GlobalPreferencesIfc& preferences)
{
    LoggerSettings settings;
    settings.maxFiles = preferences.getLogNumFiles();
    settings.maxFileSize = preferences.getLogFileSize();
    settings.level = CorvanelLogger::levelFromName (preferences.getLogLevel());
    settings.flushLevel = CorvanelLogger::levelFromName (preferences.getLogFlushLevel());
    return settings;
}

LoggerSettings readStartLoggerSettings (GlobalPreferencesFiles files)
{
    CorvanelLogger::holdEarlyLines();

    const auto user = files.user;
    GlobalPreferences preferences (true, false, GlobalPreferences::defaultReloadIntervalMs, std::move (files));
    if (preferences.readWithoutTheLock())
        FH_LOG (spdlog::level::warn, "The logging settings were read from {} without its lock.", pathOf (user));

    auto settings = readLoggerSettings (preferences);
    if (! preferences.wasUserFileReadAsItIs() && settings.level > spdlog::level::warn)
        settings.level = spdlog::level::warn;
    return settings;
}

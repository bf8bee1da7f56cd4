/*
 * Pairs a writable settings file with a read-only one that answers for the keys it lacks, and
 * relays the writable one's change messages to this object's own listeners.
 */
#include "foundation/ApplicationPreferences.h"

namespace
{
std::unique_ptr<SettingsFile> open (const juce::File& file, bool readOnly)
{
    SettingsFile::Options options;
    options.readOnly = readOnly;
    return std::make_unique<SettingsFile> (file, options);
}
}   // namespace

ApplicationPreferences::ApplicationPreferences (const juce::String& applicationName)
    : ApplicationPreferences (AppDataPaths::applicationSettingsFile (applicationName),
                              AppDataPaths::commonAppDataRoot().getChildFile (applicationName + ".settings"))
{
}

ApplicationPreferences::ApplicationPreferences (const juce::File& user, const juce::File& common)
    : commonFile (open (common, true)), userFile (open (user, false))
{
    // The user file keeps a plain pointer to the common one, which must therefore outlive it.
    userFile->setFallbackPropertySet (commonFile.get());
    userFile->addChangeListener (this);
}

ApplicationPreferences::~ApplicationPreferences()
{
    // Unregistered first, so that the save below calls nothing back into an object half destroyed.
    userFile->removeChangeListener (this);
    userFile.reset();   // a pending change is saved here
    commonFile.reset();
}

void ApplicationPreferences::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sendChangeMessage (changeMessage.toString());
}

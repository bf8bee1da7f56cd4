/*
 * Names, opens and flushes the log of a processor, all through the one program logger.
 */
#include "processor/PluginLog.h"

#include "foundation/ApplicationVersion.h"
#include "foundation/Logger.h"

// The host type goes in as its enum number: the name "My Synth" with number 7 gives
// "My_Synth_7.log".
juce::String pluginLogFileName (const juce::String& processorName, juce::PluginHostType::HostType hostType)
{
    return (processorName + " " + juce::String (static_cast<int> (hostType))).replaceCharacter (' ', '_') + ".log";
}

void openPluginLogFile (const GlobalPreferencesIfc& preferences, const juce::String& processorName,
                        const HostContext& context, const juce::String& wrapperName)
{
    CorvanelLogger::initialise (readLoggerSettings (preferences),
                                pluginLogFileName (processorName, context.hostType).toStdString());
    FH_LOG (spdlog::level::info, "Logger created for {} {} plugin. Fernhollow version: {}", processorName.toStdString(),
            wrapperName.toStdString(), kApplicationVersion);
    FH_LOG (spdlog::level::info, "{}", getSystemDescription());
}

void flushPluginLog() noexcept
{
    // An exception leaving a noexcept function would end the program, so whatever the flush throws
    // stops here.
    try
    {
        // Loaded once into a local, so the null test and the flush use the same logger.
        if (auto logger = std::atomic_load (&gLogger))
            logger->flush();
    }
    catch (...)
    {
    }
}

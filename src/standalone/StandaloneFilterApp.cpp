#include "standalone/StandaloneFilterApp.h"

#include "foundation/GlobalPreferences.h"
#include "foundation/Logger.h"
#include "foundation/ThreadStop.h"
#include "platform/TerminationSignals.h"
#include "standalone/ScreenshotRun.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include <unistd.h>

namespace corvanel
{
namespace
{
    constexpr int quitRetryMs = 100;

    // The process's priority as last set through the framework (none at first).
    std::optional<juce::Process::ProcessPriority>& lastProcessPriority()
    {
        static std::optional<juce::Process::ProcessPriority> priority;
        return priority;
    }
}   // namespace

juce::File& StandaloneFilterApp::screenshotFolder()
{
    static juce::File folder;
    return folder;
}

// The settings files are read before the log file opens (its settings come from the
// global preferences): what they log meanwhile is held and written once it runs.
static std::unique_ptr<StandaloneSettingsFile> openSettingsFileHoldingLogLines()
{
    CorvanelLogger::holdEarlyLines();
    return std::make_unique<StandaloneSettingsFile> (StandaloneFilterApp::kName);
}

StandaloneFilterApp::StandaloneFilterApp()
    : appProperties (openSettingsFileHoldingLogLines()),
      applicationPreferences (std::make_unique<ApplicationPreferences> (kName))
{
    crashHandlers.install();
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    maxBufferSize = kMaxBufferSize;

    if (lastProcessPriority() != juce::Process::RealtimePriority)
    {
        // The framework does nothing with this on Linux; the audio threads raise themselves.
        juce::Process::setPriority (juce::Process::RealtimePriority);
        lastProcessPriority() = juce::Process::RealtimePriority;
    }
}

StandaloneFilterApp::~StandaloneFilterApp()
{
    crashHandlers.restore();
    mainWindow.reset();
    applicationPreferences.reset();
    appProperties.reset();
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    // The version and the system come first; then what was held meanwhile (the
    // settings files, the crash handlers, the preferences' lock).
    CorvanelLogger::initialise (readStartLoggerSettings(), juce::String (kName).toStdString() + "_standalone.log",
                                CorvanelLogger::HeldLines::keep);
    FH_LOG (spdlog::level::info, "Fernhollow version: {}", kVersion);
    FH_LOG (spdlog::level::info, "{}", getSystemDescription());
    CorvanelLogger::writeHeldLines();
    FH_LOG (spdlog::level::info, "Process priority class set to realtime (the audio threads set their own on Linux)");
    FH_LOG (spdlog::level::info, "Standalone settings file: {}",
            appProperties->getFile().getFullPathName().toStdString());

    // Replaces the framework's SIGINT handler, which quits without closing modal components.
    signalPipe = TerminationSignals::install();
    if (signalPipe >= 0)
        juce::LinuxEventLoop::registerFdCallback (signalPipe, [this] (int) {
            // Message thread.
            if (const int signal = TerminationSignals::takeSignal(); signal != 0)
                quitOnSignal (signal);
        });
    else
        FH_LOG (spdlog::level::err, "The termination signals cannot be caught; they end the program at once");

    installPluginEditor();
    mainWindow.reset();
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
    FH_LOG (spdlog::level::info, "Main window is showing");

    if (screenshotFolder() != juce::File())
        screenshotRun = std::make_unique<ScreenshotRun> (*mainWindow, screenshotFolder());
}

StandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    return new StandaloneFilterWindow (getApplicationName(), juce::Colour (0xFF000000), &appProperties->getSettings(),
                                       {}, &maxBufferSize);
}

void StandaloneFilterApp::shutdown()
{
    if (signalPipe >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (signalPipe);
    ThreadStop::beginQuit (std::chrono::milliseconds (kQuitThreadLimitMs),
                           [this] (const std::string&) { endWithoutOverdueThread(); });

    screenshotRun.reset();
    mainWindow.reset();
    appProperties->saveAtTheEnd();   // what it cannot save is named in the log
    FH_LOG (spdlog::level::info, "Standalone program ends");
    CorvanelLogger::shutdown();
    ThreadStop::endQuit();
}

void StandaloneFilterApp::quitOnSignal (int signal)
{
    if (std::exchange (quittingOnSignal, true))
        return;
    FH_LOG (spdlog::level::info, "Signal {} ({}) received: the program quits", signal, ::strsignal (signal));
    // A second signal ends the program at once: what the log holds back goes out first.
    CorvanelLogger::writePendingSummaries();
    if (mainWindow != nullptr)
        mainWindow->storeProcessorState();
    systemRequestedQuit();
}

void StandaloneFilterApp::endWithoutOverdueThread()
{
    appProperties->saveAtTheEnd();
    FH_LOG (spdlog::level::err, "Standalone program ends without its last threads");
    CorvanelLogger::shutdown();
    ::_exit (kOverdueQuitStatus);
}

void StandaloneFilterApp::systemRequestedQuit()
{
    auto* modals = juce::ModalComponentManager::getInstance();
    const int count = modals->getNumModalComponents();
    if (count == 0)
    {
        quit();
        return;
    }
    // Topmost first; collected before any closes, since closing reorders the list.
    std::vector<juce::Component::SafePointer<juce::Component>> open;
    for (int i = 0; i < count; ++i)
        open.emplace_back (modals->getModalComponent (i));
    for (auto& modal : open)
        if (modal != nullptr)
            modal->exitModalState (0);
    juce::Timer::callAfterDelay (quitRetryMs, [] {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });
}
}   // namespace corvanel

#pragma once

#include "foundation/ApplicationPreferences.h"
#include "foundation/ApplicationVersion.h"
#include "foundation/CrashHandlers.h"
#include "foundation/StandaloneSettingsFile.h"
#include "standalone/StandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvanel
{
class ScreenshotRun;

// The standalone program's application object: owns the standalone settings
// file, the per-application preferences, the crash handlers and the main window;
// opens the program log, raises the process priority, declares the standalone
// wrapper and caps the audio buffer at 512 samples. Reads no command line.
// Message thread.
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    static constexpr const char* kName = "Kolvane";
    static constexpr const char* kVersion = kApplicationVersion;
    static constexpr int kMaxBufferSize = 512;
    // How long the quit waits for any one thread before it ends the process without it.
    static constexpr int kQuitThreadLimitMs = 30000;
    // The exit status of a quit that had to leave a thread behind.
    static constexpr int kOverdueQuitStatus = 3;

    StandaloneFilterApp();
    ~StandaloneFilterApp() override;

    // When set before the program starts, the running program saves pictures of its
    // window and settings dialog into this folder and quits (the screenshot command).
    static juce::File& screenshotFolder();

    const juce::String getApplicationName() override { return kName; }
    const juce::String getApplicationVersion() override { return kVersion; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    // Closes the modal components first (each with result 0) and asks again 100 ms later.
    void systemRequestedQuit() override;

    virtual StandaloneFilterWindow* createWindow();

    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    StandaloneSettingsFile& getSettingsFile() noexcept { return *appProperties; }

private:
    // Message thread: SIGTERM, SIGINT or SIGHUP came; the program quits as by its close button.
    void quitOnSignal (int signal);
    // The waiting thread: a thread outlasted the quit's limit; saves, flushes the log and ends the process.
    [[noreturn]] void endWithoutOverdueThread();

    std::unique_ptr<StandaloneSettingsFile> appProperties;
    int maxBufferSize = 1024;
    std::unique_ptr<ApplicationPreferences> applicationPreferences;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    CrashHandlers crashHandlers;
    std::unique_ptr<ScreenshotRun> screenshotRun;
    int signalPipe = -1;
    bool quittingOnSignal = false;
};
}   // namespace corvanel

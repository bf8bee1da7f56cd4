// The standalone program as a user runs it, with one step more: once the engine
// streams the device's audio, it presses the start button of the audio capture
// panel, so that tests can end the program in the middle of a capture.
// Options: --port N (the engine's message port). Prints "capturing" once the
// panel has started the capture, and "stopped: " with the panel's warning line
// once the capture has stopped by itself with a warning.
#include "processor/AudioRecorderCollection.h"
#include "processor/CommonAudioProcessor.h"
#include "StandaloneHelperMain.h"
#include "standalone/StandaloneFilterApp.h"
#include "ui/capture/AudioCaptureControlPanel.h"

#include <cstdio>
#include <memory>

namespace
{
class CapturingApp final : public corvanel::StandaloneFilterApp, private juce::Timer
{
public:
    void initialise (const juce::String& commandLine) override
    {
        StandaloneFilterApp::initialise (commandLine);
        startTimer (50);
    }

    void shutdown() override
    {
        stopTimer();
        panel.reset();
        StandaloneFilterApp::shutdown();
    }

private:
    // Message thread.
    void timerCallback() override
    {
        auto* processor = dynamic_cast<CommonAudioProcessor*> (getMainWindow()->getPluginHolder().getProcessor());
        if (processor == nullptr)
            return;
        if (panel == nullptr)
        {
            if (! processor->getEngineClient().isDeviceOpen())
                return;
            panel = std::make_unique<AudioCaptureControlPanel> (*processor);
            panel->getStartStopButton().triggerClick();
            return;
        }
        // A capture started: it may have stopped by itself again before this tick
        // (a busy machine's timer comes late), so its start is looked at, not its state.
        const bool recording = processor->getRecorderCollection().isRecording();
        if (! capturing && processor->getRecorderCollection().getRecordingStartTime() != 0)
        {
            capturing = true;
            std::printf ("capturing\n");
            std::fflush (stdout);
            return;
        }
        // The warning reaches the panel with the collection's change message, after the stop.
        const auto warning = panel->getWarningLabel().getText();
        if (capturing && ! recording && warning.isNotEmpty())
        {
            stopTimer();
            std::printf ("stopped: %s\n", warning.toRawUTF8());
            std::fflush (stdout);
        }
    }

    std::unique_ptr<AudioCaptureControlPanel> panel;
    bool capturing = false;
};
}   // namespace

int main (int argc, char** argv)
{
    return runStandaloneHelper<CapturingApp> (argc, argv);
}

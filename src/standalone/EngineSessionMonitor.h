#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class CommonAudioProcessor;

// A console client of the engine session: connects to the engine's message channel,
// opens the Kolvane the engine offers (the stored one, or the first free one), reads
// the device's whole model and prints it (kit, tracks, settings, sound pool, library),
// then prints one line per change of the model until SIGINT, SIGTERM or SIGHUP (a
// closed terminal). It also says when the engine comes and goes, lists the devices
// when they change and reports the audio blocks every ten seconds, with the audio
// ring sets' restarts by cause.
//
//   fernhollow --engine-session [--port N]
int runEngineSessionMonitor (int argc, char** argv);

// What the console client shows of a processor's engine session, line by line:
// the engine coming and going, the devices listed, the device opened and its
// model once an open has read it whole (a model that was not read is never shown:
// the read that failed is named instead, and the model is shown once the device,
// opened again, has read it), the model's changes and the audio every ten seconds.
// Takes the engine client's device calls on their way to the processor. Message
// thread; made after the processor and gone before it.
class EngineSessionConsole
{
public:
    using PrintLine = std::function<void (const juce::String&)>;

    EngineSessionConsole (CommonAudioProcessor& processor, int port, PrintLine printLine);
    // Stops the engine client first: its last calls still reach the processor.
    ~EngineSessionConsole();

    // Message thread, between dispatches: prints what changed.
    void tick();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

#pragma once

// A device processor whose sidechain input bus count the test chooses: it
// poses as a host that takes no sidechain (so the product's rules add none)
// and then adds that many stereo input buses. Its engine client points at a
// port where nothing listens, held as long as the processor lives.
#include "processor/RemoteDeviceClientFactory.h"
#include "processor/SynthPluginState.h"
#include "processor/VantuAudioProcessor.h"
#include "support/HeldPort.h"

#include <juce_core/juce_core.h>

namespace editortest
{
// Made before the processor, gone after it.
struct PortWithoutEngine
{
    fhtest::HeldPort noEngine;
};

class BusCountProcessor : private PortWithoutEngine, public VantuAudioProcessor
{
public:
    explicit BusCountProcessor (int inputBuses, std::shared_ptr<SynthPluginState> state = makeState())
        : VantuAudioProcessor (state, std::make_shared<GlobalPreferences> (true, false),
                               makeClient (state, noEngine.number()), juce::PluginHostType::Renoise)
    {
        for (int i = 0; i < inputBuses; ++i)
            addBus (true);
    }

    static std::shared_ptr<SynthPluginState> makeState()
    {
        auto state = std::make_shared<SynthPluginState>();
        state->upgradeAndSetDefaults();
        return state;
    }

protected:
    bool canAddBus (bool isInput) const override { return isInput; }
    bool canRemoveBus (bool isInput) const override { return isInput; }
    bool canApplyBusCountChange (bool isInput, bool isAdding, BusProperties& properties) override
    {
        if (! isInput)
            return false;
        if (isAdding)
        {
            properties.busName = "Sidechain " + juce::String (getBusCount (true) + 1);
            properties.defaultLayout = juce::AudioChannelSet::stereo();
            properties.isActivatedByDefault = true;
        }
        return true;
    }

private:
    static std::unique_ptr<RemoteDeviceClient> makeClient (std::shared_ptr<SynthPluginState> state, int port)
    {
        EngineClientOptions options;
        options.messagePort = port;
        return makeRemoteDeviceClient ({ 30 }, std::move (state), 512, options);
    }
};
}   // namespace editortest

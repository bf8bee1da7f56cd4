/*
 * Builds a processor from the bottom up: preferences and state first, then the client that shares
 * both, and last the processor, which shares them too and takes over the client.
 */
#include "processor/PluginProcessorFactory.h"

#include "foundation/GlobalPreferences.h"
#include "processor/SynthPluginState.h"
#include "processor/VantuAudioProcessor.h"

namespace
{
constexpr int kolvaneProductId = 30;
}   // namespace

std::unique_ptr<juce::AudioProcessor> createPluginProcessor (const EngineClientOptions& options,
                                                             juce::PluginHostType::HostType hostType)
{
    auto preferences = std::make_shared<GlobalPreferences> (true, true);
    auto state = std::make_shared<SynthPluginState>();
    // Needed although the constructor sets defaults, because that call reaches only the base
    // class's version. It takes no lock, so it has to come before the state is shared.
    state->upgradeAndSetDefaults();
    const std::set<int> productIds { kolvaneProductId };
    auto client = makeRemoteDeviceClient (productIds, state, preferences, options);

    // The framework's processor takes its wrapper type from here, as the wrapper
    // the program declared for itself.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::PluginHostType::getPluginLoadedAs());
    auto processor = std::make_unique<VantuAudioProcessor> (state, preferences, std::move (client), hostType);
    // Put back so that a processor constructed later does not pick up this wrapper type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

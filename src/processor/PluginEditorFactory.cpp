/*
 * Keeps one factory pointer in an atomic: a later install replaces the earlier one, and passing
 * null takes it away again.
 */
#include "processor/PluginEditorFactory.h"

#include <atomic>

namespace
{
std::atomic<PluginEditorFactory> installedFactory { nullptr };
}   // namespace

void setPluginEditorFactory (PluginEditorFactory factory)
{
    installedFactory = factory;
}

juce::AudioProcessorEditor* createPluginEditor (VantuAudioProcessor& processor)
{
    const auto factory = installedFactory.load();
    return factory != nullptr ? factory (processor) : nullptr;
}

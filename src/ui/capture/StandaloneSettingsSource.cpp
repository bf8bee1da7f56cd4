/*
 * Walks the desktop's top-level components in index order, cross-casting each to the interface and
 * passing over those whose settings are null.
 */
#include "ui/capture/StandaloneSettingsSource.h"

juce::PropertySet* StandaloneSettingsSource::find()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* source = dynamic_cast<StandaloneSettingsSource*> (desktop.getComponent (i)))
            if (auto* settings = source->getStandaloneSettings())
                return settings;
    return nullptr;
}

/*
 * Builds the scrolling content of the audio settings dialog and keeps its height matched to the
 * device selector inside it. The wrapper makes the content, gives it its recommended height and
 * hands it to the viewport while keeping ownership. Sizes then travel both ways: resized() passes
 * the content's bounds down to the selector, and when the selector takes another height,
 * childBoundsChanged() resizes the content to follow.
 */
#include "standalone/StandaloneSettingsDialog.h"

#include "ui/widgets/ComponentSnapshot.h"

namespace corvanel
{
namespace
{
    constexpr int contentWidth = 450;
    constexpr int minimumSelectorWidth = 400;
    constexpr int minimumSelectorHeight = 450;
    constexpr int selectorTopOffset = 15;
    constexpr int sizeLimit = 0x3FFFFFFF;
    constexpr float snapshotWidth = 7680.0f;
}   // namespace

StandalonePluginHolder::SettingsComponent::SettingsComponent (StandalonePluginHolder& holder,
                                                              juce::AudioDeviceManager& deviceManager,
                                                              int numInputChannels, int numOutputChannels,
                                                              int maxBufferSize)
    : owner (holder), deviceSelector (deviceManager, numInputChannels, numOutputChannels, maxBufferSize)
{
    setOpaque (true);
    deviceSelector.setSize (contentWidth, minimumSelectorHeight);   // lays out its rows and takes their height
    addAndMakeVisible (deviceSelector);
}

int StandalonePluginHolder::SettingsComponent::getRecommendedHeight()
{
    const int row = deviceSelector.getControlRowHeight();
    // Integer division drops the remainder: a row of 22 gives a space of 5, and the fixed part
    // below becomes 15 + 24 + 22 + 15 + 22 = 98.
    const int space = row / 4;
    // The selector's rows start below its top offset, and the content holds it whole.
    int height = selectorTopOffset + 24 + row + 3 * space + row;
    // Without a settings panel, neither its height nor the gap after it is counted.
    if (auto* panel = deviceSelector.getSettingsPanel())
        height += panel->getHeight() + space;
    auto& midiInputs = deviceSelector.getMidiInputsList();
    // The limit handed to the list is eight rows or what the selector's height leaves, whichever
    // is smaller: with a row of 22 and a selector 450 high, min (176, 408) = 176.
    height += 24 + space
        + midiInputs.getPreferredHeight (
            juce::jmin (8 * row, deviceSelector.getHeight() - row - space - selectorTopOffset));
    return height;
}

void StandalonePluginHolder::SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void StandalonePluginHolder::SettingsComponent::resized()
{
    // The selector then sets its own height from its rows.
    deviceSelector.setBounds (0, 0, juce::jmin (sizeLimit, juce::jmax (minimumSelectorWidth, getWidth())),
                              juce::jmin (sizeLimit, juce::jmax (minimumSelectorHeight, getHeight())));
}

// Comparing the heights ends the exchange: setSize() leads to resized(), which sets the selector's
// bounds and may call back here, and nothing more happens once both agree.
void StandalonePluginHolder::SettingsComponent::childBoundsChanged (juce::Component* child)
{
    // The selector changed its height (a device with more channels): the content follows.
    if (child == &deviceSelector && deviceSelector.getHeight() != getHeight())
        setSize (getWidth(), deviceSelector.getHeight());
}

bool StandalonePluginHolder::SettingsComponent::keyPressed (const juce::KeyPress& key)
{
    // Mouse buttons are dropped because the comparison is exact; a held button would otherwise
    // make the shortcut fail, as an added Alt key does.
    const auto mods = key.getModifiers().withoutMouseButtons();
    if (key.getKeyCode() == juce::KeyPress::endKey
        && mods == (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier))
    {
        saveComponentSnapshot (*this, "Fernhollow Standalone Options", snapshotWidth);
        return true;
    }
    return false;
}

//==============================================================================
StandalonePluginHolder::SettingsViewportWrapper::SettingsViewportWrapper (StandalonePluginHolder& holder,
                                                                          juce::AudioDeviceManager& deviceManager,
                                                                          int numInputChannels, int numOutputChannels,
                                                                          int maxBufferSize)
{
    addAndMakeVisible (viewport);
    settingsComponent = std::make_unique<SettingsComponent> (holder, deviceManager, numInputChannels, numOutputChannels,
                                                             maxBufferSize);
    settingsComponent->setSize (contentWidth, settingsComponent->getRecommendedHeight());
    // False leaves ownership with settingsComponent, so the viewport does not delete the content.
    viewport.setViewedComponent (settingsComponent.get(), false);
}

StandalonePluginHolder::SettingsViewportWrapper::~SettingsViewportWrapper()
{
    // The content leaves the viewport before it is destroyed.
    viewport.setViewedComponent (nullptr, false);
    settingsComponent.reset();
}

void StandalonePluginHolder::SettingsViewportWrapper::resized()
{
    viewport.setBounds (getLocalBounds());
}
}   // namespace corvanel

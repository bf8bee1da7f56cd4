#include "PresetsViews.h"

#include "KitEditorTabs.h"

#include "processor/SynthPluginState.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/presets/SoundNamePanel.h"
#include "ui/widgets/modal/CustomCallOutBox.h"

namespace editorsnap
{
namespace
{
    using namespace std::chrono_literals;
    constexpr int track = 2;

    SoundNamePanel* presetsPage (fhtest::EditorHarness& h)
    {
        return h.find<SoundNamePanel> (kitEditor (h).getTrackTab (track));
    }
}   // namespace

void showPresetsPage (fhtest::EditorHarness& h)
{
    // The editor's first position check closes every pop-up: have it before any opens.
    h.editor().timerCallback();
    clickKitEditorTab (h, track);
    if (h.hasEngine())
    {
        h.announce (h.project().renameSound (track, "GLASS PERC"));
        h.announce (h.project().setSoundTags (track, 0x80000208u));
    }
    h.pumpFor (300ms);
    h.tick();
    h.pumpFor (100ms);
}

void showPresetsLoadMenu (fhtest::EditorHarness& h)
{
    showPresetsPage (h);
    if (auto* page = presetsPage (h))
    {
        h.click (page->loadButton);
        h.pumpUntil ([&h] { return h.isMenuOpen(); }, 2000ms);
        h.pumpFor (200ms);
    }
}

void showPresetsSaveCallOut (fhtest::EditorHarness& h)
{
    showPresetsPage (h);
    if (auto* page = presetsPage (h))
    {
        h.click (page->saveButton);
        h.pumpFor (200ms);
        h.tick();
        h.pumpFor (100ms);
    }
}

void showPresetsSavedToPool (fhtest::EditorHarness& h)
{
    showPresetsSaveCallOut (h);
    if (auto* box = h.find<CustomCallOutBox>())
        if (auto* panel = h.find<TagPanel> (box))
        {
            h.click (panel->poolButton);
            h.pumpFor (300ms);
        }
}

std::unique_ptr<juce::Component> editorWithMenus (fhtest::EditorHarness& h)
{
    const auto editorPicture = h.snapshot();
    const auto origin = h.editor().getScreenPosition();

    // Each menu window where it shows on the screen: menus take the scale of
    // the component they open from, which their transform holds.
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> menus;
    auto area = editorPicture.getBounds();   // grows to hold menus that open beyond the editor's window
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i);
            window != nullptr && window->isVisible() && window->getName() == "menu")
        {
            const auto shown = window->localAreaToGlobal (window->getLocalBounds()) - origin;
            menus.emplace_back (window, shown);
            area = area.getUnion (shown);
        }

    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (editorPicture, -area.getX(), -area.getY());
        for (const auto& [window, shown] : menus)
        {
            const float menuScale = (float) shown.getWidth() / (float) juce::jmax (1, window->getWidth());
            const auto menu = window->createComponentSnapshot (window->getLocalBounds(), true, menuScale);
            g.drawImageAt (menu, shown.getX() - area.getX(), shown.getY() - area.getY());
        }
    }
    // Pictured at the editor's scale again: the component has the content's units.
    const float scale = (float) h.processor().getPluginState()->getIntProperty (PluginStateIds::uiScale, 100) / 100.0f;
    auto component = std::make_unique<juce::ImageComponent>();
    component->setImage (picture, juce::RectanglePlacement::stretchToFit);
    component->setSize (juce::roundToInt ((float) picture.getWidth() / scale),
                        juce::roundToInt ((float) picture.getHeight() / scale));
    h.closeModalPopups();
    return component;
}
}   // namespace editorsnap

/*
 * Prepares pages of the track tab for a picture and builds the amp panel outside the editor.
 * Values reach a sound in two ways: written into it directly as if they came from the device, or
 * announced through the engine's project and then waited for. The velocity page uses both, the
 * announced destinations first and the written depths after them, and only then brings the page to
 * the front. The menu view builds on that page and opens two menus over it, one out of the other.
 */
#include "TrackPanelViews.h"

#include "KitEditorTabs.h"
#include "ViewWaits.h"

#include "model/Kit.h"
#include "model/storage/StorageIndexTables.h"
#include "model/tables/ParameterIds.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/amp/AmpEnvelopePanel.h"
#include "ui/panels/modulation/ModulationTabContent.h"
#include "ui/widgets/StaticPanel.h"
#include "ui/widgets/StaticTabSet.h"

#include <stdexcept>

namespace editorsnap
{
std::unique_ptr<juce::Component> ampPanelAlone (fhtest::EditorHarness& h, bool sustainMode, bool throughFxBlock)
{
    auto& sound = *h.processor().getKit().getSound (0);
    // The two flags run opposite ways: sustainMode on writes 0x100, while throughFxBlock on writes
    // 0. The times and the sustain level carry their number in the high byte, so an attack of 12
    // is stored as 12 << 8 = 3072.
    const std::pair<const juce::Identifier*, int> values[] = {
        { &Sound_AmpMode, sustainMode ? 0x100 : 0 },
        { &Sound_AmpPrePost, throughFxBlock ? 0 : 256 },
        { &Sound_AmpAttack, 12 << 8 },
        { &Sound_AmpHold, 40 << 8 },
        { &Sound_AmpDecay, 70 << 8 },
        { &Sound_AmpSustain, 90 << 8 },
        { &Sound_AmpRelease, 50 << 8 },
        { &Sound_EnvReset, 256 },
        { &Sound_AmpVolume, 24000 },
        { &Sound_AmpPan, 0x3000 },
        { &Sound_AmpDelaySend, 9000 },
        { &Sound_AmpReverbSend, 20000 },
    };
    // The values go in before the panel is made, so it is built on a sound that already holds
    // them.
    for (const auto& [id, value] : values)
        fhtest::EditorHarness::showFromDevice (sound, *id, value);

    auto section = std::make_unique<Corvanel::StaticPanel>();
    auto* panel = new AmpEnvelopePanel (h.processor(), &sound, 0);
    panel->setParameterIds();
    panel->setHue (13);
    section->setHeading ("AMP");
    section->setContent (panel);
    section->setSize (273, 489);
    // One data-update poll, so that the panel can take up the values before it is pictured on its
    // own.
    h.tick();
    return section;
}

// Looks for the button text first in the sound settings section and then in the modulation
// section. The first match wins, so a text used in both would open the sound settings page. A
// missing tab and an unknown text both throw.
void showTrackPage (fhtest::EditorHarness& h, int track, const juce::String& pageText)
{
    clickKitEditorTab (h, track);
    auto* tab = kitEditor (h).getTrackTab (track);
    if (tab == nullptr)
        throw std::runtime_error ("the kit editor has no tab for T" + std::to_string (track + 1));
    for (auto* set : { &tab->getSoundSettingsSection(), &tab->getModulationSection() })
        for (int page = 0; page < set->getButtons().buttons.size(); ++page)
            if (set->getButtons().buttons[page]->getButtonText() == pageText)
            {
                // The click is posted and has no effect until the message loop runs, which is why
                // the wait below follows. It asks for the index and for the page's visibility, and
                // compares the index with the number of pages before using it.
                set->getButtons().buttons[page]->triggerClick();
                waitFor (
                    h,
                    [set, page] {
                        return set->currentIndex == page && static_cast<size_t> (page) < set->getPages().size()
                            && set->getPages()[static_cast<size_t> (page)]->isVisible();
                    },
                    "T" + std::to_string (track + 1) + "'s page \"" + pageText.toStdString() + "\" is in front");
                // The page's controls show the values that changed while it was hidden.
                h.tick();
                return;
            }
    throw std::runtime_error ("T" + std::to_string (track + 1) + " has no page \"" + pageText.toStdString() + "\"");
}

namespace
{
    // A missing tab, an index without a page and a page of another class give null for the caller
    // to handle; a kit editor section of an unexpected class throws std::bad_cast from the
    // reference cast instead.
    ModulationTabContent* frontModulationPage (fhtest::EditorHarness& h, int track)
    {
        auto& kit = dynamic_cast<VantuKitSoundEditor&> (
            h.content().getSection (MainContentComponent::kitEditorSection));
        auto* tab = kit.getTrackTab (track);
        if (tab == nullptr)
            return nullptr;
        auto& section = tab->getModulationSection();
        // As an unsigned value an index of -1 becomes very large, so the one comparison below
        // rejects it as well.
        const auto index = (size_t) section.currentIndex;
        return index < section.getPages().size() ? dynamic_cast<ModulationTabContent*> (section.getPages()[index].get())
                                                 : nullptr;
    }
}   // namespace

void showVelocityPage (fhtest::EditorHarness& h, int track)
{
    // Slot 1 on the machine's second parameter, 2 on the filter frequency, 3 on
    // nothing, 4 on the amp volume, at four depths.
    constexpr int targets[] { 18, 28, 0, 48 };
    // Depths are stored in steps of 1/256: 12800 / 256 = 50, -6400 / 256 = -25 and 32512 / 256 =
    // 127.
    constexpr int depths[] { 12800, -6400, 0, 32512 };
    auto& sound = *h.processor().getKit().getSound (track);
    // Without an engine the destinations stay as they are, and only the depths below are set.
    if (h.hasEngine())
    {
        std::vector<std::pair<const juce::Identifier*, int>> destinations;
        for (int slot = 0; slot < 4; ++slot)
        {
            // The engine takes the destination that the index table gives for the target, while
            // the model holds the target itself times 256: target 18 is waited for as 4608, target
            // 28 as 7168.
            h.announce (h.project().setModulationDestination (
                track, 0, slot, Vantu::indexTables::destinationOf (Vantu::indexTables::sound, targets[slot])));
            destinations.emplace_back (&Vantu::Sound::velocityDestinationId (slot), targets[slot] * 256);
        }
        waitForDeviceValues (h, sound, destinations, "the velocity destinations");
    }
    // The depths after the setup records that the announcements made the program read.
    for (int slot = 0; slot < 4; ++slot)
        fhtest::EditorHarness::showFromDevice (sound, Vantu::Sound::velocityDepthId (slot), depths[slot]);
    showTrackPage (h, track, "VELOCITY");
    // The knobs lit by the device values have faded (before a menu opens over them).
    endHighlightFades (h);
}

void showVelocityBoxMenu (fhtest::EditorHarness& h, int track)
{
    showVelocityPage (h, track);
    auto* page = frontModulationPage (h, track);
    if (page == nullptr)
        throw std::runtime_error ("T" + std::to_string (track + 1) + " shows no modulation page");
    // Boxes count from 0, so box 1 belongs to slot 2.
    h.click (page->getDestinationBox (1).getComboBox());

    // The ticked group's submenu open beside it, as under the mouse.
    const auto shownMenus = [] {
        // Menus are found by their window name among the desktop's components, since they are not
        // children of the editor.
        std::vector<juce::Component*> menus;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = desktop.getComponent (i);
                window != nullptr && window->getName() == "menu" && window->isShowing())
                menus.push_back (window);
        return menus;
    };
    // Answers only while exactly one menu is open, and then with the first item that is both
    // checkable and expandable: one that is ticked and has a submenu. Once that submenu is open
    // there are two menus and the result is null again.
    const auto tickedGroup = [&]() -> juce::AccessibilityHandler* {
        const auto menus = shownMenus();
        if (menus.size() != 1)
            return nullptr;
        for (auto* child : menus.front()->getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr
                && handler->getCurrentState().isCheckable() && handler->getCurrentState().isExpandable())
                return handler;
        return nullptr;
    };
    waitFor (
        h, [&] { return tickedGroup() != nullptr; }, "slot 2's destination menu shows its ticked group");
    // The handler is fetched again and used unchecked. That holds because the wait has just seen
    // it and no messages run between the two calls.
    tickedGroup()->getActions().invoke (juce::AccessibilityActionType::showMenu);
    // Two menus are the destination menu and the submenu that has opened from it.
    waitFor (
        h, [&] { return shownMenus().size() == 2; }, "the ticked group's submenu shows");
}
}   // namespace editorsnap

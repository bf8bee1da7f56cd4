/*
 * Brings the editor to the states pictured for T3's presets page, each built on an earlier one:
 * the page comes first, the load menu and the save call-out start from it, and the save into the
 * pool starts from the call-out. A step clicks a control and then waits for the result to show, so
 * that the next step can rely on it. Pictures with open menus are put together separately, because
 * a menu is a desktop window of its own that a snapshot of the editor does not contain.
 */
#include "PresetsViews.h"

#include "KitEditorTabs.h"
#include "ViewWaits.h"

#include "foundation/Notification.h"
#include "model/Kit.h"
#include "model/tables/ParameterIds.h"

#include "processor/SynthPluginState.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/footer/FooterBar.h"
#include "ui/editor/frame/PluginAudioProcessorEditor.h"
#include "ui/editor/kiteditor/TrackTab.h"
#include "ui/editor/kiteditor/VantuKitSoundEditor.h"
#include "ui/panels/presets/SoundNamePanel.h"
#include "ui/widgets/modal/CustomCallOutBox.h"

#include <stdexcept>

namespace editorsnap
{
namespace
{
    // Counts from 0, so 2 is T3.
    constexpr int track = 2;

    // Searches only beneath this track's tab, so that the page of another track cannot be found in
    // its place. It throws rather than return null, which lets the callers use the result
    // unchecked.
    SoundNamePanel& presetsPage (fhtest::EditorHarness& h)
    {
        auto* page = h.find<SoundNamePanel> (kitEditor (h).getTrackTab (track));
        if (page == nullptr)
            throw std::runtime_error ("T3 has no \"Presets\" page");
        return *page;
    }

    // Gives null both when there is no call-out and when one exists without showing, so a wait can
    // call it again and again until the box is up.
    CustomCallOutBox* showingCallOut (fhtest::EditorHarness& h)
    {
        auto* box = h.find<CustomCallOutBox>();
        return box != nullptr && box->isShowing() ? box : nullptr;
    }
}   // namespace

void showPresetsPage (fhtest::EditorHarness& h)
{
    // The editor's first position check closes every pop-up: have it before any opens.
    h.editor().timerCallback();
    clickKitEditorTab (h, track);
    // Without an engine nothing can announce a name or tags: the page stays in front with what it
    // has, and the waits below, which could not succeed, are skipped.
    if (! h.hasEngine())
        return;
    const juce::String name ("GLASS PERC");
    // Bits 3, 9 and 31 are set. With bit 31 the value does not fit a positive int, so the wait
    // below compares it as the negative int -2147483128.
    constexpr std::uint32_t tags = 0x80000208u;
    h.announce (h.project().renameSound (track, name.toStdString()));
    h.announce (h.project().setSoundTags (track, tags));
    waitForDeviceValues (h, *h.processor().getKit().getSound (track), { { &Sound_Tags, static_cast<int> (tags) } },
                         "T3's tags");
    auto& page = presetsPage (h);
    waitFor (
        h,
        [&] {
            // The wait above checks the tags but not the name, so each try runs another poll until
            // the page has taken the name up.
            h.tick();
            return page.nameEditor.getText() == name;
        },
        "T3's \"Presets\" page shows the name " + name.toStdString());
}

void showPresetsLoadMenu (fhtest::EditorHarness& h)
{
    showPresetsPage (h);
    h.click (presetsPage (h).loadButton);
    waitFor (
        h, [&h] { return ! h.openMenuItems().isEmpty(); }, "the library menu of \"Load...\" shows");
}

void showPresetsSaveCallOut (fhtest::EditorHarness& h)
{
    showPresetsPage (h);
    h.click (presetsPage (h).saveButton);
    waitFor (
        h,
        [&h] {
            auto* box = showingCallOut (h);
            return box != nullptr && h.find<TagPanel> (box) != nullptr;
        },
        "the \"Save...\" call-out shows");
    // The call-out's tag buttons show the sound's tags.
    h.tick();
}

void showPresetsSavedToPool (fhtest::EditorHarness& h)
{
    showPresetsSaveCallOut (h);
    // The panel is used without a null check: showPresetsSaveCallOut returns only after it has
    // found a TagPanel in a showing call-out.
    h.click (h.find<TagPanel> (showingCallOut (h))->poolButton);
    auto& view = h.content().getFooter().getNotificationView();
    waitFor (
        h,
        [&] {
            const auto& shown = view.getNotification();
            // Only the start of the message is compared, so what follows it may vary. The wait
            // gets ten seconds instead of waitFor's default of five.
            return shown != nullptr
                && FooterNotificationComponent::textOf (*shown).startsWith ("Sound saved to Sound Pool");
        },
        "the footer says the sound was saved into the pool", std::chrono::seconds (10));
}

std::unique_ptr<juce::Component> editorWithMenus (fhtest::EditorHarness& h)
{
    const auto editorPicture = h.snapshot();
    // Positions below are relative to the editor's top left corner, so a menu that opens to the
    // left of the editor or above it gets negative coordinates.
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

    // The picture covers the union of editor and menus. If the editor is 1000 wide and a menu
    // starts at x = -40, the area starts at -40 and is 1040 wide; subtracting the area's origin
    // then draws the editor at x = 40 and the menu at x = 0.
    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (editorPicture, -area.getX(), -area.getY());
        for (const auto& [window, shown] : menus)
        {
            // The ratio of the width on the screen to the window's own width: a menu of 100 units
            // shown 150 wide is pictured at 1.5 and so fills its place exactly. The lower bound of
            // 1 avoids a division by zero for a window without width.
            const float menuScale = (float) shown.getWidth() / (float) juce::jmax (1, window->getWidth());
            const auto menu = window->createComponentSnapshot (window->getLocalBounds(), true, menuScale);
            g.drawImageAt (menu, shown.getX() - area.getX(), shown.getY() - area.getY());
        }
    }
    // Pictured at the editor's scale again: the component has the content's units.
    const float scale = (float) h.processor().getPluginState()->getIntProperty (PluginStateIds::uiScale, 100) / 100.0f;
    auto component = std::make_unique<juce::ImageComponent>();
    component->setImage (picture, juce::RectanglePlacement::stretchToFit);
    // With a scale of 150 percent, a picture 1500 wide gives a component 1000 wide, into which the
    // image is stretched.
    component->setSize (juce::roundToInt ((float) picture.getWidth() / scale),
                        juce::roundToInt ((float) picture.getHeight() / scale));
    // Comes last because the menus have to be open while they are pictured; after this the result
    // depends only on the image.
    h.closeModalPopups();
    return component;
}
}   // namespace editorsnap

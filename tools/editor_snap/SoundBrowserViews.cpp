/*
 * Opens the sound browser section and puts its library list or its track rows into the state to be
 * pictured. All the views start from the same opening step, which returns only once the library
 * has rows, so the row numbers used afterwards meet a table that is not empty. Clicks made with
 * triggerClick are posted, so each is followed by a wait both for its effect and for the end of
 * the button's flash.
 */
#include "SoundBrowserViews.h"

#include "ViewWaits.h"

#include "foundation/NotificationManager.h"
#include "ui/editor/browser/SoundBrowser.h"
#include "ui/editor/frame/MainContentComponent.h"
#include "ui/editor/frame/footer/FooterBar.h"

#include <stdexcept>

namespace editorsnap
{
namespace
{
    SoundBrowser& openBrowser (fhtest::EditorHarness& h)
    {
        auto* section = h.findByText ("Sound Browser");
        if (section == nullptr)
            throw std::runtime_error ("the editor has no \"Sound Browser\" section button");
        h.click (*section);
        // Looked up again on each try, since the section may come up only some time after the
        // click. The wait ends with this pointer set, so it can be dereferenced below.
        SoundBrowser* browser = nullptr;
        waitFor (
            h,
            [&] {
                browser = h.find<SoundBrowser>();
                return browser != nullptr && fhtest::EditorHarness::isShowing (*browser)
                    && browser->libraryPanel.table.getNumRows() > 0;
            },
            "the sound browser shows its library's rows");
        return *browser;
    }
}   // namespace

void showBrowser (fhtest::EditorHarness& h)
{
    openBrowser (h);
}

void showBrowserFiltered (fhtest::EditorHarness& h)
{
    auto& library = openBrowser (h).libraryPanel;
    // The first tag button belongs to bit 0 of the table's tagMask, which the wait below tests.
    auto& kick = *library.tagButtons.buttons[0];
    kick.triggerClick();
    waitFor (
        h, [&] { return (library.table.tagMask & 1u) != 0 && ! isFlashing (kick); },
        "the library is filtered by the tag \"Kick\"");
    auto& firstTrack = *library.voiceButtons.buttons[0];   // "TRK 1"
    firstTrack.triggerClick();
    // Voices count from 0, so a trackFilter of 0 is the filter for "TRK 1" and not the absence of
    // one.
    waitFor (
        h, [&] { return library.table.trackFilter == 0 && ! isFlashing (firstTrack); },
        "the library is filtered by the voice \"TRK 1\"");
}

void showBrowserFiltersHidden (fhtest::EditorHarness& h)
{
    showBrowserFiltered (h);
    // Used unchecked: showBrowserFiltered has just had the browser on show.
    auto& library = h.find<SoundBrowser>()->libraryPanel;
    library.hideButton.triggerClick();
    waitFor (
        h, [&] { return library.filtersHidden() && ! isFlashing (library.hideButton); }, "the filters are folded away");
}

void showBrowserProtectedSlots (fhtest::EditorHarness& h)
{
    auto& table = openBrowser (h).libraryPanel.table;
    // Puts row 36 at the top of the view, so the row selected next, 41, lies five rows below it.
    table.getViewport()->setViewPosition (0, 36 * SoundExplorerTable::rowHeight);
    table.selectRow (41, true);
}

void showBrowserDeleteQuestion (fhtest::EditorHarness& h)
{
    auto& table = openBrowser (h).libraryPanel.table;
    // Both ends are included, so rows 3, 4 and 5 are selected. The key press is handed straight to
    // the table, which therefore does not need the keyboard focus.
    table.selectRangeOfRows (3, 5);
    table.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    auto& view = h.content().getFooter().getNotificationView();
    waitFor (
        h,
        [&] {
            const auto& shown = view.getNotification();
            // Recognised by its severity and not by its text, so the wording of the question does
            // not matter here.
            return shown != nullptr && shown->severity == Notification::Question;
        },
        "the footer asks whether to delete the sounds");
}
void showBrowserDropColours (fhtest::EditorHarness& h)
{
    auto& browser = openBrowser (h);
    // A drum sound of bank A held over every track row: T1 to T8 take it, T9 to T12 do not.
    auto& table = browser.libraryPanel.table;
    table.selectRow (0);
    const auto description = table.getDragSourceDescription (table.getSelectedRows());
    // No drag is really under way: each row is told that the item has entered and never that it
    // has left, so all twelve rows keep their colours at the same time.
    for (int track = 0; track < 12; ++track)
        browser.trackPanel.getRow (track).itemDragEnter ({ description, &table, {} });
    h.tick();
}
}   // namespace editorsnap

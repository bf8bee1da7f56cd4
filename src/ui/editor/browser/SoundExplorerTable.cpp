/*
 * Lists the library sounds of one bank and lets the user load, delete and drag them or drop sounds
 * onto them. updateRows copies the matching library entries into rows, and the painting, key, menu
 * and drag code works from that copy; a library change or a new filter calls updateRows again.
 * Filtering breaks the link between row index and library position, so actions go through the
 * row's slot. During a drag, dropRow carries the target from itemDragMove to itemDropped.
 */
#include "ui/editor/browser/SoundExplorerTable.h"

#include "model/tables/MachineTables.h"
#include "model/tables/ParameterIds.h"
#include "processor/LibraryRemovalQuestion.h"
#include "processor/VantuAudioProcessor.h"
#include "ui/editor/browser/ActiveEditTrack.h"
#include "ui/editor/browser/BrowserTableLook.h"
#include "ui/editor/browser/SoundDragItem.h"
#include "ui/editor/browser/TableDropRow.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/selectors/TagButtons.h"

namespace
{
int clampSlot (int slot)
{
    return juce::jlimit (0, SoundListing::maxListedSlot, slot);
}

}   // namespace

SoundExplorerTable::SoundExplorerTable (VantuAudioProcessor& processorToUse)
    : juce::TableListBox ({}, nullptr), processor (processorToUse)
{
    // The table is its own model; this comes first because updateRows ends in updateContent, which
    // asks the model for the row count.
    setModel (this);
    // Defaults for a table used alone: every track is offered and nothing is filtered. An owner
    // may replace both hooks.
    addLoadItems = [] (juce::PopupMenu& menu, const SoundLibraryEntry&) {
        addTrackItems (menu, [] (int) { return true; });
    };
    filterEntries = [] (int, std::vector<SoundLibraryEntry>&) {};

    updateRows();
    processor.getDeviceInterface().getSoundLibrary().addChangeListener (this);

    BrowserTable::setUpColumns (*this,
                                { { bankColumn, "Bank", 50 },
                                  { nameColumn, "Name", 260 },
                                  { tagsColumn, "Tags", 294 },
                                  { protectColumn, "WP", 50 } },
                                rowHeight);
    getViewport()->setSingleStepSizes (rowHeight, rowHeight);
    updateContent();
    setMultipleSelectionEnabled (true);
}

SoundExplorerTable::~SoundExplorerTable()
{
    // The library is not owned here, so it must not keep a listener that is about to disappear.
    processor.getDeviceInterface().getSoundLibrary().removeChangeListener (this);
    addLoadItems = nullptr;
    filterEntries = nullptr;
}

void SoundExplorerTable::updateRows()
{
    auto entries = processor.getDeviceInterface().getSoundLibrary().getEntries();
    // Requires each bit of tagMask: mask 5 accepts tags 7 but not 4, and mask 0 accepts every
    // entry.
    const auto hasTags = [this] (const SoundLibraryEntry& e) {
        return (static_cast<std::uint32_t> (e.tags) & tagMask) == tagMask;
    };

    // A negative bankFilter leaves kept empty before the hook runs.
    std::vector<SoundLibraryEntry> kept;
    if (bankFilter >= 0)
        for (const auto& e : entries)
            if (SoundLibrary::isValidSlot (e.slot) && SoundLibrary::bankOfSlot (e.slot) == bankFilter && hasTags (e))
                kept.push_back (e);
    // The hook gets kept by reference and may change it; the loop below tests the tags once more
    // on what it leaves.
    if (filterEntries)
        filterEntries (trackFilter, kept);

    rows.clear();
    for (const auto& e : kept)
    {
        if (! hasTags (e))
            continue;
        LibraryRow row;
        row.index = static_cast<int> (rows.size());
        row.slot = e.slot;
        row.bank = e.slot / SoundListing::libraryBankSize;
        row.number = e.slot % SoundListing::libraryBankSize;
        row.name = e.name;
        row.tags = static_cast<std::uint32_t> (e.tags);
        row.used = e.used;
        row.writeProtected = e.flag;
        row.machineType = e.machineType;
        rows.push_back (row);
    }
    updateContent();
}

int SoundExplorerTable::getNumRows()
{
    return static_cast<int> (rows.size());
}

void SoundExplorerTable::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    // Marks occupied and write-protected rows; rowColourId uses this just for the drop row, and
    // only when it is not selected.
    const bool refused = isRow (row) && (rows[(size_t) row].used || rows[(size_t) row].writeProtected);
    BrowserTable::paintRowBackground (g, *this, row, selected, row == dropRow, refused);
}

void SoundExplorerTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    if (! isRow (row))
        return;
    const auto& r = rows[(size_t) row];

    if (! fontsMade)
    {
        boldFont = CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f);
        regularFont = CorvanelFonts::atPoints (CorvanelFonts::text55, 10.0f);
        fontsMade = true;
    }
    g.setColour (findColour (BrowserTable::textColourId (selected || row == dropRow)));

    if (columnId == protectColumn)
    {
        if (r.writeProtected)
        {
            g.setFont (getFontAwesome (20.0f));
            g.drawText (juce::String::charToString ((juce::juce_wchar) 0xF023), width / 2 - 12, 0, height, height,
                        juce::Justification::centred, false);
        }
    }
    else
    {
        g.setFont (columnId == tagsColumn ? regularFont : boldFont);
        g.drawText (getCellText (row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (width - 1, 0, 1, height);
}

juce::String SoundExplorerTable::getCellText (int row, int columnId) const
{
    if (! isRow (row))
        return {};
    const auto& r = rows[(size_t) row];
    switch (columnId)
    {
        // Bank and number count from 0: bank 1, number 4 reads "B005".
        case bankColumn: return juce::String::formatted ("%c%03d", 'A' + r.bank, r.number + 1);
        case nameColumn: return r.name;
        case tagsColumn: return tagNamesFromMask (r.tags).joinIntoString (", ");
        default: return {};
    }
}

juce::String SoundExplorerTable::getCellTooltip (int, int)
{
    return TRANS ("The +Trunx is where your sounds are saved. Drag a sound from this table and drop it on one of the "
                  "tracks (to assign it as the track sound) or into a Sound Pool slot (to make it accessible for sound "
                  "locking).");
}

juce::Component* SoundExplorerTable::refreshComponentForCell (int, int, bool, juce::Component* existing)
{
    // JUCE hands over the existing component, which has to be returned or deleted. Null leaves the
    // drawing to paintCell.
    delete existing;
    return nullptr;
}

void SoundExplorerTable::cellDoubleClicked (int row, int, const juce::MouseEvent& event)
{
    if (BrowserTable::doubleClickLoads (event))
        loadRowIntoActiveTrack (row);
}

void SoundExplorerTable::returnKeyPressed (int lastRowSelected)
{
    loadRowIntoActiveTrack (lastRowSelected);
}

void SoundExplorerTable::loadRowIntoActiveTrack (int row)
{
    if (! isRow (row))
        return;
    const int slot = clampSlot (rows[(size_t) row].slot);
    auto& device = processor.getDeviceInterface();
    // The lambda runs before loadIntoActiveTrack returns, so its reference captures stay valid.
    loadIntoActiveTrack (device.getSettings(), rows[(size_t) row].used,
                         [&] (int track) { device.getSoundLibrary().getOwner()->loadSound (track, slot); });
}

void SoundExplorerTable::addTrackItems (juce::PopupMenu& menu, const std::function<bool (int)>& allowed)
{
    // The id is track + 1 because JUCE reports 0 for a dismissed menu: track 0 becomes 1, track 11
    // becomes 12. loadToPoolItem must stay outside 1 to 12, as applyLoadMenuChoice tests it before
    // it reads a choice as a track.
    for (int track = 0; track < 12; ++track)
        if (allowed (track))
            menu.addItem (track + 1, TRANS ("Load sound into ") + trackName (track), true, false);
}

juce::PopupMenu SoundExplorerTable::buildLoadMenu (const SoundLibraryEntry& entry) const
{
    juce::PopupMenu menu;
    if (addLoadItems)
        addLoadItems (menu, entry);
    menu.addItem (loadToPoolItem, "Load to Sound Pool", true, false);
    return menu;
}

void SoundExplorerTable::applyLoadMenuChoice (int slot, int choice)
{
    if (choice <= 0)
        return;
    auto& library = processor.getDeviceInterface().getSoundLibrary();
    if (choice == loadToPoolItem)
    {
        const auto pool = processor.getDeviceInterface().getSoundPool().getEntries();
        // Takes the first position that is unused, unnamed and not flagged; when there is none,
        // nothing is copied.
        for (std::size_t position = 0; position < pool.size(); ++position)
        {
            const auto& e = pool[position];
            if (! e.used && e.name.isEmpty() && ! e.flag)
            {
                library.getOwner()->copyLibrarySoundToPool (clampSlot (slot), static_cast<int> (position));
                return;
            }
        }
        return;
    }
    library.getOwner()->loadSound (choice - 1, clampSlot (slot));
}

void SoundExplorerTable::showLoadMenu()
{
    // With several rows selected, the menu acts on the first.
    const int row = getSelectedRow (0);
    if (! isRow (row))
        return;
    // Read now, since rows may be rebuilt or the table deleted while the menu is open; the
    // callback gets the slot by value and a SafePointer.
    const int slot = clampSlot (rows[(size_t) row].slot);
    const auto entry = processor.getDeviceInterface().getSoundLibrary().getEntry (
        juce::jmin (slot, SoundListing::librarySize - 1));
    juce::Component::SafePointer<SoundExplorerTable> safe (this);
    // Message thread: the menu's choice.
    buildLoadMenu (entry).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                                         [safe, slot] (int choice) {
                                             if (safe != nullptr)
                                                 safe->applyLoadMenuChoice (slot, choice);
                                         });
}

void SoundExplorerTable::deleteKeyPressed (int lastRowSelected)
{
    const auto selection = getSelectedRows();
    // Several selected rows are asked about together, protected ones included with their flag; a
    // single protected row is ignored without a question.
    if (selection.size() > 1)
    {
        confirmRemoveSelected (selection);
        return;
    }
    if (isRow (lastRowSelected) && ! rows[(size_t) lastRowSelected].writeProtected)
        confirmRemoveSound (rows[(size_t) lastRowSelected].slot);
}

void SoundExplorerTable::confirmRemoveSound (int slot)
{
    // False says not write-protected: deleteKeyPressed has already turned protected rows away, and
    // a new caller must do the same.
    LibraryRemovalQuestion::ask (processor, LibraryRemovalQuestion::oneSoundQuestion(), "RemovePatch",
                                 { { slot, false } });
}

void SoundExplorerTable::confirmRemoveSelected (const juce::SparseSet<int>& selection)
{
    // Collects slots because row numbers mean nothing outside this table.
    std::vector<LibraryRemovalQuestion::Slot> slots;
    for (int i = 0; i < selection.size(); ++i)
    {
        const int row = selection[i];
        if (isRow (row))
            slots.push_back ({ rows[(size_t) row].slot, rows[(size_t) row].writeProtected });
    }
    LibraryRemovalQuestion::ask (processor, LibraryRemovalQuestion::selectedSoundsQuestion (selection.size()),
                                 "RemoveSounds", std::move (slots));
}

juce::var SoundExplorerTable::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    std::vector<juce::var> items;
    for (int i = 0; i < selectedRows.size(); ++i)
    {
        const int row = selectedRows[i];
        if (! isRow (row))
            continue;
        const auto& r = rows[(size_t) row];
        SoundLibraryEntry entry;
        entry.slot = r.slot;
        entry.name = r.name;
        entry.used = r.used;
        entry.machineType = r.machineType;
        items.push_back (SoundDragItem::libraryItem (row, entry));
    }
    return SoundDragItem::itemList (items);
}

bool SoundExplorerTable::isInterestedInDragSource (const SourceDetails& details)
{
    // Refuses rows of the library itself and accepts the rest; a malformed description reads as
    // nothing on the drop.
    return ! SoundDragItem::isItemListFrom (details.description, SoundDragItem::librarySource);
}

int SoundExplorerTable::rowForDropPosition (juce::Point<int> position) const
{
    return tableDropRow (*this, position, static_cast<int> (rows.size()));
}

void SoundExplorerTable::itemDragMove (const SourceDetails& details)
{
    // Kept for itemDropped, which uses this row and not the drop's own position.
    dropRow = rowForDropPosition (details.localPosition);
    repaint();
}

void SoundExplorerTable::itemDragExit (const SourceDetails&)
{
    dropRow = -1;
    repaint();
}

void SoundExplorerTable::itemDropped (const SourceDetails& details)
{
    if (SoundDragItem::isItemList (details.description))
        dropPoolItems (details.description);
    else
        dropTrack (details.description);
    // Reset only now, because both drop methods above read dropRow.
    dropRow = -1;
    updateContent();
    repaint();
}

void SoundExplorerTable::dropPoolItems (const juce::var& description)
{
    auto& library = processor.getDeviceInterface().getSoundLibrary();
    // Items fill consecutive rows, and row advances only after a store. With three items dropped
    // on row 5 and row 7 occupied, the first two go to 5 and 6, and the third finds 7 occupied and
    // is left out. An item without a usable pool number uses up no row.
    int row = dropRow;
    for (const auto& item : SoundDragItem::items (description))
    {
        if (! isRow (row) || rows[(size_t) row].used)
            continue;   // not stored: the next item meets the same row
        if (! item.number || *item.number < 0 || *item.number >= SoundListing::poolSize)
            continue;
        auto& target = rows[(size_t) row];
        // Shows the name at once; the next updateRows replaces it with the library's data.
        target.name = item.name;
        // Copied before the calls below, because a library change rebuilds rows and would leave
        // target dangling.
        const int slot = clampSlot (target.slot);
        library.getOwner()->copyPoolSoundToLibrary (*item.number, slot);
        library.getOwner()->updateSoundLibrary (slot / SoundListing::libraryBankSize);
        ++row;
    }
}

void SoundExplorerTable::dropTrack (const juce::var& description)
{
    const auto track = SoundDragItem::track (description);
    // An occupied row is not overwritten, and a description that names no track does nothing.
    if (! track || ! isRow (dropRow) || rows[(size_t) dropRow].used)
        return;
    processor.getDeviceInterface().getSoundLibrary().saveSound (*track, clampSlot (rows[(size_t) dropRow].slot));
}

void SoundExplorerTable::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &processor.getDeviceInterface().getSoundLibrary())
    {
        updateRows();
        repaint();
        return;
    }
    // Any source but the library clears the selection; SoundBrowser registers this table with the
    // pool table.
    deselectAllRows();
}

/*
 * Shows the pool listing as a fixed set of rows and turns clicks, keys, menu choices and drops
 * into calls on the pool's or the library's owner. Data flows back through changeListenerCallback,
 * which copies the listing into the rows that painting, tooltips, trash buttons and drags work
 * from. A drop takes two steps: itemDragMove records the target row in dropRow and itemDropped
 * stores the description, then handleAsyncUpdate carries it out later. So dropRow has to survive
 * from the last move until that handler has finished.
 */
#include "ui/editor/browser/SoundSlotsTable.h"

#include "processor/VantuAudioProcessor.h"
#include "ui/editor/browser/ActiveEditTrack.h"
#include "ui/editor/browser/BrowserTableLook.h"
#include "ui/editor/browser/SoundDragItem.h"
#include "ui/editor/browser/TableDropRow.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"
#include "ui/widgets/FontButton.h"
#include "ui/widgets/selectors/TagButtons.h"

SoundSlotsTable::SoundSlotsTable (VantuAudioProcessor& processorToUse)
    : juce::TableListBox ({}, nullptr), processor (processorToUse), rows (numRows)
{
    // The base class gets a null model and the real one is set here, because the rows it reports
    // do not exist yet while the base is being constructed.
    setModel (this);
    BrowserTable::setUpColumns (*this,
                                { { slotColumn, "Slot", 46 },
                                  { nameColumn, "Name", 190 },
                                  { tagsColumn, "Tags", 186 },
                                  { trashColumn, "", 40 } },
                                rowHeight);
    setMultipleSelectionEnabled (true);

    // Row index and pool position are the same number throughout; setting it here makes the rows
    // valid before a listing has been read.
    for (int i = 0; i < numRows; ++i)
        rows[(size_t) i].position = i;

    auto& device = processor.getDeviceInterface();
    device.getSoundPool().addChangeListener (this);
    device.getSettings().addChangeListener (this);
    // Every listener of the pool, this table included, reads the listing that is already there.
    device.getSoundPool().sendChangeMessage ({});
}

SoundSlotsTable::~SoundSlotsTable()
{
    // Discards a drop still waiting for handleAsyncUpdate, so that it cannot run on a table being
    // torn down.
    cancelPendingUpdate();
    auto& device = processor.getDeviceInterface();
    device.getSettings().removeChangeListener (this);
    device.getSoundPool().removeChangeListener (this);
}

void SoundSlotsTable::changeListenerCallback (SafeChangeBroadcaster*)
{
    const auto entries = processor.getDeviceInterface().getSoundPool().getEntries();
    // The shorter of the two lists sets the limit: surplus entries are ignored, and rows beyond a
    // short listing keep their previous contents.
    for (std::size_t i = 0; i < entries.size() && i < rows.size(); ++i)
    {
        auto& row = rows[i];
        const auto& e = entries[i];
        row.position = static_cast<std::int64_t> (i);
        row.name = e.name;
        row.used = e.used;
        row.tags = static_cast<std::uint32_t> (e.tags);
        row.machineType = e.machineType;
    }
    // Besides the row count, this makes the list call refreshComponentForCell again, which adds or
    // removes trash buttons as positions fill or empty.
    updateContent();
    repaint();
}

int SoundSlotsTable::getNumRows()
{
    return static_cast<int> (rows.size());
}

void SoundSlotsTable::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    BrowserTable::paintRowBackground (g, *this, row, selected, row == dropRow);
}

juce::String SoundSlotsTable::getCellText (int row, int columnId) const
{
    if (! isRow (row))
        return {};
    const auto& r = rows[(size_t) row];
    switch (columnId)
    {
        case slotColumn: return juce::String (r.position + 1);
        case nameColumn: return r.name;
        case tagsColumn: return tagNamesFromMask (r.tags).joinIntoString (", ");
        default: return {};
    }
}

void SoundSlotsTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    if (! isRow (row))
        return;
    // The font is created at the first painted cell and reused for all later ones.
    if (! fontMade)
    {
        font = CorvanelFonts::atPoints (CorvanelFonts::text75, 10.0f);
        fontMade = true;
    }
    g.setFont (font);
    g.setColour (findColour (BrowserTable::textColourId (selected || row == dropRow)));
    // Position numbers are right-aligned with a gap of 8 units, so a cell 46 wide draws its number
    // within 38.
    if (columnId == slotColumn)
        g.drawText (getCellText (row, columnId), 0, 0, juce::jmax (width - 8, 0), height,
                    juce::Justification::centredRight, true);
    else
        g.drawText (getCellText (row, columnId), 0, 0, width, height, juce::Justification::centredLeft, true);
}

juce::String SoundSlotsTable::getCellTooltip (int, int)
{
    return TRANS (
        "Drop a sound from the +Trunx into a Sound Pool slot. The Sound Pool contains the sounds that you can "
        "sound lock with the step sequencer.");
}

// Ownership follows the JUCE model contract: the existing component is passed in to be reused or
// deleted here, and the returned one belongs to the list. A button appears only in the trash
// column of a used row whose name is not empty.
juce::Component* SoundSlotsTable::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    if (columnId != trashColumn || ! isRow (row) || ! rows[(size_t) row].used || rows[(size_t) row].name.isEmpty())
    {
        delete existing;
        return nullptr;
    }
    auto* button = dynamic_cast<TrashbinButton*> (existing);
    if (button == nullptr)
    {
        delete existing;
        button = new TrashbinButton ("s", [] (int size) { return getFontCorvanel (static_cast<float> (size)); });
        button->setOpaque (false);
        button->setWantsKeyboardFocus (false);
        button->setColour (CorvanelColourIds::fontButtonBackgroundOff, juce::Colours::transparentBlack);
        button->setColour (CorvanelColourIds::fontButtonBackgroundOn, juce::Colours::transparentBlack);
        button->margin = 0;
        button->bottomInset = 1;
        button->setVisible (true);
        button->setTooltip (TRANS ("Click to delete sound from your Sound Pool."));
        button->addListener (this);
    }
    // Set on each refresh, not just at creation, because a reused button may now serve a different
    // row. buttonClicked reads the position back from this ID.
    button->setComponentID (juce::String (rows[(size_t) row].position));
    return button;
}

void SoundSlotsTable::buttonClicked (juce::Button* button)
{
    // An ID that does not parse as a number, or lies outside the rows, ends the click without a
    // command.
    const auto position = SoundDragItem::numberOf (button->getComponentID());
    if (! position || ! isRow (*position))
        return;
    auto* owner = processor.getDeviceInterface().getSoundPool().getOwner();
    owner->removeSound (*position);
    owner->updateSoundPool();
}

void SoundSlotsTable::cellDoubleClicked (int row, int, const juce::MouseEvent& event)
{
    if (BrowserTable::doubleClickLoads (event))
        loadSlotIntoActiveTrack (row);
}

void SoundSlotsTable::returnKeyPressed (int lastRowSelected)
{
    loadSlotIntoActiveTrack (lastRowSelected);
}

void SoundSlotsTable::loadSlotIntoActiveTrack (int row)
{
    if (! isRow (row))
        return;
    const int position = static_cast<int> (rows[(size_t) row].position);
    auto& device = processor.getDeviceInterface();
    // The helper receives the row's used flag and the settings, and supplies the track number to
    // the callback that issues the load.
    loadIntoActiveTrack (device.getSettings(), rows[(size_t) row].used,
                         [&] (int track) { device.getSoundPool().getOwner()->loadSound (track, position); });
}

juce::PopupMenu SoundSlotsTable::buildLoadMenu()
{
    juce::PopupMenu menu;
    for (int n = 1; n <= 12; ++n)
        menu.addItem (n, TRANS ("Load sound into track ") + juce::String (n), true, false);
    return menu;
}

void SoundSlotsTable::applyLoadMenuChoice (int choice)
{
    // The selection is read when the choice arrives, not when the menu opened. With nothing
    // selected the row is -1 and the choice is dropped, as is 0, the result of a dismissed menu.
    const int row = getSelectedRow (0);
    if (choice <= 0 || choice > 12 || ! isRow (row))
        return;
    // Menu ids count from 1 and tracks from 0, so choice 5 loads into track 4.
    processor.getDeviceInterface().getSoundPool().getOwner()->loadSound (
        choice - 1, static_cast<int> (rows[(size_t) row].position));
}

void SoundSlotsTable::showLoadMenu()
{
    // The menu outlives this call, and the table may be deleted while it is open; the safe pointer
    // then turns null and the choice is ignored.
    juce::Component::SafePointer<SoundSlotsTable> safe (this);
    // Message thread: the menu's choice.
    buildLoadMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                                   [safe] (int choice) {
                                       if (safe != nullptr)
                                           safe->applyLoadMenuChoice (choice);
                                   });
}

juce::var SoundSlotsTable::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    std::vector<juce::var> items;
    for (int i = 0; i < selectedRows.size(); ++i)
    {
        const int row = selectedRows[i];
        if (! isRow (row))
            continue;
        const auto& r = rows[(size_t) row];
        // Empty positions are dragged too, with their used flag telling the receiver so. Tags are
        // not copied into the entry.
        SoundPoolEntry entry;
        entry.name = r.name;
        entry.used = r.used;
        entry.machineType = r.machineType;
        items.push_back (SoundDragItem::poolItem (static_cast<int> (r.position), entry));
    }
    return SoundDragItem::itemList (items);
}

bool SoundSlotsTable::isInterestedInDragSource (const SourceDetails& details)
{
    // Only the pool's own items are refused here; handleAsyncUpdate sorts out what else was
    // dropped.
    return ! SoundDragItem::isItemListFrom (details.description, SoundDragItem::poolSource);
}

int SoundSlotsTable::rowForDropPosition (juce::Point<int> position) const
{
    return tableDropRow (*this, position, numRows);
}

void SoundSlotsTable::itemDragMove (const SourceDetails& details)
{
    dropRow = rowForDropPosition (details.localPosition);
    repaint();
}

void SoundSlotsTable::itemDragExit (const SourceDetails&)
{
    dropRow = -1;
    repaint();
}

void SoundSlotsTable::itemDropped (const SourceDetails& details)
{
    pendingDrop = details.description;
    triggerAsyncUpdate();
}

void SoundSlotsTable::handleAsyncUpdate()
{
    // Taking the description out leaves pendingDrop empty, so no later update can repeat this
    // drop.
    const auto description = std::exchange (pendingDrop, {});
    if (description.isArray())
    {
        if (SoundDragItem::isItemList (description))
            dropLibraryItems (description);
        else
            dropTrack (description);
    }
    // Cleared only now because both drop functions read it as their target row.
    dropRow = -1;
    updateContent();
    repaint();
}

void SoundSlotsTable::dropLibraryItems (const juce::var& description)
{
    if (! isRow (dropRow))
        return;   // no row under the pointer: nothing is written
    auto& library = processor.getDeviceInterface().getSoundLibrary();
    const auto items = SoundDragItem::items (description);
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        // Items go to consecutive rows from the drop row, each keeping its offset even if an
        // earlier one is skipped. Three items dropped on row 5 with row 6 in use fill 5 and 7, and
        // the second is left out. Dropped on row 126, the third would need 128 and the loop ends.
        const int position = dropRow + static_cast<int> (k);
        if (position >= numRows)
            break;
        const auto& item = items[k];
        auto& row = rows[(size_t) position];
        if (row.used || item.size < 3 || ! item.number)
            continue;   // not placed anywhere
        const int slot = juce::jlimit (0, SoundListing::maxListedSlot, *item.number);
        library.getOwner()->copyLibrarySoundToPool (slot, position);
        // A slot beyond the listing has no name to show.
        row.name = SoundLibrary::isValidSlot (slot) ? library.getEntry (slot).name : juce::String();
    }
}

void SoundSlotsTable::dropTrack (const juce::var& description)
{
    const auto track = SoundDragItem::track (description);
    // A used position is never overwritten by a track drop; the description must also yield a
    // track and the pointer must have been over a row.
    if (! track || ! isRow (dropRow) || rows[(size_t) dropRow].used)
        return;
    auto* owner = processor.getDeviceInterface().getSoundPool().getOwner();
    owner->saveSound (*track, dropRow);
    owner->updateSoundPool();
}

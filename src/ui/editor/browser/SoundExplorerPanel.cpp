/*
 * Runs the library area: bank, tag and voice selectors above the sound table, with a bar for
 * hiding them and clearing filters. Selector changes come to changeListenerCallback, which copies
 * the value into the table and calls its updateRows; the table in turn calls the two static hooks
 * set in the constructor, which ask machineAllowedOnTrack what suits a track. The hide button's
 * toggle state is the record of whether the filters are hidden, so a click lays the panel out
 * again and paint reads the same state.
 */
#include "ui/editor/browser/SoundExplorerPanel.h"

#include "model/tables/MachineTables.h"
#include "ui/editor/browser/BrowserRule.h"
#include "ui/lookandfeel/ColourIds.h"
#include "ui/lookandfeel/CorvanelFonts.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int libraryHue = 9;
constexpr int hideButtonWidth = 116;
const juce::Colour lineColour (0xff24604e);
}   // namespace

SoundExplorerPanel::HideFilterButton::HideFilterButton() : juce::Button ("Hide Filters")
{
    setButtonText ("HIDE FILTERS");
    setClickingTogglesState (true);
}

void SoundExplorerPanel::HideFilterButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool hidden = getToggleState();
    const juce::String text = hidden ? "SHOW FILTERS" : "HIDE FILTERS";
    const auto font = CorvanelFonts::atPoints (CorvanelFonts::text75, 11.0f);
    const int room = juce::jmax (getWidth() - 8, 0);
    // Capped so that long text is shortened instead of running past the button; the arrow gets
    // what is left, up to 16. At width 116 the room is 108: text 80 wide leaves 28, and the arrow
    // takes 16 of it from x 84.
    const int textWidth = juce::jmin ((int) std::ceil (font.getStringWidthFloat (text)), room);

    g.setColour (juce::Colour (0xfff0f0f0));
    g.setFont (font);
    g.drawText (text, 4, 0, textWidth, juce::jmax (getHeight(), 0), juce::Justification::centredLeft, true);
    g.setFont (getFontAwesome (12.0f));
    g.drawText (juce::String::charToString ((juce::juce_wchar) (hidden ? 0xF106 : 0xF107)), textWidth + 4, 0,
                juce::jmin (room - textWidth, 16), getHeight(), juce::Justification::centred, false);
}

SoundExplorerPanel::SoundExplorerPanel (VantuAudioProcessor& processor) : table (processor)
{
    addAndMakeVisible (tagButtons);
    addAndMakeVisible (bankButtons);
    addAndMakeVisible (table);
    addAndMakeVisible (voiceButtons);

    // Bank A is listed once this message is delivered.
    bankButtons.setSelectedBank (0);
    bankButtons.sendChangeMessage ({});

    tagButtons.setHue (libraryHue);
    bankButtons.setHue (libraryHue);
    voiceButtons.setHue (libraryHue);
    voiceButtons.addChangeListener (this);
    bankButtons.addChangeListener (this);
    tagButtons.addChangeListener (this);
    tagButtons.wideLayout = true;

    for (auto* c :
         std::initializer_list<juce::Component*> { &hideButton, &clearButton, &activeFiltersLabel, &activeTagsLabel })
        addAndMakeVisible (c);
    hideButton.addListener (this);
    clearButton.addListener (this);
    activeFiltersLabel.setColour (CorvanelColourIds::smallLabelText, juce::Colour (0xff646464));

    auto& scrollBar = table.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    scrollBar.setColour (juce::ScrollBar::thumbColourId, lineColour);
    scrollBar.setColour (juce::ScrollBar::trackColourId, lineColour);

    // These replace the allow-everything hooks of the table's own constructor, which has already
    // filled the rows once; filterEntries applies from the next updateRows.
    table.addLoadItems = &SoundExplorerPanel::addLoadIntoTrackItems;
    table.filterEntries = &SoundExplorerPanel::filterEntriesForTrack;
}

SoundExplorerPanel::~SoundExplorerPanel()
{
    voiceButtons.removeChangeListener (this);
    bankButtons.removeChangeListener (this);
    tagButtons.removeChangeListener (this);
}

void SoundExplorerPanel::addLoadIntoTrackItems (juce::PopupMenu& menu, const SoundLibraryEntry& entry)
{
    // Capturing entry by reference works because addTrackItems calls the test before it returns.
    SoundExplorerTable::addTrackItems (
        menu, [&entry] (int track) { return machineAllowedOnTrack (entry.machineType, track); });
}

void SoundExplorerPanel::filterEntriesForTrack (int track, std::vector<SoundLibraryEntry>& entries)
{
    // A negative track stands for no restriction, so the list stays whole.
    if (track < 0)
        return;
    entries.erase (std::remove_if (
                       entries.begin(), entries.end(),
                       [track] (const SoundLibraryEntry& e) { return ! machineAllowedOnTrack (e.machineType, track); }),
                   entries.end());
}

void SoundExplorerPanel::changeListenerCallback (SafeChangeBroadcaster* source)
{
    if (source == &bankButtons)
    {
        // -1 means no bank, and updateRows then lists nothing; 0 to 7 pick a bank.
        table.bankFilter = juce::jlimit (-1, 7, bankButtons.getSelectedBank());
        table.updateRows();
        table.repaint();
    }
    else if (source == &tagButtons)
    {
        table.tagMask = tagButtons.tagMask;
        table.updateRows();
        table.repaint();
        activeTagsLabel.setText (tagNamesFromMask (tagButtons.tagMask).joinIntoString (", "),
                                 juce::dontSendNotification);
    }
    else if (source == &voiceButtons)
    {
        table.trackFilter = voiceButtons.selectedVoice;
        table.updateRows();
    }
}

void SoundExplorerPanel::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
    {
        // The bank stays as it is. Tags are cleared directly in the table, while the voice filter
        // is cleared by the message below, which changeListenerCallback handles.
        tagButtons.setSelectedTags (0);
        table.tagMask = 0;
        table.updateRows();
        table.repaint();
        voiceButtons.clearSelection();
        voiceButtons.sendChangeMessage ({});
        activeTagsLabel.setText ({}, juce::dontSendNotification);
    }
    // JUCE flips the toggle state before it calls listeners, so this layout already sees the new
    // filtersHidden().
    resized();
    repaint();
}

// Sizes are taken from the remaining space and floored at zero, so a short panel loses its lower
// parts first. At height 508 the bar takes 28 and the filter rows 148; after a gap of 8 the table
// starts at 184 and is 324 high. Hidden filters move it up to 36 with a height of 472.
void SoundExplorerPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = juce::jmin (h, 28);
    int rest = h - top;
    const int innerWidth = juce::jmax (w - 4, 0);
    const int barHeight = juce::jmax (top - 4, 0);

    // Wide enough for "SHOW FILTERS" and its arrow in the program's bold face.
    const int hideWidth = juce::jmin (innerWidth, hideButtonWidth);
    hideButton.setBounds (2, 2, hideWidth, barHeight);
    const int right = innerWidth - hideWidth;
    const int clearWidth = juce::jmin (right, 100);
    clearButton.setBounds (hideWidth + 2 + right - clearWidth, 2, juce::jmax (clearWidth - 4, 0), barHeight);

    if (filtersHidden())
    {
        // The labels share the space between the buttons. At width 578 it is 358: 120 stay empty,
        // 80 hold the caption and the tag names get 158, ending where the clear button starts at
        // 476.
        const int between = right - clearWidth;
        const int a = juce::jmin (between, 120);
        const int b = juce::jmin (between - a, 80);
        activeFiltersLabel.setBounds (hideWidth + 2 + a, 2, b, barHeight);
        activeTagsLabel.setBounds (hideWidth + 2 + a + b, 2, juce::jmax (between - a - b, 0), barHeight);
        // Empty bounds take the selectors off the screen without touching their choices.
        bankButtons.setBounds ({});
        tagButtons.setBounds ({});
        voiceButtons.setBounds ({});
        const int gap = juce::jmin (rest, 8);
        table.setBounds (0, top + gap, w, juce::jmax (rest - gap, 0));
        return;
    }

    activeFiltersLabel.setBounds ({});
    activeTagsLabel.setBounds ({});
    int y = top;
    const auto placeRow = [&] (juce::Component& c, int height) {
        // The row height is capped by what is left: with rest at 32 the bank row takes 28, the tag
        // row 4 and the voice row 0.
        const int row = juce::jmax (juce::jmin (rest, height), 0);
        c.setBounds (2, y + 2, innerWidth, juce::jmax (row - 4, 0));
        y += row;
        rest -= row;
    };
    placeRow (bankButtons, 28);
    placeRow (tagButtons, 92);
    placeRow (voiceButtons, 28);
    const int gap = juce::jmax (juce::jmin (rest, 8), 0);
    y += gap;
    rest -= gap;
    table.setBounds (0, y, w, juce::jmax (rest, 0));
}

void SoundExplorerPanel::paint (juce::Graphics& g)
{
    if (filtersHidden())
        return;
    g.setColour (lineColour);
    drawBrowserRule (g, getWidth(), bankButtons.getY() - 2 - 1);
    drawBrowserRule (g, getWidth(), bankButtons.getBottom() + 2);
    drawBrowserRule (g, getWidth(), voiceButtons.getY() - 2);
    drawBrowserRule (g, getWidth(), voiceButtons.getBottom() + 2);
}

void SoundExplorerPanel::paintOverChildren (juce::Graphics& g)
{
    g.setColour (lineColour);
    // The table is painted after paint(), so a line inside it has to be drawn here.
    drawBrowserRule (g, getWidth(), table.getY() + 24);
}

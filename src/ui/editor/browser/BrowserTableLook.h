#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>

// What the sound browser's tables (library and pool) share: fixed-width
// columns, row and text colours, the double-click rule and the right-button
// presses on their rows. Message thread only.
namespace BrowserTable
{
struct Column
{
    int id;
    const char* title;
    int width;
};

// Adds the columns, each visible and fixed at its width, and sets the row height.
void setUpColumns (juce::TableListBox& table, std::initializer_list<Column> columns, int rowHeight);

// A row's background colour id: the selected colour for a selected row, for the
// drop row the selected colour or, over a slot that refuses the drop, the
// refused colour; otherwise even and odd rows alternate.
int rowColourId (int row, bool selected, bool isDropRow, bool dropRefused = false);

// The cell text colour id of a row that is selected or under a dragged item, or of any other row.
int textColourId (bool highlighted);

// Fills the row with its background colour (rowColourId) from the table's colours.
void paintRowBackground (juce::Graphics& g, const juce::Component& table, int row, bool selected, bool isDropRow,
                         bool dropRefused = false);

// Whether a double-click loads its row: two quick right clicks open the menu
// twice and load nothing.
inline bool doubleClickLoads (const juce::MouseEvent& event)
{
    return ! event.mods.isRightButtonDown();
}

// Right-button presses on a table's rows: listens to the list's viewport and
// everything in it for as long as it lives.
class RowMenuMouse : public juce::MouseListener
{
public:
    RowMenuMouse (juce::TableListBox& table, std::function<void()> onRightPress);
    ~RowMenuMouse() override;

    // Message thread.
    void mouseDown (const juce::MouseEvent& event) override;

private:
    juce::TableListBox& table;
    std::function<void()> onRightPress;
};
}   // namespace BrowserTable

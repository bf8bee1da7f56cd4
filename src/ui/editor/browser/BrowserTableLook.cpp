/*
 * Gives the sound browser's tables one look and one way to catch right clicks. A table sets up its
 * columns during construction and calls paintRowBackground when it paints a row, which asks
 * rowColourId for the colour. RowMenuMouse works beside these: it registers itself on the table's
 * viewport and must be destroyed before the table.
 */
#include "ui/editor/browser/BrowserTableLook.h"

#include "ui/lookandfeel/ColourIds.h"

namespace BrowserTable
{
void setUpColumns (juce::TableListBox& table, std::initializer_list<Column> columns, int rowHeight)
{
    // Minimum and maximum equal the width, so the user cannot resize a column.
    for (const auto& c : columns)
        table.getHeader().addColumn (c.title, c.id, c.width, c.width, c.width, juce::TableHeaderComponent::visible);
    table.setRowHeight (rowHeight);
}

int rowColourId (int row, bool selected, bool isDropRow, bool dropRefused)
{
    // Selection wins: a selected drop row keeps the selected colour even when it refuses the drop.
    if (selected)
        return CorvanelColourIds::libraryRowSelected;
    if (isDropRow)
        return dropRefused ? CorvanelColourIds::libraryRowDropRefused : CorvanelColourIds::libraryRowSelected;
    return row % 2 == 0 ? CorvanelColourIds::libraryRowEven : CorvanelColourIds::libraryRowOdd;
}

int textColourId (bool highlighted)
{
    return highlighted ? CorvanelColourIds::libraryTextSelected : CorvanelColourIds::libraryText;
}

void paintRowBackground (juce::Graphics& g, const juce::Component& table, int row, bool selected, bool isDropRow,
                         bool dropRefused)
{
    g.fillAll (table.findColour (rowColourId (row, selected, isDropRow, dropRefused)));
}

RowMenuMouse::RowMenuMouse (juce::TableListBox& tableToWatch, std::function<void()> onRightPressToUse)
    : table (tableToWatch), onRightPress (std::move (onRightPressToUse))
{
    // True also delivers events from nested children, where the rows live.
    table.getViewport()->addMouseListener (this, true);
}

RowMenuMouse::~RowMenuMouse()
{
    table.getViewport()->removeMouseListener (this);
}

void RowMenuMouse::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && onRightPress)
        onRightPress();
}
}   // namespace BrowserTable

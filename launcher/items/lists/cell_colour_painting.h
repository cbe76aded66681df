#pragma once
// Paints the cell colours of the category list: the open category's row shows the colours
// of the settings. The list paints them itself, through an item delegate that looks up
// each cell's row and column in the one CellColourTable.

#include "launcher/items/lists/cell_colours.h"
#include "launcher/ui/colour_ref.h"

#include <QColor>

#include <cstdint>

class QTreeWidget;

// The launcher's one table of cell colours.
const CellColourTable& CellColours();

// Gives a cell of list the text colour and, when useBack is set, the back colour; without
// it the cell gets the list's own back colour. A cell set to the list's own colours loses
// its entry. The first call makes list paint the table's colours; the list repaints.
void SetCellColour(QTreeWidget* list, int row, int column, std::int32_t text, std::int32_t back,
                   bool useBack);

// Forgets every cell colour and gives the coloured list its own painting back. Nothing
// when no list paints the colours.
void ClearCellColours();

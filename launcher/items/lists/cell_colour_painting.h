#pragma once
// Paints the cell colours of a list: the category list marks the open category's row with
// the colours of the settings. The list paints them itself, through an item delegate of its
// own that keeps the list's CellColourTable and looks up each cell's row and column in it.

#include "launcher/items/lists/cell_colours.h"
#include "launcher/ui/colour_ref.h"

#include <QColor>

#include <cstdint>

class QTreeWidget;

// The cell colours that list paints, or null while it paints its own colours.
const CellColourTable* CellColoursOf(const QTreeWidget* list);

// Gives a cell of list the text colour and, when useBack is set, the back colour; without
// it the cell gets the list's own back colour. A cell set to the list's own colours loses
// its entry. The first call makes list paint its table's colours; the list repaints.
void SetCellColour(QTreeWidget* list, int row, int column, std::int32_t text, std::int32_t back,
                   bool useBack);

// Forgets every cell colour of list and gives it its own painting back. Nothing when list
// paints no cell colours.
void ClearCellColours(QTreeWidget* list);

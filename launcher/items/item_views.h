#pragma once
// The category list and the item views of the main window: one item view per category
// slot, a copy of the item-list template, of which only the open category's is shown; the
// info box stands in its place while no category is open. The open category's row of the
// category list is marked with the colours of the settings.

#include <cstdint>
#include <string>
#include <vector>

class CategoryPanel;
class QColor;
class QFont;
class QSize;
class QTreeWidget;

// The item view of a category slot, or null when the slot has none.
QTreeWidget* ItemViewOf(CategoryPanel& panel, std::int32_t slot);

// The category slot that a 1-based row of the category list shows, 0 when there is no such
// row. The store's row order is the one truth; the list shows it.
std::int32_t CategorySlotOfRow(CategoryPanel& panel, std::int32_t row);

// Makes the hidden item view of a category slot in the info box's place and size, with an
// empty image list and its row swapper bound.
void CreateItemView(CategoryPanel& panel, std::int32_t slot);

// Opens the category of a 1-based row: hides the info box, marks the row, shows the slot's
// item view and gives it the keyboard focus.
void ShowCategory(CategoryPanel& panel, std::int32_t row);

// Closes the open category, if any: the info box comes back, empty, and the row's mark goes.
void HideOpenCategory(CategoryPanel& panel);

// Appends a row for a category slot to the category list: its name.
void AppendCategoryRow(CategoryPanel& panel, std::int32_t slot);

// The width of the category column for these names: 8 pixels per code page 936 byte of the
// longest name when it is longer than 6 bytes, otherwise 100.
int CategoryColumnWidth(const std::vector<std::string>& names);
// Sets the category column to the width for the names of every category slot.
void FitCategoryColumn(CategoryPanel& panel);

// Gives the item view of every category row the size of the info box.
void ResizeItemViews(CategoryPanel& panel, const QSize& size);

// Gives every category slot's item view, in slot order, the font and the text colour.
void SetItemViewsFont(CategoryPanel& panel, const QFont& font, const QColor& textColour);

// Appends a row for an item slot to the category slot's item view: its name and icon.
void AppendItemRow(CategoryPanel& panel, std::int32_t slot, std::int32_t itemSlot);

// Shows the item of a 1-based row of the category slot's item view anew: name and icon.
void UpdateItemRow(CategoryPanel& panel, std::int32_t slot, std::int32_t row);

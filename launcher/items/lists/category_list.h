#pragma once
// The category list of the main window: one row per category of the store, in the store's
// row order, showing its name in one column as wide as the list. The store's row order is
// the one truth; the list shows it.

#include <cstdint>
#include <string>

class DeleteHistory;
class ItemViews;
class OpenCategory;
class QTreeWidget;
struct Store;

// Appends a row showing a category's name.
void AppendCategoryRow(QTreeWidget* list, const std::string& name);

// Makes the list's one column take the list's whole width, whatever the names: no
// horizontal scroll bar, and the open category's mark covers its row. A name too long for
// the column ends in "…" and shows whole in its tooltip.
void FitNamesToList(QTreeWidget* list);

// Makes a category in the store, reusing a freed slot with its item view, and appends its
// row; the open category is closed and the new one not opened.
void CreateCategory(const std::string& name, Store& store, ItemViews& views, OpenCategory& open,
                    QTreeWidget* list);

// Renames the category of a row, in the store and in the list.
void RenameCategory(std::int32_t row, const std::string& name, Store& store, QTreeWidget* list);

// Deletes the category of a row, kept in history for an undo: the open category is closed,
// the row goes, the slot is freed and its item view emptied (kept for the slot's next
// category).
void RemoveCategory(std::int32_t row, DeleteHistory& history, Store& store, const ItemViews& views,
                    OpenCategory& open, QTreeWidget* list);

// Shows the category of a row that the store has got back from an undo: its row in the list
// and its items in its item view (the slot's, emptied, or a new one). The open category is
// closed first, since the rows below it move.
void ShowRestoredCategory(std::int32_t row, const Store& store, ItemViews& views,
                          OpenCategory& open, QTreeWidget* list);

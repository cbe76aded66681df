#pragma once
// The category list of the main window: one row per category of the store, in the store's
// row order, showing its name; the column is as wide as the longest name needs. The store's
// row order is the one truth; the list shows it.

#include <cstdint>
#include <string>
#include <vector>

class ItemViews;
class OpenCategory;
class QTreeWidget;
struct Store;

// Appends a row showing a category's name.
void AppendCategoryRow(QTreeWidget* list, const std::string& name);

// The width of the category column for these names: 8 pixels per code page 936 byte of the
// longest name when it is longer than 6 bytes, otherwise 100.
int CategoryColumnWidth(const std::vector<std::string>& names);
// Sets the category column to the width for these names (those of every category slot).
void FitCategoryColumn(QTreeWidget* list, const std::vector<std::string>& names);

// Makes a category in the store, reusing a freed slot with its item view, and appends its
// row; the open category is closed and the new one not opened.
void CreateCategory(const std::string& name, Store& store, ItemViews& views, OpenCategory& open,
                    QTreeWidget* list);

// Renames the category of a row, in the store and in the list.
void RenameCategory(std::int32_t row, const std::string& name, Store& store, QTreeWidget* list);

// Deletes the category of a row: the open category is closed, the row goes, the
// slot is freed and its item view emptied (kept for the slot's next category).
void RemoveCategory(std::int32_t row, Store& store, const ItemViews& views, OpenCategory& open,
                    QTreeWidget* list);

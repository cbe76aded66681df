#pragma once
// Starting the open category's selected item, opening its folder and deleting it.

#include <cstdint>

class DeleteHistory;
class OpenCategory;
class UsageCounts;
struct AppState;
struct Store;

// The open category's slot, the selected row of its item view and the item slot that row
// shows; 0 for a slot and -1 for a row that there is not.
struct ItemSelection {
    std::int32_t categorySlot = 0;
    std::int32_t row = -1;
    std::int32_t itemSlot = 0;
};

ItemSelection SelectedItem(const OpenCategory& open, const Store& store);
// The selection that a menu entry acts on: tells the user "未选择分类!" or "未选择项目!"
// when a part is missing.
ItemSelection SelectedItemOrMessage(const OpenCategory& open, const Store& store);

// Starts the selected item of the open category (double click or Enter on its row): its
// path with its parameters, in ItemFolder of its path, and counts the start in usage.
// Nothing while the item editor is open or when no item is selected; a start that fails is
// the shell's to report.
void LaunchSelectedItem(const OpenCategory& open, Store& store, const AppState& state,
                        UsageCounts& usage);

// "&3.浏览目录": opens the selected item's folder, or the item itself when it is a folder;
// for a bare program name, the folder in which PATH finds the program.
void OpenItemFolder(const OpenCategory& open, Store& store);

// "&4.删除项目": deletes the selected item at once, kept in history for an undo; its slot is
// free for the next item.
void DeleteSelectedItem(const OpenCategory& open, Store& store, DeleteHistory& history);

#pragma once
// Starting the open category's selected item, opening its folder and deleting it.

class CategoryPanel;

// Starts the selected item of the open category (double click or Enter on its row): its
// path with its parameters, in ItemFolder of its path. Nothing while the item editor is
// open or when no item is selected; a start that fails is the shell's to report.
void LaunchSelectedItem(CategoryPanel& panel);

// "&3.浏览目录": opens the selected item's folder, or the item itself when it is a folder.
void OpenItemFolder(CategoryPanel& panel);

// "&4.删除项目": deletes the selected item at once; its slot is free for the next item.
void DeleteSelectedItem(CategoryPanel& panel);

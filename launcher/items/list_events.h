#pragma once
// The mouse, keyboard and menu events of the category list and of the item views, and the
// roller menu's header event for the program group.

class CategoryPanel;
class QTreeWidget;

// Connects the category list's events (clicks and Enter open a category, the right button
// or the menu key opens the popup menu "分类菜单", a drag swaps two categories once the
// store is loaded) and the program group's header event.
void ConnectCategoryListEvents(CategoryPanel& panel);

// Connects an item view's events: the popup menu "项目菜单", dragging one item row onto
// another, and starting the item of a row (double click or Enter).
void ConnectItemViewEvents(CategoryPanel& panel, QTreeWidget* view);

// Binds the category list's row swapper; false when it is bound already.
bool BindCategoryListSwapper(CategoryPanel& panel);

// The category list was clicked (or Enter pressed in it): opens the selected row's
// category, or closes the open one when no row is selected.
void OnCategoryListClicked(CategoryPanel& panel);

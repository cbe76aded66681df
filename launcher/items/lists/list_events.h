#pragma once
// What the mouse and the keyboard do in the category list and the item views; the category
// panel connects these to the lists' events.

class OpenCategory;
class RollerMenu;
class QTreeWidget;
struct Store;

// The category list was clicked (or Enter pressed in it) while the category group is the
// roller menu's current one: opens the selected row's category, or closes the open one
// when no row is selected.
void OnCategoryListClicked(OpenCategory& open, const RollerMenu* menu, const QTreeWidget* list);

// A drag between two categories swaps them; it works only while a category is open, and
// closes it.
void OnCategoryRowsDragged(OpenCategory& open, Store& store, QTreeWidget* list, int pressRow,
                           int releaseRow);

// A drag between two items of the open category swaps them.
void OnItemRowsDragged(const OpenCategory& open, Store& store, int pressRow, int releaseRow);

// The roller menu's groups: the category list is the first, the program entries the second.
inline constexpr int kCategoryGroup = 0;
inline constexpr int kProgramGroup = 1;

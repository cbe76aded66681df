#pragma once
// The open category: its row of the category list is marked with the colours of the
// settings and its item view is shown in the item area; while no category is open the info
// box stands there. The row is AppState's OpenCategoryRow.

#include <cstdint>

class ItemViews;
class QTextEdit;
class QTreeWidget;
struct AppState;
struct Settings;
struct Store;

class OpenCategory {
public:
    OpenCategory(QTreeWidget* categoryList, QTextEdit* infoBox, const ItemViews& views,
                 const Store& store, const Settings& colours, AppState& state);

    // The row of the open category, -1 when none is open.
    std::int32_t Row() const;
    // The open category's slot, 0 when none is open.
    std::int32_t Slot() const;
    // The open category's item view, null when none is open.
    QTreeWidget* View() const;

    // Opens the category of a row: hides the info box, marks the row, shows the
    // slot's item view and gives it the keyboard focus.
    void Show(std::int32_t row);

    // Closes the open category, if any: the info box comes back, empty, and the row's mark
    // goes. Afterwards no category is open.
    void Hide();

private:
    QTreeWidget* categoryList_;
    QTextEdit* infoBox_;
    const ItemViews& views_;
    const Store& store_;
    const Settings& colours_;
    AppState& state_;
};

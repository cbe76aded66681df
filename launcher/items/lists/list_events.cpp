/*
 * Turns clicks and finished drags in the category list and in the open category's item view into
 * changes of the open category and of the store. Rows move on screen only when the store's swap
 * succeeds.
 */
#include "launcher/items/lists/list_events.h"

#include "launcher/core/store.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/items/lists/open_category.h"
#include "launcher/ui/roller_menu.h"

#include <QTreeWidget>

void OnCategoryListClicked(OpenCategory& open, const RollerMenu* menu, const QTreeWidget* list) {
    if (menu->currentGroup() != kCategoryGroup)
        return;
    const std::int32_t row = SelectedRow(list);
    if (row < 0) {
        open.Hide();
    } else if (row != open.Row()) {
        open.Hide();
        open.Show(row);
    }
}

void OnCategoryRowsDragged(OpenCategory& open, Store& store, QTreeWidget* list, int pressRow,
                           int releaseRow) {
    if (open.Row() < 0 || pressRow < 0 || releaseRow < 0 || pressRow == releaseRow)
        return;
    // Hide finds the view to hide through the slot of the open row, so it must run before the swap
    // changes which category that row holds.
    open.Hide();
    if (store.SwapCategoryRows(pressRow, releaseRow))
        ListMouse::Of(list)->Swapper().SwapRows(pressRow, releaseRow);
}

void OnItemRowsDragged(const OpenCategory& open, Store& store, int pressRow, int releaseRow) {
    if (open.Row() < 0)
        return;
    QTreeWidget* view = open.View();
    if (view && store.SwapItemRows(open.Slot(), pressRow, releaseRow))
        ListMouse::Of(view)->Swapper().SwapRows(pressRow, releaseRow);
}

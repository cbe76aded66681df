/*
 * Connects the category list and each item view to their handlers and turns drags into swaps.
 * Clicks and Enter open a category, and its popup menu shows, only while the roller menu is on the
 * category group. A drag swaps rows in the store first, and in the widget only when the store
 * agreed, so the list never shows an order the store lacks. Either kind of drag acts only while a
 * category is open.
 */
#include "launcher/items/list_events.h"

#include "launcher/core/app_state.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/item_commands.h"
#include "launcher/items/item_views.h"
#include "launcher/items/list_rows.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

// Group indexes of the roller menu, compared with currentGroup() and with the group that
// headerClicked passes.
constexpr int kCategoryGroup = 0;
constexpr int kProgramGroup = 1;

// A drag between two categories swaps them; it works only while a category is open, and
// closes it.
void onCategoryRowsDragged(CategoryPanel& panel, int pressRow, int releaseRow) {
    if (panel.state().OpenCategoryRow < 1 || pressRow < 0 || releaseRow < 0 ||
        pressRow == releaseRow)
        return;
    // Closing first takes the mark off the open row, which after the swap would show another
    // category.
    HideOpenCategory(panel);
    if (panel.store().SwapCategoryRows(pressRow, releaseRow))
        ListMouse::Of(panel.categoryList())->Swapper().SwapRows(pressRow, releaseRow);
}

// A drag between two items of the open category swaps them.
void onItemRowsDragged(CategoryPanel& panel, int pressRow, int releaseRow) {
    if (panel.state().OpenCategoryRow < 1)
        return;
    // Only the open category's item view is shown, so the drag came from the view of the open
    // row's slot.
    const std::int32_t slot = CategorySlotOfRow(panel, panel.state().OpenCategoryRow);
    QTreeWidget* view = ItemViewOf(panel, slot);
    if (view && panel.store().SwapItemRows(slot, pressRow, releaseRow))
        ListMouse::Of(view)->Swapper().SwapRows(pressRow, releaseRow);
}

void onProgramGroupHeader(CategoryPanel& panel) {
    if (panel.state().OpenCategoryRow > 0)
        HideOpenCategory(panel);
    // Set to -1, a value that every check here reads as no open category, so drags do nothing
    // while the program group shows.
    panel.state().OpenCategoryRow = -1;
}

}  // namespace

void ConnectCategoryListEvents(CategoryPanel& panel) {
    QTreeWidget* list = panel.categoryList();
    ListMouse* mouse = ListMouse::Attach(list, RowExchange::Texts);
    QObject::connect(mouse, &ListMouse::clicked, &panel,
                     [&panel] { OnCategoryListClicked(panel); });
    QObject::connect(list, &QTreeWidget::itemActivated, &panel,
                     [&panel] { OnCategoryListClicked(panel); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, &panel, [&panel] {
        if (panel.rollerMenu()->currentGroup() == kCategoryGroup)
            ui::PopupMenu(panel.categoryMenu());
    });
    QObject::connect(panel.rollerMenu(), &RollerMenu::headerClicked, &panel, [&panel](int group) {
        if (group == kProgramGroup)
            onProgramGroupHeader(panel);
    });
}

void ConnectItemViewEvents(CategoryPanel& panel, QTreeWidget* view) {
    ListMouse* mouse = ListMouse::Attach(view, RowExchange::CaptionsAndImages);
    mouse->Swapper().Bind(mouse->Rows(), [&panel](int pressRow, int, int releaseRow, int) {
        onItemRowsDragged(panel, pressRow, releaseRow);
    });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, &panel,
                     [&panel] { ui::PopupMenu(panel.itemMenu()); });
    // Enter on the focused row starts it even before any row was selected.
    QObject::connect(view, &QTreeWidget::itemActivated, &panel,
                     [&panel, view](QTreeWidgetItem* row) {
                         // LaunchSelectedItem reads the selected row, so the activated row is made
                         // current first.
                         view->setCurrentItem(row);
                         LaunchSelectedItem(panel);
                     });
}

bool BindCategoryListSwapper(CategoryPanel& panel) {
    ListMouse* mouse = ListMouse::Of(panel.categoryList());
    return mouse->Swapper().Bind(mouse->Rows(), [&panel](int pressRow, int, int releaseRow, int) {
        onCategoryRowsDragged(panel, pressRow, releaseRow);
    });
}

void OnCategoryListClicked(CategoryPanel& panel) {
    if (panel.rollerMenu()->currentGroup() != kCategoryGroup)
        return;
    // SelectedRow gives -1 for no row, so the 1-based row is 0 then. Selecting index 2 gives row
    // 3, and nothing is redone when row 3 is already open.
    const std::int32_t row = SelectedRow(panel.categoryList()) + 1;
    if (row == 0) {
        HideOpenCategory(panel);
    } else if (row != panel.state().OpenCategoryRow) {
        HideOpenCategory(panel);
        ShowCategory(panel, row);
    }
}

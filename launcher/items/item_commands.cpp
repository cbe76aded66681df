#include "launcher/items/item_commands.h"

#include "launcher/core/app_state.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/item_paths.h"
#include "launcher/items/item_views.h"
#include "launcher/items/list_rows.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

#include <QTreeWidget>

namespace {

// The open category's slot and the 1-based selected row of its item view; 0 for either
// when there is none.
struct Selection {
    std::int32_t categorySlot = 0;
    std::int32_t row = 0;
};

Selection selectedItem(CategoryPanel& panel) {
    Selection selection;
    if (panel.state().OpenCategoryRow <= 0)
        return selection;
    selection.categorySlot = CategorySlotOfRow(panel, panel.state().OpenCategoryRow);
    if (const QTreeWidget* view = ItemViewOf(panel, selection.categorySlot))
        selection.row = SelectedRow(view) + 1;
    return selection;
}

// The selection that the menu entries act on; tells the user what is missing.
Selection selectedItemOrMessage(CategoryPanel& panel) {
    const Selection selection = selectedItem(panel);
    if (selection.categorySlot == 0)
        ui::MessageBox("未选择分类!", platform::kMbOk, "提示:");
    else if (selection.row == 0)
        ui::MessageBox("未选择项目!", platform::kMbOk, "提示:");
    return selection;
}

// The stored path of the selected item; ItemFolder may shorten it where it is stored.
std::string& pathOf(CategoryPanel& panel, const Selection& selection, std::int32_t itemSlot) {
    return panel.store()
        .ItemsOf(selection.categorySlot)
        .Paths[static_cast<std::size_t>(itemSlot - 1)];
}

std::int32_t itemSlotOf(CategoryPanel& panel, const Selection& selection) {
    if (selection.categorySlot == 0 || selection.row == 0)
        return 0;
    return panel.store().ItemsOf(selection.categorySlot).SlotAt(selection.row - 1);
}

}  // namespace

void LaunchSelectedItem(CategoryPanel& panel) {
    if (panel.state().ItemEditorMode != 0)
        return;
    const Selection selection = selectedItem(panel);
    const std::int32_t itemSlot = itemSlotOf(panel, selection);
    if (itemSlot == 0)
        return;
    std::string& path = pathOf(panel, selection, itemSlot);
    const std::string folder = ItemFolder(path);
    const std::string& parameters =
        panel.store().ItemsOf(selection.categorySlot).Cmds[static_cast<std::size_t>(itemSlot - 1)];
    platform::ShellOpen(path, parameters, folder);
}

void OpenItemFolder(CategoryPanel& panel) {
    const Selection selection = selectedItemOrMessage(panel);
    const std::int32_t itemSlot = itemSlotOf(panel, selection);
    if (itemSlot == 0)
        return;
    const std::string folder = ItemFolder(pathOf(panel, selection, itemSlot));
    platform::ShellOpen(folder, "", folder);
}

void DeleteSelectedItem(CategoryPanel& panel) {
    const Selection selection = selectedItemOrMessage(panel);
    if (itemSlotOf(panel, selection) == 0)
        return;
    panel.store().DeleteItemRow(selection.categorySlot, selection.row - 1);
    if (QTreeWidget* view = ItemViewOf(panel, selection.categorySlot))
        DeleteListRow(view, selection.row - 1);
}

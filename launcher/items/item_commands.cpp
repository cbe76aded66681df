#include "launcher/items/item_commands.h"

#include "launcher/core/app_state.h"
#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/item_paths.h"
#include "launcher/items/item_views.h"
#include "launcher/items/list_rows.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

#include <QDateTime>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace {

// The stored path of the selected item; ItemFolder may shorten it where it is stored.
std::string& pathOf(CategoryPanel& panel, const ItemSelection& selection) {
    return panel.store()
        .ItemsOf(selection.categorySlot)
        .Paths[static_cast<std::size_t>(selection.itemSlot - 1)];
}

// Saves the counts; a failure is told once, until a save succeeds again, so that a full
// disk does not answer every start with a message.
void saveUsageCounts() {
    static bool failureShown = false;
    if (const platform::OsResult saved = usageCounts().Save(); saved) {
        failureShown = false;
    } else if (!std::exchange(failureShown, true)) {
        ui::MessageBox(UsageSaveFailedText(saved), platform::kMbIconError, "错误：");
    }
}

// Counts the start for the search's ranking; the file is written once the start is under
// way, so it never delays it.
void recordStart(const std::string& path) {
    usageCounts().RecordStart(path, QDateTime::currentSecsSinceEpoch());
    QTimer::singleShot(0, saveUsageCounts);
}

}  // namespace

ItemSelection SelectedItem(CategoryPanel& panel) {
    ItemSelection selection;
    if (panel.state().OpenCategoryRow <= 0)
        return selection;
    selection.categorySlot = CategorySlotOfRow(panel, panel.state().OpenCategoryRow);
    if (const QTreeWidget* view = ItemViewOf(panel, selection.categorySlot))
        selection.row = SelectedRow(view) + 1;
    if (selection.categorySlot != 0 && selection.row != 0)
        selection.itemSlot =
            panel.store().ItemsOf(selection.categorySlot).SlotAt(selection.row - 1);
    return selection;
}

ItemSelection SelectedItemOrMessage(CategoryPanel& panel) {
    const ItemSelection selection = SelectedItem(panel);
    if (selection.categorySlot == 0)
        ui::MessageBox("未选择分类!", platform::kMbOk, "提示:");
    else if (selection.row == 0)
        ui::MessageBox("未选择项目!", platform::kMbOk, "提示:");
    return selection;
}

void LaunchSelectedItem(CategoryPanel& panel) {
    if (panel.state().ItemEditorMode != 0)
        return;
    const ItemSelection selection = SelectedItem(panel);
    if (selection.itemSlot == 0)
        return;
    std::string& path = pathOf(panel, selection);
    const std::string folder = ItemFolder(path);
    const std::string& parameters = panel.store()
                                        .ItemsOf(selection.categorySlot)
                                        .Cmds[static_cast<std::size_t>(selection.itemSlot - 1)];
    // Only a start that happened counts for the search's ranking; a failure has told the user.
    if (platform::ShellOpen(path, parameters, folder))
        recordStart(path);
}

void OpenItemFolder(CategoryPanel& panel) {
    const ItemSelection selection = SelectedItemOrMessage(panel);
    if (selection.itemSlot == 0)
        return;
    const std::string folder = ItemFolder(pathOf(panel, selection));
    (void)platform::ShellOpen(folder, "", folder);  // a failure tells the user itself
}

void DeleteSelectedItem(CategoryPanel& panel) {
    const ItemSelection selection = SelectedItemOrMessage(panel);
    if (selection.itemSlot == 0)
        return;
    panel.store().DeleteItemRow(selection.categorySlot, selection.row - 1);
    if (QTreeWidget* view = ItemViewOf(panel, selection.categorySlot))
        DeleteListRow(view, selection.row - 1);
}

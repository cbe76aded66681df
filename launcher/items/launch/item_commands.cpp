#include "launcher/items/launch/item_commands.h"

#include "launcher/core/app_state.h"
#include "launcher/core/delete_history.h"
#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/launch/item_paths.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/items/lists/open_category.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

#include <QDateTime>
#include <QTimer>
#include <QTreeWidget>

#include <optional>
#include <utility>

namespace {

// The stored path of the selected item; ItemFolder may shorten it where it is stored.
std::string& pathOf(Store& store, const ItemSelection& selection) {
    return store.ItemsOf(selection.categorySlot)
        .Paths[static_cast<std::size_t>(selection.itemSlot - 1)];
}

// Saves the counts; a failure is told once, until a save succeeds again, so that a full
// disk does not answer every start with a message.
void saveUsageCounts(const UsageCounts& usage) {
    static bool failureShown = false;
    if (const platform::OsResult saved = usage.Save(); saved) {
        failureShown = false;
    } else if (!std::exchange(failureShown, true)) {
        ui::MessageBox(UsageSaveFailedText(saved), platform::kMbIconError, "错误：");
    }
}

// Counts the start for the search's ranking; the file is written once the start is under
// way, so it never delays it, while the view that started it is there.
void recordStart(const std::string& path, UsageCounts& usage, QObject* view) {
    usage.RecordStart(path, QDateTime::currentSecsSinceEpoch());
    QTimer::singleShot(0, view, [&usage] { saveUsageCounts(usage); });
}

}  // namespace

ItemSelection SelectedItem(const OpenCategory& open, const Store& store) {
    ItemSelection selection;
    if (open.Row() < 0)
        return selection;
    selection.categorySlot = open.Slot();
    if (const QTreeWidget* view = open.View())
        selection.row = SelectedRow(view);
    if (selection.categorySlot != 0 && selection.row >= 0)
        selection.itemSlot = store.ItemsOf(selection.categorySlot).SlotAt(selection.row);
    return selection;
}

ItemSelection SelectedItemOrMessage(const OpenCategory& open, const Store& store) {
    const ItemSelection selection = SelectedItem(open, store);
    if (selection.categorySlot == 0)
        ui::MessageBox("未选择分类!", platform::kMbOk, "提示:");
    else if (selection.row < 0)
        ui::MessageBox("未选择项目!", platform::kMbOk, "提示:");
    return selection;
}

void LaunchSelectedItem(const OpenCategory& open, Store& store, const AppState& state,
                        UsageCounts& usage) {
    if (state.ItemEditorMode != EditorMode::Closed)
        return;
    const ItemSelection selection = SelectedItem(open, store);
    if (selection.itemSlot == 0)
        return;
    std::string& path = pathOf(store, selection);
    const std::string folder = ItemFolder(path);
    const std::string& parameters = store.ItemsOf(selection.categorySlot)
                                        .Cmds[static_cast<std::size_t>(selection.itemSlot - 1)];
    // Only a start that happened counts for the search's ranking; a failure has told the user.
    if (platform::ShellOpen(path, parameters, folder))
        recordStart(path, usage, open.View());
}

void OpenItemFolder(const OpenCategory& open, Store& store) {
    const ItemSelection selection = SelectedItemOrMessage(open, store);
    if (selection.itemSlot == 0)
        return;
    std::string& path = pathOf(store, selection);
    std::string folder = ItemFolder(path);
    // A bare program name (as desktop entries give it) lies where PATH finds the program.
    if (folder.empty() && path.find('/') == std::string::npos)
        if (std::optional<std::string> program = platform::FindProgramOnPath(path))
            folder = ItemFolder(*program);
    if (folder.empty()) {
        ui::MessageBox(platform::NotFoundText(path), platform::kMbIconError, "提示：");
        return;
    }
    (void)platform::ShellOpen(folder, "", folder);  // a failure tells the user itself
}

void DeleteSelectedItem(const OpenCategory& open, Store& store, DeleteHistory& history) {
    const ItemSelection selection = SelectedItemOrMessage(open, store);
    if (selection.itemSlot == 0)
        return;
    history.DeleteItemRow(store, selection.categorySlot, selection.row);
    if (QTreeWidget* view = open.View())
        DeleteListRow(view, selection.row);
}

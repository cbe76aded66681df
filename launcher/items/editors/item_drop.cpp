/*
 * Turns dropped or chosen paths into launch items and handles a drop on the main window.
 * DroppedItem resolves desktop entries and shortcuts to what they point at, and falls back to the
 * path itself; every item it returns has the associated-icon number. DropItems sends a single path
 * to the item editor, and adds several paths straight to the open category's store slot and view.
 */
#include "launcher/items/editors/item_drop.h"

#include "launcher/core/app_state.h"
#include "launcher/items/launch/item_paths.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/open_category.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"
#include "platform/shortcut.h"

#include <optional>

namespace {

// The icon number that makes an item show the icon of its icon file's type.
constexpr std::int32_t kAssociatedIcon = -1;

// An entry that cannot be resolved gives nothing, and the caller then treats the file as a plain
// path. An empty name or icon falls back to the target path.
std::optional<LaunchItem> desktopEntryItem(const std::string& path) {
    const std::optional<platform::DesktopShortcut> entry = platform::ResolveDesktopEntry(path);
    if (!entry)
        return std::nullopt;
    LaunchItem item;
    item.Path = entry->Path;
    item.Name = entry->Name.empty() ? DefaultItemName(entry->Path) : entry->Name;
    item.Cmd = entry->Parameters;
    item.Ico = entry->Icon.empty() ? entry->Path : entry->Icon;
    item.Index = kAssociatedIcon;
    return item;
}

}  // namespace

LaunchItem DroppedItem(std::string path) {
    const std::string type = FileTypeText(path);
    if (type == ".desktop")
        if (std::optional<LaunchItem> item = desktopEntryItem(path))
            return *item;
    std::string arguments;
    if (type == ".lnk") {
        platform::ShortcutInfo shortcut;
        // If resolving fails, the .lnk path itself becomes the item, with no arguments.
        if (platform::ResolveShortcut(path, shortcut)) {
            path = shortcut.Target;
            arguments = shortcut.Arguments;
        }
    }
    return {DefaultItemName(path), path, arguments, "", path, kAssociatedIcon};
}

void DropItems(std::string_view text, const AppState& state, const OpenCategory& open, Store& store,
               const std::function<void(const LaunchItem&)>& editItem) {
    if (state.ItemEditorMode != EditorMode::Closed)
        return;
    if (open.Row() < 0) {
        ui::MessageBox("未选择分类!", platform::kMbOk, "提示:");
        return;
    }
    std::vector<std::string> paths = SplitDropText(text);
    if (paths.size() == 1) {
        LaunchItem pending = DroppedItem(std::move(paths.front()));
        // The editor gets icon number 0 instead of -1. So when every icon is listed and no row is
        // selected, a save keeps icon 0.
        pending.Index = 0;
        editItem(pending);
        return;
    }
    // Row only tells whether a category is open. The store is addressed by the slot, and items are
    // added in drop order.
    const std::int32_t slot = open.Slot();
    for (std::string& path : paths) {
        const LaunchItem item = DroppedItem(std::move(path));
        const std::int32_t itemSlot = store.AddItem(slot, item);
        AppendItemRow(open.View(), store, slot, itemSlot);
    }
    // After the loop, the last row holds the last dropped item. With no paths, this selects the
    // existing last row, or passes -1 for an empty category.
    SelectItemRow(open.View(), static_cast<std::int32_t>(store.ItemsOf(slot).Rows.size()) - 1);
}

void ExplainNewItem() {
    ui::MessageBox("用鼠标左键按住需要的文件，然后移动到本工具窗口上再放开鼠标即可添加。",
                   platform::kMbIconInformation, "提示：");
}

#pragma once
// Items made by dropping files, folders and shortcuts on the main window: they go into the
// open category, in the order dropped, each with a name, icon and parameters that follow
// from the path.

#include "launcher/core/store.h"

#include <functional>
#include <string>
#include <string_view>

class OpenCategory;
struct AppState;

// The drop: text holds a single path, or every path followed by CR LF. A single path goes
// to editItem, which opens the item editor for it; several are added at once to the store
// and the open category's item view. Ignored while the item editor is open; "未选择分类!"
// when no category is open.
void DropItems(std::string_view text, const AppState& state, const OpenCategory& open, Store& store,
               const std::function<void(const LaunchItem&)>& editItem);

// The item that a dropped path makes, as a drop of several paths adds it (icon number -1): a
// shortcut (.lnk) or a desktop entry (.desktop) stands for what it points to, any other path for
// itself.
LaunchItem DroppedItem(std::string path);

// "&1.新建项目 (拖放文件,支持复数!)": tells the user that items are made by dropping files.
void ExplainNewItem();

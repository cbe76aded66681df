#pragma once
// Items made by dropping files, folders and shortcuts on the main window: they go into the
// open category, in the order dropped, each with a name, icon and parameters that follow
// from the path.

#include "launcher/core/store.h"

#include <string>
#include <string_view>

class CategoryPanel;

// The drop: text holds a single path, or every path followed by CR LF. A single path opens
// the item editor for it; several are added at once. Ignored while the item editor is
// open; "未选择分类!" when no category is open.
void DropItems(CategoryPanel& panel, std::string_view text);

// The item that a dropped path makes, as a drop of several paths adds it (icon number -1): a
// shortcut (.lnk) or a desktop entry (.desktop) stands for what it points to, any other path for
// itself.
LaunchItem DroppedItem(std::string path);

// "&1.新建项目 (拖放文件,支持复数!)": tells the user that items are made by dropping files.
void ExplainNewItem();

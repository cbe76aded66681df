#include "launcher/items/category_panel.h"

#include "launcher/items/category_editor.h"
#include "launcher/items/item_commands.h"
#include "launcher/items/item_drop.h"
#include "launcher/items/item_editor.h"
#include "launcher/items/list_events.h"

#include <QMenu>
#include <QTreeWidget>

#include <functional>

namespace {

struct MenuEntry {
    const char* text;
    std::function<void()> command;
};

QMenu* makeMenu(QWidget* parent, const char* name, std::initializer_list<MenuEntry> entries) {
    auto* menu = new QMenu(name, parent);
    menu->setObjectName(name);
    for (const MenuEntry& entry : entries) {
        QObject::connect(menu->addAction(entry.text), &QAction::triggered, menu, entry.command);
    }
    return menu;
}

}  // namespace

CategoryPanel::CategoryPanel(const Widgets& widgets, Store& store, const Settings& settings,
                             AppState& state, QObject* parent)
    : QObject(parent),
      widgets_(widgets),
      store_(store),
      settings_(settings),
      state_(state),
      categoryMenu_(makeMenu(widgets.categoryList, "分类菜单",
                             {{"&1.新建分类", [this] { NewCategory(*this); }},
                              {"&2.修改分类", [this] { ModifyCategory(*this); }},
                              {"&3.删除分类", [this] { DeleteCategory(*this); }}})),
      itemMenu_(makeMenu(widgets.categoryList, "项目菜单",
                         {{"&1.新建项目 (拖放文件,支持复数!)", ExplainNewItem},
                          {"&2.修改项目", [this] { ModifyItemCommand(*this); }},
                          {"&3.浏览目录", [this] { OpenItemFolder(*this); }},
                          {"&4.删除项目", [this] { DeleteSelectedItem(*this); }}})) {
    ConnectCategoryListEvents(*this);
}

CategoryPanel::~CategoryPanel() = default;

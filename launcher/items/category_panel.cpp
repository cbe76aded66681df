#include "launcher/items/category_panel.h"

#include "launcher/items/list_events.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

QMenu* makeMenu(QWidget* parent, const char* name, std::initializer_list<const char*> entries) {
    auto* menu = new QMenu(name, parent);
    menu->setObjectName(name);
    for (const char* entry : entries)
        menu->addAction(entry);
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
                             {"&1.新建分类", "&2.修改分类", "&3.删除分类"})),
      itemMenu_(makeMenu(
          widgets.categoryList, "项目菜单",
          {"&1.新建项目 (拖放文件,支持复数!)", "&2.修改项目", "&3.浏览目录", "&4.删除项目"})) {
    ConnectCategoryListEvents(*this);
}

CategoryPanel::~CategoryPanel() = default;

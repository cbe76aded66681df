#include "launcher/items/list_events.h"

#include "launcher/core/app_state.h"
#include "launcher/core/main_window.h"
#include "launcher/core/store.h"
#include "launcher/items/item_views.h"
#include "launcher/items/list_rows.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"

#include <QMenu>
#include <QTreeWidget>

namespace {

constexpr int kCategoryGroup = 0;
constexpr int kProgramGroup = 1;
constexpr const char* kCategoryMenuName = "分类菜单";
constexpr const char* kItemMenuName = "项目菜单";

void makeMenu(MainWindow& window, const char* name, std::initializer_list<const char*> entries) {
    auto* menu = new QMenu(name, &window);
    menu->setObjectName(name);
    for (const char* entry : entries)
        menu->addAction(entry);
}

// A drag between two categories swaps them; it works only while a category is open, and
// closes it.
void onCategoryRowsDragged(MainWindow& window, int pressRow, int releaseRow) {
    if (appState().OpenCategoryRow < 1 || pressRow < 0 || releaseRow < 0 || pressRow == releaseRow)
        return;
    HideOpenCategory(window);
    if (store().SwapCategoryRows(pressRow, releaseRow))
        ListMouse::Of(window.categoryList())->Swapper().SwapRows(pressRow, releaseRow);
}

// A drag between two items of the open category swaps them.
void onItemRowsDragged(MainWindow& window, int pressRow, int releaseRow) {
    if (appState().OpenCategoryRow < 1)
        return;
    const std::int32_t slot = CategorySlotOfRow(window, appState().OpenCategoryRow);
    QTreeWidget* view = ItemViewOf(window, slot);
    if (view && store().SwapItemRows(slot, pressRow, releaseRow))
        ListMouse::Of(view)->Swapper().SwapRows(pressRow, releaseRow);
}

void onProgramGroupHeader(MainWindow& window) {
    if (appState().OpenCategoryRow > 0)
        HideOpenCategory(window);
    appState().OpenCategoryRow = -1;
}

}  // namespace

void ConnectCategoryListEvents(MainWindow& window) {
    makeMenu(window, kCategoryMenuName, {"&1.新建分类", "&2.修改分类", "&3.删除分类"});
    makeMenu(window, kItemMenuName,
             {"&1.新建项目 (拖放文件,支持复数!)", "&2.修改项目", "&3.浏览目录", "&4.删除项目"});
    QTreeWidget* list = window.categoryList();
    ListMouse* mouse = ListMouse::Attach(list, RowExchange::TextsAndSlots);
    QObject::connect(mouse, &ListMouse::clicked, &window,
                     [&window] { OnCategoryListClicked(window); });
    QObject::connect(list, &QTreeWidget::itemActivated, &window,
                     [&window] { OnCategoryListClicked(window); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, &window, [&window] {
        if (window.rollerMenu()->currentGroup() == kCategoryGroup)
            ui::PopupMenu(CategoryMenu(window));
    });
    QObject::connect(window.rollerMenu(), &RollerMenu::headerClicked, &window,
                     [&window](int group) {
                         if (group == kProgramGroup)
                             onProgramGroupHeader(window);
                     });
}

void ConnectItemViewEvents(MainWindow& window, QTreeWidget* view) {
    ListMouse* mouse = ListMouse::Attach(view, RowExchange::CaptionsImagesAndSlots);
    mouse->Swapper().Bind(mouse->Rows(), [&window](int pressRow, int, int releaseRow, int) {
        onItemRowsDragged(window, pressRow, releaseRow);
    });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, &window,
                     [&window] { ui::PopupMenu(ItemMenu(window)); });
}

bool BindCategoryListSwapper(MainWindow& window) {
    ListMouse* mouse = ListMouse::Of(window.categoryList());
    return mouse->Swapper().Bind(mouse->Rows(), [&window](int pressRow, int, int releaseRow, int) {
        onCategoryRowsDragged(window, pressRow, releaseRow);
    });
}

QMenu* CategoryMenu(MainWindow& window) {
    return window.findChild<QMenu*>(kCategoryMenuName, Qt::FindDirectChildrenOnly);
}

QMenu* ItemMenu(MainWindow& window) {
    return window.findChild<QMenu*>(kItemMenuName, Qt::FindDirectChildrenOnly);
}

void OnCategoryListClicked(MainWindow& window) {
    if (window.rollerMenu()->currentGroup() != kCategoryGroup)
        return;
    const std::int32_t row = SelectedRow(window.categoryList()) + 1;
    if (row == 0) {
        HideOpenCategory(window);
    } else if (row != appState().OpenCategoryRow) {
        HideOpenCategory(window);
        ShowCategory(window, row);
    }
}

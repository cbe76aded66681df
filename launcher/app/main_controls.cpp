/*
 * Builds the main window's controls as children of the window, each with its object name and
 * designed rectangle, and returns them together; the item list template and the hotkey label start
 * hidden.
 */
#include "launcher/app/main_controls.h"

#include "launcher/ui/named_control.h"
#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "launcher/web/web_panel.h"

#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

MainControls MakeMainControls(QWidget* window) {
    MainControls made;
    // The menu starts with the program group at index 0. MainWindow::onCreated later inserts the
    // category group before it, which moves the program group to index 1.
    made.rollerMenu = ui::Place(new RollerMenu(window), "卷帘式菜单_Main", {3, 3, 100, 295});
    made.rollerMenu->insertGroup(0, "程序菜单");
    made.itemListTemplate =
        ui::Place(new QTreeWidget(window), "超级列表框_启动项目", {105, 3, 475, 295});
    ui::ConfigureListView(made.itemListTemplate);
    made.itemListTemplate->setAccessibleName("项目列表");
    made.itemListTemplate->hide();
    // MainWindow::onCreated moves the box onto the template's geometry, so this rectangle only
    // lasts until then.
    made.infoBox = ui::Place(new QTextEdit(window), "超级编辑框_提示框", {244, 118, 100, 100});
    made.infoBox->setReadOnly(true);
    made.infoBox->setAccessibleName("提示框");
    made.categoryList = ui::Place(new QTreeWidget(window), "超级列表框_分类", {110, 12, 100, 272});
    ui::ConfigureListView(made.categoryList);
    made.categoryList->setAccessibleName("分类列表");
    made.dropTarget = new ui::DropTarget(window);
    made.dropTarget->setObjectName("拖放对象_创建项目");
    made.panelTimer = new QTimer(window);
    made.panelTimer->setObjectName("时钟_访问AD");
    made.hotkeyLabel =
        ui::PlaceNew<QLabel>(window, "标签_热键标签", "热键标签", {220, 78, 160, 32});
    made.hotkeyLabel->hide();
    made.webPanel = new WebPanel(window);
    made.webPanel->setGeometry(168, 16, 400, 200);
    return made;
}

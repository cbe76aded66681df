#include "launcher/app/main_controls.h"

#include "launcher/ui/roller_menu.h"
#include "launcher/ui/services.h"
#include "launcher/web/web_panel.h"

#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

MainControls MakeMainControls(QWidget* window) {
    MainControls made;
    made.rollerMenu = new RollerMenu(window);
    made.rollerMenu->setObjectName("卷帘式菜单_Main");
    made.rollerMenu->setGeometry(3, 3, 100, 295);
    made.rollerMenu->insertGroup(0, "程序菜单");
    made.itemListTemplate = new QTreeWidget(window);
    made.itemListTemplate->setObjectName("超级列表框_启动项目");
    ui::ConfigureListView(made.itemListTemplate);
    made.itemListTemplate->setGeometry(105, 3, 475, 295);
    made.itemListTemplate->hide();
    made.infoBox = new QTextEdit(window);
    made.infoBox->setObjectName("超级编辑框_提示框");
    made.infoBox->setReadOnly(true);
    made.infoBox->setGeometry(244, 118, 100, 100);
    made.categoryList = new QTreeWidget(window);
    made.categoryList->setObjectName("超级列表框_分类");
    ui::ConfigureListView(made.categoryList);
    made.categoryList->setGeometry(110, 12, 100, 272);
    made.dropTarget = new ui::DropTarget(window);
    made.dropTarget->setObjectName("拖放对象_创建项目");
    made.panelTimer = new QTimer(window);
    made.panelTimer->setObjectName("时钟_访问AD");
    made.hotkeyLabel = new QLabel("热键标签", window);
    made.hotkeyLabel->setObjectName("标签_热键标签");
    made.hotkeyLabel->setGeometry(220, 78, 160, 32);
    made.hotkeyLabel->hide();
    made.webPanel = new WebPanel(window);
    made.webPanel->setGeometry(168, 16, 400, 200);
    return made;
}

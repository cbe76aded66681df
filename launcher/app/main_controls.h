#pragma once
// The controls of the main window, as its control table names and places them.

class QLabel;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QWidget;
class RollerMenu;
class WebPanel;

namespace ui {
class DropTarget;
}

struct MainControls {
    RollerMenu* rollerMenu = nullptr;         // the program group only, until the created handler
    QTreeWidget* itemListTemplate = nullptr;  // hidden: what every item view copies
    QTextEdit* infoBox = nullptr;
    QTreeWidget* categoryList = nullptr;
    ui::DropTarget* dropTarget = nullptr;
    QTimer* panelTimer = nullptr;
    QLabel* hotkeyLabel = nullptr;  // hidden
    WebPanel* webPanel = nullptr;
};

// Makes the controls as children of window, in their designed places.
MainControls MakeMainControls(QWidget* window);

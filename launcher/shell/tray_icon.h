#pragma once
// The tray icon of the main window: a left click shows or hides the window, a right click
// opens the tray menu with the same toggle and the exit entry. Ignored while the main
// window is disabled (another launcher window is open).

#include <QObject>

class MainWindow;
class QAction;
class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(MainWindow* window);
    ~TrayIcon() override;

    QMenu* menu() const { return menu_; }

    // Tray event codes: 1 left button released, 2 left double click, 3 right button
    // released or the context-menu key.
    void OnTrayEvent(int code);

    // Shows a hidden main window or hides a visible one, and names the menu's first
    // entry after the new state.
    void ToggleMainWindow();

private:
    MainWindow* window_;
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* toggleEntry_;
};

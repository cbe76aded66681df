#pragma once
// The tray icon of the main window: a left click shows or hides the window, a right click
// opens the tray menu with the same toggle and the exit entry, which the window answers
// through exitRequested. Ignored while the main window is disabled (another launcher
// window is open).

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The icon shows window's icon and the tip; it belongs to window.
    TrayIcon(QWidget* window, const QString& tip);
    ~TrayIcon() override;

    QMenu* menu() const { return menu_; }

    // Tray event codes: 1 left button released, 2 left double click, 3 right button
    // released or the context-menu key.
    void OnTrayEvent(int code);

    // Shows a hidden main window or hides a visible one, and names the menu's first
    // entry after the new state.
    void ToggleMainWindow();

signals:
    // The exit entry was chosen.
    void exitRequested();

private:
    QWidget* window_;
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* toggleEntry_;
};

#pragma once
// The tray icon of the main window and the other ways of showing and hiding the window:
// a left click on the icon shows or hides the window, a right click opens the tray menu
// with the same toggle and the exit entry, which the window answers through
// exitRequested. The hotkey's presses and the toggle requests of other launcher processes
// toggle the window too. All of them are ignored while the main window is disabled
// (another launcher window is open).
//
// On Wayland the tray is a StatusNotifierItem on the session bus, and its menu goes to the
// tray host, which draws it: a Wayland program can neither learn where the pointer is on
// the screen nor open a menu without a window of its own there. While the main window is
// disabled the menu's entries are disabled too. Without a tray host no icon appears; the
// window is then hidden only by the hotkey or "launcher --toggle", which show it again.

#include <QObject>
#include <QString>

#include <cstdint>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
struct AppState;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The icon shows window's icon and the tip; it belongs to window. The hotkey's id is the
    // state's HotkeyId.
    TrayIcon(QWidget* window, const QString& tip, const AppState& state);
    ~TrayIcon() override;

    QMenu* menu() const { return menu_; }

    // Tray event codes: 1 left button released, 2 left double click, 3 right button
    // released or the context-menu key.
    void OnTrayEvent(int code);

    // A press of the global hotkey with this id: toggles when the id is HotkeyId.
    void OnHotkeyEvent(std::int32_t id);

    // A request of another launcher process to show or hide the window.
    void OnToggleRequest();

    // Shows a hidden main window or hides a visible one. The menu's first entry names what
    // it does next after this and every other show or hide of the window.
    void ToggleMainWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The exit entry was chosen.
    void exitRequested();

private:
    void nameToggleEntry();

    QWidget* window_;
    const AppState& state_;
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* toggleEntry_;
};

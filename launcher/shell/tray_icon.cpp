#include "launcher/shell/tray_icon.h"

#include "launcher/core/app_state.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

constexpr int kLeftButtonReleased = 1;
constexpr int kRightButtonReleased = 3;

// Qt reports the second click of a double click as DoubleClick in place of a second Trigger
// (the X11 tray, on the press; Windows), and a StatusNotifierItem host each click as a
// Trigger: either way every click of the left button is one tray event 1, so a double
// click toggles twice.
int trayEventCode(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick:
            return kLeftButtonReleased;
        case QSystemTrayIcon::Context:
            return kRightButtonReleased;
        default:
            return 0;
    }
}

}  // namespace

TrayIcon::TrayIcon(QWidget* window, const QString& tip, const AppState& state)
    : QObject(window),
      window_(window),
      state_(state),
      icon_(new QSystemTrayIcon(window->windowIcon(), this)),
      menu_(new QMenu(window)) {
    menu_->setObjectName("托盘菜单");
    toggleEntry_ = menu_->addAction(QString(), this, &TrayIcon::ToggleMainWindow);
    nameToggleEntry();
    menu_->addAction("&2.退出", this, &TrayIcon::exitRequested);
    icon_->setToolTip(tip);
    connect(
        icon_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { OnTrayEvent(trayEventCode(reason)); });
    if (QGuiApplication::platformName() == "wayland")
        icon_->setContextMenu(menu_);
    window_->installEventFilter(this);
    icon_->show();  // without a tray on the desktop nothing appears, silently
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::OnTrayEvent(int code) {
    if (!window_->isEnabled())
        return;
    if (code == kRightButtonReleased && !icon_->contextMenu()) {
        window_->activateWindow();
        // Right-aligned at the point 5 pixels left of and above the cursor.
        const QPoint anchor = QCursor::pos() - QPoint(5, 5);
        menu_->popup(anchor - QPoint(menu_->sizeHint().width(), 0));
    } else if (code == kLeftButtonReleased) {
        ToggleMainWindow();
    }
}

// The menu's entries follow the main window: a menu that the tray host opens while another
// launcher window is open does nothing, and the first entry names what it does next after
// every show and hide, whoever made it (this toggle, a search request, the start-up).
bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::EnabledChange)
        for (QAction* entry : menu_->actions())
            entry->setEnabled(window_->isEnabled());
    // A window that the window system minimized (a spontaneous hide) is still visible.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        nameToggleEntry();
    return QObject::eventFilter(watched, event);
}

void TrayIcon::nameToggleEntry() {
    toggleEntry_->setText(window_->isVisible() ? "&1.隐藏" : "&1.显示");
}

void TrayIcon::OnHotkeyEvent(std::int32_t id) {
    if (window_->isEnabled() && id == state_.HotkeyId)
        ToggleMainWindow();
}

void TrayIcon::OnToggleRequest() {
    if (window_->isEnabled())
        ToggleMainWindow();
}

// Only shown or hidden: a shown window is not raised, activated or restored by any
// further step. The menu's first entry follows (eventFilter).
void TrayIcon::ToggleMainWindow() {
    window_->setVisible(!window_->isVisible());
}

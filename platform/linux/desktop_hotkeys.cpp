#include "platform/hotkey.h"

#include <QGuiApplication>
#include <QPointer>

namespace platform {
namespace {

// X11 grabs where the application runs on an X11 display of an X11 session. Under a
// Wayland session an X11 display is the compatibility server, whose grabs reach no
// Wayland window: there, as without any X11 display, the desktop portal.
std::unique_ptr<HotkeyBackend> desktopBackend() {
    const bool waylandSession = qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (QGuiApplication::platformName() == "xcb" && !waylandSession)
        return MakeX11Hotkeys();
    return MakePortalHotkeys([] { return QDBusConnection::sessionBus(); });
}

}  // namespace

GlobalHotkeys& GlobalHotkeys::instance() {
    static QPointer<GlobalHotkeys> hotkeys;
    if (!hotkeys)
        hotkeys = new GlobalHotkeys(desktopBackend(), QCoreApplication::instance());
    return *hotkeys;
}

}  // namespace platform

#pragma once
// Global hotkeys: a key with modifiers that reaches this program whichever window has the
// focus. On an X11 desktop the key is grabbed on the root window; on a Wayland desktop (or
// without an X11 display) the desktop portal's global shortcuts bind it where the desktop
// offers them; elsewhere no hotkey can be had.

#include "base/hotkey_keys.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace platform {

// One way to the desktop's global keys. It reports each press of a key it holds through
// pressed, with the id that the key was grabbed for.
class HotkeyBackend : public QObject {
    Q_OBJECT
public:
    // Takes the key with the modifier bits (base::kHotkeyCtrl, ...) for id; false when
    // the key cannot be had.
    virtual bool Grab(std::int32_t id, std::int32_t modifiers, const base::HotkeyKey& key) = 0;
    // Gives up the key grabbed for id.
    virtual void Release(std::int32_t id) = 0;

signals:
    void pressed(std::int32_t id);
};

// The X11 backend on the display that the application runs on: Qt's own X connection.
std::unique_ptr<HotkeyBackend> MakeX11Hotkeys();

// The backend of the desktop portal on the bus that connectBus gives. The bus is first
// reached, and asked with a short wait whether a portal there offers global shortcuts, on
// the first grab; without one every grab fails.
std::unique_ptr<HotkeyBackend> MakePortalHotkeys(std::function<QDBusConnection()> connectBus);

// The registered hotkeys of one backend, by id. Ids count up from 33001 and are never
// given twice, so an id that was unregistered never matches a later press.
class GlobalHotkeys : public QObject {
    Q_OBJECT
public:
    // Without a backend no registration succeeds.
    explicit GlobalHotkeys(std::unique_ptr<HotkeyBackend> backend, QObject* parent = nullptr);
    ~GlobalHotkeys() override;

    // The hotkeys of this application, for the desktop it runs on: made on first use and
    // deleted with the application.
    static GlobalHotkeys& instance();

    // Registers the modifier bits with the key of the virtual-key number. Returns the new
    // id, or 0 when the number is not a key of base's table, the desktop offers no global
    // keys or another program holds the key.
    std::int32_t Register(std::int32_t modifiers, std::int32_t virtualKey);

    // Gives up the hotkey of id; an id that is not registered is ignored.
    void Unregister(std::int32_t id);

signals:
    // A registered hotkey was pressed.
    void pressed(std::int32_t id);

private:
    std::unique_ptr<HotkeyBackend> backend_;
    std::int32_t nextId_ = 33001;
    std::set<std::int32_t> registered_;
};

}  // namespace platform

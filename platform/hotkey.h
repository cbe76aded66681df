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

// Whether the desktop gives global keys to this program.
enum class HotkeySupport {
    Unknown,      // the desktop has not answered yet
    Available,    // it does
    Unavailable,  // it has no way to them: no desktop portal, or one without global shortcuts
    Refused,      // the desktop or the user refused the last key asked for
};

// One way to the desktop's global keys. It reports each press of a key it holds through
// pressed, with the id that the key was grabbed for.
class HotkeyBackend : public QObject {
    Q_OBJECT
public:
    // Takes the key with the modifier bits (base::kHotkeyCtrl, ...) for id; false when
    // the key cannot be had. A backend whose desktop answers later may accept a grab here
    // and report through failed that the key was not given after all.
    virtual bool Grab(std::int32_t id, std::int32_t modifiers, const base::HotkeyKey& key) = 0;
    // Gives up the key grabbed for id.
    virtual void Release(std::int32_t id) = 0;
    // What the desktop has said so far; a backend that knows at once is always Available.
    virtual HotkeySupport support() const { return HotkeySupport::Available; }

signals:
    void pressed(std::int32_t id);
    // The key grabbed for id was not given after all; the grab is gone.
    void failed(std::int32_t id);
    void supportChanged();
};

// The X11 backend on the display that the application runs on: Qt's own X connection.
std::unique_ptr<HotkeyBackend> MakeX11Hotkeys();

// The backend of the desktop portal on the bus that connectBus gives. The bus is reached at
// once and asked, without waiting for the answer, whether a portal there offers global
// shortcuts; until it answers, grabs are accepted and bound as soon as the portal can.
// Without a bus every grab fails; once the portal is known to lack global shortcuts, too.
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
    // keys or another program holds the key. A desktop that answers later (the portal) may
    // still refuse the key: then the id stays unregistered and no press matches it.
    std::int32_t Register(std::int32_t modifiers, std::int32_t virtualKey);

    // Gives up the hotkey of id; an id that is not registered is ignored.
    void Unregister(std::int32_t id);

    // Whether the desktop gives global keys; without a backend it never does.
    HotkeySupport support() const;

signals:
    // A registered hotkey was pressed.
    void pressed(std::int32_t id);
    // The desktop's answer about global keys changed.
    void supportChanged();

private:
    std::unique_ptr<HotkeyBackend> backend_;
    std::int32_t nextId_ = 33001;
    std::set<std::int32_t> registered_;
};

}  // namespace platform

// Global hotkeys on an X11 desktop: passive key grabs on the root window through Qt's own
// X connection, with the presses picked out of Qt's event stream by a native event filter.

#include "platform/hotkey.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
// The modifier keys of a key event's state (Shift, Lock, Control, Mod1 to Mod5).
constexpr std::uint16_t kModifierKeysMask = 0xff;

using KeySymbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>;

// The first key code that gives keysym on the current keyboard map; 0 when none does.
xcb_keycode_t keycodeOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::unique_ptr<xcb_keycode_t, decltype(&free)> codes(
        xcb_key_symbols_get_keycode(symbols, keysym), &free);
    return codes ? codes.get()[0] : 0;
}

// The modifier bit that NumLock sets on this keyboard map; 0 without a NumLock key.
std::uint16_t numLockMask(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    const xcb_keycode_t numLock = keycodeOf(symbols, kNumLockKeysym);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&free)> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &free);
    if (!numLock || !mapping)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int slot = 0; slot < perModifier; ++slot)
            if (codes[modifier * perModifier + slot] == numLock)
                return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

std::uint16_t x11Modifiers(std::int32_t modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & base::kHotkeyCtrl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & base::kHotkeyShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & base::kHotkeyAlt)
        mask |= XCB_MOD_MASK_1;
    return mask;
}

class X11Hotkeys final : public HotkeyBackend, public QAbstractNativeEventFilter {
public:
    X11Hotkeys(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Hotkeys() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool Grab(std::int32_t id, std::int32_t modifiers, const base::HotkeyKey& key) override {
        const KeySymbols symbols(xcb_key_symbols_alloc(connection_), &xcb_key_symbols_free);
        if (!symbols)
            return false;
        const KeyGrab grab{keycodeOf(symbols.get(), key.keysym), x11Modifiers(modifiers),
                           numLockMask(connection_, symbols.get())};
        if (grab.keycode == 0)  // no key of this keyboard gives the symbol
            return false;
        // Every combination is asked for before any answer is awaited; one refusal
        // (BadAccess: another client holds the key) gives the whole key up again.
        std::vector<xcb_void_cookie_t> cookies;
        for (std::uint16_t locks : grab.lockCombinations())
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, grab.modifiers | locks,
                                                   grab.keycode, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        for (xcb_void_cookie_t cookie : cookies)
            if (std::unique_ptr<xcb_generic_error_t, decltype(&free)> error(
                    xcb_request_check(connection_, cookie), &free);
                error)
                refused = true;
        if (refused) {
            ungrab(grab);
            return false;
        }
        grabs_[id] = grab;
        return true;
    }

    void Release(std::int32_t id) override {
        const auto found = grabs_.find(id);
        if (found == grabs_.end())
            return;
        const KeyGrab grab = found->second;
        grabs_.erase(found);
        // The X server keeps one grab per key and modifiers for this connection, which a
        // second registration of the same key shares.
        for (const auto& [otherId, other] : grabs_)
            if (other.keycode == grab.keycode && other.modifiers == grab.modifiers)
                return;
        ungrab(grab);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        if (press->event != root_)
            return false;
        for (const auto& [id, grab] : grabs_) {
            if (grab.matches(press->detail, press->state)) {
                emit pressed(id);
                return true;
            }
        }
        return false;
    }

private:
    struct KeyGrab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
        std::uint16_t numLock;

        // The grab holds with CapsLock and NumLock on or off: four combinations.
        std::array<std::uint16_t, 4> lockCombinations() const {
            return {0, XCB_MOD_MASK_LOCK, numLock,
                    static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
        }
        bool matches(xcb_keycode_t code, std::uint16_t state) const {
            const std::uint16_t locks = XCB_MOD_MASK_LOCK | numLock;
            return code == keycode && (state & kModifierKeysMask & ~locks) == modifiers;
        }
    };

    void ungrab(const KeyGrab& grab) {
        for (std::uint16_t locks : grab.lockCombinations())
            xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers | locks);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::map<std::int32_t, KeyGrab> grabs_;
};

}  // namespace

std::unique_ptr<HotkeyBackend> MakeX11Hotkeys() {
    const auto* application = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = application ? application->connection() : nullptr;
    if (!connection)
        return nullptr;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return std::make_unique<X11Hotkeys>(connection, screens.data->root);
}

}  // namespace platform

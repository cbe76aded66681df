/*
 * Wraps one HotkeyBackend: Register filters the key and modifiers, has the backend grab it and
 * records the id in registered_; backend presses pass on only for ids still recorded, and failed
 * drops an id, so Unregister releases only what was granted.
 */
#include "platform/hotkey.h"

namespace platform {

GlobalHotkeys::GlobalHotkeys(std::unique_ptr<HotkeyBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
    if (!backend_)
        return;
    // A press for an id dropped by Unregister or by failed stops here.
    connect(backend_.get(), &HotkeyBackend::pressed, this, [this](std::int32_t id) {
        if (registered_.count(id))
            emit pressed(id);
    });
    connect(backend_.get(), &HotkeyBackend::failed, this,
            [this](std::int32_t id) { registered_.erase(id); });
    connect(backend_.get(), &HotkeyBackend::supportChanged, this, &GlobalHotkeys::supportChanged);
}

GlobalHotkeys::~GlobalHotkeys() = default;

std::int32_t GlobalHotkeys::Register(std::int32_t modifiers, std::int32_t virtualKey) {
    const std::optional<base::HotkeyKey> key = base::HotkeyKeyOfVirtualKey(virtualKey);
    modifiers &= base::kHotkeyCtrl | base::kHotkeyShift | base::kHotkeyAlt;
    // A key without a modifier would be taken from every other program.
    if (!key || modifiers == 0 || !backend_)
        return 0;
    const std::int32_t id = nextId_;
    if (!backend_->Grab(id, modifiers, *key))
        return 0;
    // An id is used up only once the grab succeeds.
    ++nextId_;
    registered_.insert(id);
    return id;
}

HotkeySupport GlobalHotkeys::support() const {
    return backend_ ? backend_->support() : HotkeySupport::Unavailable;
}

void GlobalHotkeys::Unregister(std::int32_t id) {
    // An id is recorded only when backend_ is set, so backend_ is non-null here.
    if (registered_.erase(id))
        backend_->Release(id);
}

}  // namespace platform

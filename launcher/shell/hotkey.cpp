/*
 * Turns the three modifier choices into hotkey bits and registers or unregisters the launcher's
 * one global hotkey, keeping its id in AppState.
 */
#include "launcher/shell/hotkey.h"

#include "base/hotkey_keys.h"
#include "launcher/core/app_state.h"
#include "platform/hotkey.h"

std::int32_t HotkeyModifiers(bool ctrl, bool shift, bool alt) {
    // For example, Ctrl and Alt give 1 | 4 = 5.
    return (ctrl ? base::kHotkeyCtrl : 0) | (shift ? base::kHotkeyShift : 0) |
           (alt ? base::kHotkeyAlt : 0);
}

void RegisterLauncherHotkey(AppState& state, std::int32_t modifiers, std::int32_t key) {
    // A key of 0, or no modifier at all, registers nothing and keeps the previous HotkeyId.
    if (key <= 0 || modifiers <= 0)
        return;
    // A failure is silent: the id 0 matches no press.
    state.HotkeyId = platform::GlobalHotkeys::instance().Register(modifiers, key);
}

void UnregisterLauncherHotkey(const AppState& state) {
    if (state.HotkeyId > 0)
        platform::GlobalHotkeys::instance().Unregister(state.HotkeyId);
}

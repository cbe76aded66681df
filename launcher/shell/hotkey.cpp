#include "launcher/shell/hotkey.h"

#include "launcher/core/app_state.h"

std::int32_t HotkeyModifiers(bool ctrl, bool shift, bool alt) {
    return (ctrl ? 1 : 0) | (shift ? 2 : 0) | (alt ? 4 : 0);
}

void RegisterLauncherHotkey(std::int32_t modifiers, std::int32_t key) {
    if (key <= 0 || modifiers <= 0)
        return;
    // The desktop key grab is not wired in yet: the registration fails silently, as any
    // failed registration does, and leaves no hotkey id.
    appState().HotkeyId = 0;
}

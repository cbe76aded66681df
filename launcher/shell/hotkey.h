#pragma once
// The global hotkey that shows and hides the main window.

#include <cstdint>

// The modifier bits of the hotkey: 1 Ctrl, 2 Shift, 4 Alt.
std::int32_t HotkeyModifiers(bool ctrl, bool shift, bool alt);

// Registers the hotkey when both the key code and the modifiers are greater than 0 and
// keeps its id (0 on failure) in HotkeyId; otherwise HotkeyId keeps its value.
void RegisterLauncherHotkey(std::int32_t modifiers, std::int32_t key);

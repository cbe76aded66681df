#pragma once
// The global hotkey that shows and hides the main window. Its presses arrive as the
// pressed signal of platform::GlobalHotkeys::instance(), with the id of the hotkey.

#include <cstdint>

struct AppState;

// The modifier bits of the hotkey: 1 Ctrl, 2 Shift, 4 Alt.
std::int32_t HotkeyModifiers(bool ctrl, bool shift, bool alt);

// Registers the hotkey when both the key code and the modifiers are greater than 0 and
// keeps its id (0 on failure) in the state's HotkeyId; otherwise HotkeyId keeps its value.
// Each registration gets a new id. A desktop that answers later (the portal) and refuses the
// key leaves an id that no press matches: the hotkey does nothing, as after a failure.
void RegisterLauncherHotkey(AppState& state, std::int32_t modifiers, std::int32_t key);

// Gives up the hotkey that the state's HotkeyId names, when it is greater than 0. HotkeyId
// keeps the id, which no later registration gets again. A new hotkey replaces the old one by
// this call followed by RegisterLauncherHotkey.
void UnregisterLauncherHotkey(const AppState& state);

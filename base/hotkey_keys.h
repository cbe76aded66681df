#pragma once
// The keys a stored hotkey can name: the settings keep a Windows virtual-key number, the
// desktops want a key symbol. This is the one table between the two.

#include <cstdint>
#include <optional>
#include <string>

namespace base {

// Modifier bits of a stored hotkey.
inline constexpr std::int32_t kHotkeyCtrl = 1;
inline constexpr std::int32_t kHotkeyShift = 2;
inline constexpr std::int32_t kHotkeyAlt = 4;

struct HotkeyKey {
    std::uint32_t keysym;  // the key symbol number, as X11 and the Wayland desktops number it
    std::string name;      // the key symbol's name: "a", "7", "F11"
};

// The key of a virtual-key number: the letters A to Z (65 to 90, the keys the settings
// window offers, as their lower-case symbols), the digits 0 to 9 (48 to 57) and F1 to F12
// (112 to 123). nullopt for every other number.
std::optional<HotkeyKey> HotkeyKeyOfVirtualKey(std::int32_t virtualKey);

// A hotkey in the desktops' shortcut notation: the modifier names, then the key's name,
// joined by "+", as "CTRL+SHIFT+ALT+F11". Modifier bits other than the three are left out.
std::string HotkeyTriggerText(std::int32_t modifiers, const HotkeyKey& key);

}  // namespace base

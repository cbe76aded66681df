#include "base/hotkey_keys.h"

#include <array>

namespace base {
namespace {

// Consecutive virtual-key numbers map to consecutive key symbols.
struct KeyRange {
    std::int32_t firstVirtualKey;
    std::int32_t lastVirtualKey;
    std::uint32_t firstKeysym;
    const char* namePrefix;  // "" when the name is the symbol's own character
};

constexpr std::array<KeyRange, 3> kKeyRanges{{
    {65, 90, 0x61, ""},       // A to Z: the lower-case letter symbols
    {48, 57, 0x30, ""},       // 0 to 9
    {112, 123, 0xffbe, "F"},  // F1 to F12
}};

}  // namespace

std::optional<HotkeyKey> HotkeyKeyOfVirtualKey(std::int32_t virtualKey) {
    for (const KeyRange& range : kKeyRanges) {
        if (virtualKey < range.firstVirtualKey || virtualKey > range.lastVirtualKey)
            continue;
        const std::int32_t offset = virtualKey - range.firstVirtualKey;
        const std::uint32_t keysym = range.firstKeysym + static_cast<std::uint32_t>(offset);
        std::string name = *range.namePrefix ? range.namePrefix + std::to_string(offset + 1)
                                             : std::string(1, static_cast<char>(keysym));
        return HotkeyKey{keysym, std::move(name)};
    }
    return std::nullopt;
}

std::string HotkeyTriggerText(std::int32_t modifiers, const HotkeyKey& key) {
    std::string text;
    if (modifiers & kHotkeyCtrl)
        text += "CTRL+";
    if (modifiers & kHotkeyShift)
        text += "SHIFT+";
    if (modifiers & kHotkeyAlt)
        text += "ALT+";
    return text + key.name;
}

}  // namespace base

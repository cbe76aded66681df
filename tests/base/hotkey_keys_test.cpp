/*
 * Tests HotkeyKeyOfVirtualKey, which maps Windows virtual-key codes to an X key symbol and a name.
 * Codes 65–90 map to lowercase letters, 48–57 to digits, and 112–123 to F1–F12. Every other code,
 * including codes next to those ranges, zero, negatives and codes past 255, gives no key. It also
 * tests HotkeyTriggerText, which writes the modifiers in a fixed order before the key name.
 */
#include "base/hotkey_keys.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(HotkeyKeyOfVirtualKey, MapsLettersDigitsAndFunctionKeysAndNothingElse) {
    struct Case {
        std::int32_t virtualKey;
        std::uint32_t keysym;  // 0: no key
        const char* name;
    };
    const Case cases[] = {
        {65, 0x61, "a"},     {75, 0x6b, "k"},      {90, 0x7a, "z"},  // A, K, Z
        {48, 0x30, "0"},     {57, 0x39, "9"},                        // 0, 9
        {112, 0xffbe, "F1"}, {123, 0xffc9, "F12"},                   // F1, F12
        {64, 0, ""},         {91, 0, ""},          {47, 0, ""},
        {58, 0, ""},         {111, 0, ""},         {124, 0, ""},  // beside the ranges
        {97, 0, ""},                        // "a" is not a virtual key of its own
        {0, 0, ""},          {-71, 0, ""},  // never chosen, "关"
        {65 + 256, 0, ""},   {INT32_MIN, 0, ""},   {INT32_MAX, 0, ""},
    };
    // A wrong yes-or-no stops the test before the fields of a missing key would be read.
    for (const Case& c : cases) {
        const std::optional<HotkeyKey> key = HotkeyKeyOfVirtualKey(c.virtualKey);
        ASSERT_EQ(key.has_value(), c.keysym != 0) << c.virtualKey;
        if (!key)
            continue;
        EXPECT_EQ(key->keysym, c.keysym) << c.virtualKey;
        EXPECT_EQ(key->name, c.name) << c.virtualKey;
    }
}

TEST(HotkeyTriggerText, NamesTheModifiersInOneOrderBeforeTheKey) {
    const HotkeyKey f11 = *HotkeyKeyOfVirtualKey(122);
    EXPECT_EQ(HotkeyTriggerText(kHotkeyCtrl, f11), "CTRL+F11");
    // Modifiers are always written as CTRL, SHIFT, ALT, whatever order the bits were combined in.
    EXPECT_EQ(HotkeyTriggerText(kHotkeyAlt | kHotkeyShift | kHotkeyCtrl, f11),
              "CTRL+SHIFT+ALT+F11");
    // The extra bit 8 produces no text. Code 81 lies in the letter range and gives the lowercase
    // "q".
    EXPECT_EQ(HotkeyTriggerText(kHotkeyAlt | 8, *HotkeyKeyOfVirtualKey(81)), "ALT+q");
}

}  // namespace
}  // namespace base

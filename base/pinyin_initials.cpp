/*
 * Decodes UTF-8 by hand and maps each code point to an initial: ASCII letters and digits stand for
 * themselves, and others are looked up by binary search in the generated table.
 */
#include "base/pinyin_initials.h"

#include <algorithm>

namespace base {
namespace {

// The code point that starts at text[at] and its length in bytes; a broken sequence
// counts as one byte of no character.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // For example, lead 0xE5 gives 3 bytes.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0x80)
        return {lead, 1};
    if (lead < 0xC0 || at + length > text.size())
        return {0, 1};
    // The mask keeps the lead's payload bits: for length 3, 0x7F >> 3 is 0x0F, so lead 0xE5 starts
    // the code at 5.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 1};
        code = code << 6 | (next & 0x3F);
    }
    return {code, length};
}

}  // namespace

char PinyinInitial(char32_t character) {
    // A code point above 0xFFFF would be cut by the char16_t cast below and could then match an
    // unrelated entry.
    if (character > 0xFFFF)
        return 0;
    const char16_t* begin = pinyin_table::kCodePoints;
    const char16_t* end = begin + pinyin_table::kCount;
    const char16_t* found = std::lower_bound(begin, end, static_cast<char16_t>(character));
    return found != end && *found == character ? pinyin_table::kInitials[found - begin] : 0;
}

std::string PinyinInitials(std::string_view utf8) {
    std::string initials;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = codePointAt(utf8, at);
        at += length;
        // Broken bytes come back as code 0, which matches no letter or digit and so adds nothing.
        if (code < 0x80) {
            const char c = static_cast<char>(code);
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
                initials += c;
            else if (c >= 'A' && c <= 'Z')
                initials += static_cast<char>(c - 'A' + 'a');
        } else if (const char initial = PinyinInitial(code)) {
            initials += initial;
        }
    }
    return initials;
}

}  // namespace base

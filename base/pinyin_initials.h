#pragma once
// The first letters of the Mandarin readings of the common Chinese characters, so that a
// Chinese name can be found by typing its pinyin initials ("微信" by "wx").

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

namespace pinyin_table {
// The GB2312 level-1 characters by code point, and the initial of each (generated).
extern const std::size_t kCount;
extern const char16_t kCodePoints[];
extern const char kInitials[];
}  // namespace pinyin_table

// The lower-case initial of a common Chinese character, or 0 for any other character.
char PinyinInitial(char32_t character);

// The text as it is typed by initials: each common Chinese character gives its initial,
// each ASCII letter or digit itself in lower case; everything else is left out.
std::string PinyinInitials(std::string_view utf8);

}  // namespace base

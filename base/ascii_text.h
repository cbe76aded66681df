#pragma once
// Text rules of the web requests: ASCII case folding (double-byte characters are left as
// they are), searches that ignore case, and blank removal.

#include <string>
#include <string_view>

namespace base {

// The text with A-Z turned into a-z; every other byte stays.
std::string AsciiLower(std::string_view text);

// The position of the first occurrence of part in text at or after from, ignoring the case
// of A-Z; npos when there is none.
std::size_t FindIgnoringCase(std::string_view text, std::string_view part, std::size_t from = 0);

bool ContainsIgnoringCase(std::string_view text, std::string_view part);

// The text without its leading and trailing blanks (spaces).
std::string_view TrimBlanks(std::string_view text);

// The text with every blank (space) removed.
std::string RemoveBlanks(std::string_view text);

}  // namespace base

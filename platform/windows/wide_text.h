#pragma once
// UTF-8 paths and texts to and from the UTF-16 of the wide Win32 calls, so that no name goes
// through the narrow (ANSI) code page.

#include <string>
#include <string_view>

namespace platform {

// Empty for text that is not valid UTF-8 (and for empty text): no wide call gets a guess.
std::wstring WideFromUtf8(std::string_view utf8);

std::string Utf8FromWide(std::wstring_view wide);

}  // namespace platform

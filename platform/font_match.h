#pragma once
// The installed font that the desktop shows for a font name, which may name a font that is
// not installed here (the lists' default "宋体" comes from Windows).

#include <string>

namespace platform {

// The family of the installed font that matches name best, as the system's font matching
// (fontconfig) finds it, preferring fonts that cover Simplified Chinese: a Windows name
// such as "宋体" gives an installed Chinese font. Empty when no font is installed.
[[nodiscard]] std::string MatchFontFamily(const std::string& name);

}  // namespace platform

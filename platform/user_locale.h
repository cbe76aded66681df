#pragma once
// The locale of the user's texts, as programs of the desktop find it.

#include <cstdint>
#include <string>

namespace platform {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; "" when none is.
std::string MessagesLocale();

// The Windows language id of MessagesLocale() (base::WindowsLanguageOfLocale): the
// language in which icons stored in several languages are read.
std::uint16_t UserResourceLanguage();

}  // namespace platform

/*
 * Takes the first non-empty of LC_ALL, LC_MESSAGES and LANG, in POSIX precedence, and hands it to
 * base::WindowsLanguageOfLocale.
 */
#include "platform/user_locale.h"

#include <cstdlib>

#include "base/resource_language.h"

namespace platform {

std::string MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

std::uint16_t UserResourceLanguage() {
    return base::WindowsLanguageOfLocale(MessagesLocale());
}

}  // namespace platform

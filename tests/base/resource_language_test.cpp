// The Windows language id of a locale, which picks among a resource's language versions.

#include "base/resource_language.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// The encoding after '.' does not change the id, as the two zh_CN cases show. A bare "zh" gives
// zh_CN's id, and en_IN gives en_US's. C, POSIX, empty and unknown locales give 0.
TEST(ResourceLanguage, LocalesGiveTheirWindowsLanguage) {
    struct Case {
        const char* locale;
        std::uint16_t language;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", 0x0804},
        {"zh_CN.GB18030", 0x0804},
        {"zh_TW.UTF-8", 0x0404},
        {"zh_HK", 0x0C04},
        {"zh", 0x0804},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"en_IN", 0x0409},
        {"de_DE.UTF-8@euro", 0x0407},
        {"de_AT", 0x0C07},
        {"pt_BR", 0x0416},
        {"sr_RS@latin", 0x041A},
        {"ja_JP.eucJP", 0x0411},
        {"C", 0},
        {"C.UTF-8", 0},
        {"POSIX", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    // Streaming the locale names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(WindowsLanguageOfLocale(c.locale), c.language) << c.locale;
}

}  // namespace
}  // namespace base

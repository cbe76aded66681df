/*
 * Maps a POSIX locale name to a Windows LANGID through two table lookups. The part before '_'
 * picks the primary language from kLanguages. The whole ll_CC part, once any encoding or modifier
 * is cut off, may pick a sublanguage from kCountries. The primary goes in the low 10 bits and the
 * sublanguage is shifted above it.
 */
#include "base/resource_language.h"

#include <algorithm>
#include <iterator>

namespace base {
namespace {

struct Language {
    std::string_view name;
    std::uint16_t primary;
};

// ISO 639-1 codes and the primary language ids of winnt.h.
constexpr Language kLanguages[] = {
    {"af", 0x36}, {"am", 0x5E}, {"ar", 0x01}, {"az", 0x2C}, {"be", 0x23}, {"bg", 0x02},
    {"bn", 0x45}, {"bs", 0x1A}, {"ca", 0x03}, {"cs", 0x05}, {"cy", 0x52}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"et", 0x25}, {"eu", 0x2D},
    {"fa", 0x29}, {"fi", 0x0B}, {"fo", 0x38}, {"fr", 0x0C}, {"ga", 0x3C}, {"gl", 0x56},
    {"gu", 0x47}, {"he", 0x0D}, {"hi", 0x39}, {"hr", 0x1A}, {"hu", 0x0E}, {"hy", 0x2B},
    {"id", 0x21}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ka", 0x37}, {"kk", 0x3F},
    {"km", 0x53}, {"kn", 0x4B}, {"ko", 0x12}, {"lt", 0x27}, {"lv", 0x26}, {"mk", 0x2F},
    {"ml", 0x4C}, {"mn", 0x50}, {"mr", 0x4E}, {"ms", 0x3E}, {"nb", 0x14}, {"ne", 0x61},
    {"nl", 0x13}, {"nn", 0x14}, {"no", 0x14}, {"pa", 0x46}, {"pl", 0x15}, {"pt", 0x16},
    {"ro", 0x18}, {"ru", 0x19}, {"sk", 0x1B}, {"sl", 0x24}, {"sq", 0x1C}, {"sr", 0x1A},
    {"sv", 0x1D}, {"sw", 0x41}, {"ta", 0x49}, {"te", 0x4A}, {"th", 0x1E}, {"tr", 0x1F},
    {"uk", 0x22}, {"ur", 0x20}, {"uz", 0x43}, {"vi", 0x2A}, {"zh", 0x04},
};

struct Country {
    std::string_view locale;  // "ll_CC"
    std::uint16_t sublanguage;
};

// Where one language's countries have sublanguages of their own.
constexpr Country kCountries[] = {
    {"zh_TW", 0x01}, {"zh_CN", 0x02}, {"zh_HK", 0x03}, {"zh_SG", 0x04}, {"zh_MO", 0x05},
    {"en_US", 0x01}, {"en_GB", 0x02}, {"en_AU", 0x03}, {"en_CA", 0x04}, {"en_NZ", 0x05},
    {"en_IE", 0x06}, {"pt_BR", 0x01}, {"pt_PT", 0x02}, {"es_MX", 0x02}, {"es_ES", 0x03},
    {"fr_FR", 0x01}, {"fr_BE", 0x02}, {"fr_CA", 0x03}, {"fr_CH", 0x04}, {"de_DE", 0x01},
    {"de_CH", 0x02}, {"de_AT", 0x03},
};

constexpr std::uint16_t kDefaultSublanguage = 0x01;
constexpr std::uint16_t kChineseSimplified = 0x02;

}  // namespace

std::uint16_t WindowsLanguageOfLocale(std::string_view locale) {
    // Cuts at the first '.' or '@'. When neither occurs, find_first_of gives npos and substr keeps
    // the whole name, so "en_GB.UTF-8@euro" becomes "en_GB".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The text up to '_' (all of it when there is none) is the language; "C", "POSIX" and "" match
    // no row, so they give 0.
    const std::string_view name = locale.substr(0, locale.find('_'));
    const auto* language = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                                        [name](const Language& l) { return l.name == name; });
    if (language == std::end(kLanguages))
        return 0;
    const auto* country = std::find_if(std::begin(kCountries), std::end(kCountries),
                                       [locale](const Country& c) { return c.locale == locale; });
    // A locale with no row of its own, such as "zh" or "en_IN", keeps this default; only zh has a
    // default other than 0x01.
    std::uint16_t sublanguage = name == "zh" ? kChineseSimplified : kDefaultSublanguage;
    if (country != std::end(kCountries))
        sublanguage = country->sublanguage;
    // For "en_GB": 0x09 | (0x02 << 10) = 0x809; for "zh": 0x04 | (0x02 << 10) = 0x804.
    return static_cast<std::uint16_t>(language->primary | (sublanguage << 10));
}

}  // namespace base

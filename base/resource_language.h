#pragma once
// The Windows language id (LANGID: a primary language in the low 10 bits, a sublanguage in
// the high 6) of a POSIX locale name, for choosing among the language versions of a
// resource in a program file.

#include <cstdint>
#include <string_view>

namespace base {

// The id of a locale "ll_CC.ENCODING@MODIFIER" (each part but ll optional): the country
// picks the sublanguage where Windows tells them apart (zh, en, pt, es, fr, de), else the
// language's default sublanguage; "zh" alone is Chinese (Simplified). 0 (neutral) for "C",
// "POSIX", an empty locale and a language without a Windows id.
std::uint16_t WindowsLanguageOfLocale(std::string_view locale);

}  // namespace base

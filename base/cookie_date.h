#pragma once
// The expiry date of a cookie ("expires=Wed, 21 Oct 2015 07:28:00 GMT" and the other forms
// that servers send), read the lenient way that browsers read it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace base {

// Seconds since 1970-01-01 00:00:00 UTC, or nothing when the text holds no valid date:
// it needs a time (h:m:s), a day of the month, a month name and a year; two-digit years
// 70-99 are 1970-1999 and 00-69 are 2000-2069; years before 1601 are refused.
std::optional<std::int64_t> ParseCookieDate(std::string_view text);

}  // namespace base

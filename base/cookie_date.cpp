/*
 * Reads a cookie date by splitting the text at delimiter bytes and offering each token to
 * TakeToken, which fills the time, the day, the month and the year in that order of preference,
 * each at most once. ParseCookieDate then widens two-digit years, checks the fields through
 * std::chrono and turns them into seconds since 1970 UTC.
 */
#include "base/cookie_date.h"

#include "base/ascii_text.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace base {
namespace {

bool IsDelimiter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Delimiters are tab and the ASCII punctuation ranges; digits, letters, ':' and bytes of 0x7F
    // and above stay inside tokens, so "07:28:00" remains one token.
    return byte == 0x09 || (byte >= 0x20 && byte <= 0x2F) || (byte >= 0x3B && byte <= 0x40) ||
           (byte >= 0x5B && byte <= 0x60) || (byte >= 0x7B && byte <= 0x7E);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::vector<std::string_view> DateTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    // The loop runs to at == size so that the last token is flushed; runs of delimiters produce no
    // empty tokens.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || IsDelimiter(text[at])) {
            if (at > start)
                tokens.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return tokens;
}

// Reads minDigits to maxDigits digits from the front of text; what follows must not be a
// digit. Moves text past them.
std::optional<int> LeadingNumber(std::string_view& text, std::size_t minDigits,
                                 std::size_t maxDigits) {
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && IsDigit(text[digits]) && digits < maxDigits)
        value = value * 10 + (text[digits++] - '0');
    // With maxDigits 2, "123" reads 12 and then the third digit refuses it; the cap of four digits
    // also keeps value from overflowing.
    if (digits < minDigits || (digits < text.size() && IsDigit(text[digits])))
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// A time token "h:m:s" with one or two digits each; anything may follow the seconds.
std::optional<std::array<int, 3>> TimeOfDay(std::string_view token) {
    std::array<int, 3> parts{};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const std::optional<int> part = LeadingNumber(token, 1, 2);
        if (!part)
            return std::nullopt;
        parts[index] = *part;
        if (index < 2) {
            if (token.empty() || token[0] != ':')
                return std::nullopt;
            token.remove_prefix(1);
        }
    }
    return parts;
}

std::optional<unsigned> MonthNumber(std::string_view token) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() < 3)
        return std::nullopt;
    // Only the first three letters count, so "Oct" and "October" both give 10.
    const std::string prefix = AsciiLower(token.substr(0, 3));
    for (std::size_t index = 0; index < kMonths.size(); ++index)
        if (prefix == kMonths[index])
            return static_cast<unsigned>(index + 1);
    return std::nullopt;
}

struct DateParts {
    std::optional<std::array<int, 3>> time;
    std::optional<int> day;
    std::optional<unsigned> month;
    std::optional<int> year;
};

// Each token fills the first part that is still missing and that it reads as.
void TakeToken(std::string_view token, DateParts& parts) {
    // The order of the tests matters: "07:28:00" would also read as day 7. "2015" fails as a day
    // because a third digit follows, so it falls through to the year. For "Wed, 21 Oct 2015
    // 07:28:00 GMT", 21 is the day, Oct is month 10, 2015 is the year and 07:28:00 is the time;
    // Wed and GMT fill nothing.
    if (!parts.time && (parts.time = TimeOfDay(token)))
        return;
    std::string_view digits = token;
    // LeadingNumber consumes its argument, so a copy is used and token stays whole for the month
    // test.
    if (!parts.day && (parts.day = LeadingNumber(digits, 1, 2)))
        return;
    if (!parts.month && (parts.month = MonthNumber(token)))
        return;
    digits = token;
    if (!parts.year)
        parts.year = LeadingNumber(digits, 2, 4);
}

}  // namespace

std::optional<std::int64_t> ParseCookieDate(std::string_view text) {
    DateParts parts;
    for (const std::string_view token : DateTokens(text))
        TakeToken(token, parts);
    if (!parts.time || !parts.day || !parts.month || !parts.year)
        return std::nullopt;
    int year = *parts.year;
    if (year >= 70 && year <= 99)
        year += 1900;
    else if (year <= 69)
        year += 2000;
    const auto [hour, minute, second] = *parts.time;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(*parts.month),
                                           std::chrono::day(static_cast<unsigned>(*parts.day))};
    // date.ok() refuses a day of 0 or one beyond the month's end, such as 30 Feb; three-digit
    // years stay as read and fall under 1601.
    if (year < 1601 || !date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // The example above gives 1445412480.
    const std::chrono::sys_seconds moment = std::chrono::sys_days(date) + std::chrono::hours(hour) +
                                            std::chrono::minutes(minute) +
                                            std::chrono::seconds(second);
    return moment.time_since_epoch().count();
}

}  // namespace base

#include "base/numbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace base {
namespace {

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

// The decimal number at the start of text, as atof reads it in the C locale: digits with
// an optional fraction, then an exponent only when digits follow its 'e'. Empty when
// there is no digit.
struct NumberText {
    std::string_view mantissa;  // digits and the point
    std::string_view exponent;  // after 'e', sign included; empty when there is none
    std::string_view whole;     // mantissa and exponent, as written
};

NumberText ScanNumber(std::string_view text) {
    std::size_t pos = SkipDigits(text, 0);
    const bool integerDigits = pos > 0;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, pos + 1);
        if (integerDigits || fractionEnd > pos + 1) {
            pos = fractionEnd;
        }
    }
    if (pos == 0) {
        return {};
    }
    NumberText number{text.substr(0, pos), {}, text.substr(0, pos)};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponentStart = pos + 1;
        if (exponentStart < text.size() &&
            (text[exponentStart] == '+' || text[exponentStart] == '-')) {
            ++exponentStart;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponentStart);
        if (exponentEnd > exponentStart) {
            number.exponent = text.substr(pos + 1, exponentEnd - pos - 1);
            number.whole = text.substr(0, exponentEnd);
        }
    }
    return number;
}

// Whether a number that does not fit a double is too large (rather than too small): its
// first significant digit stands left of the decimal point once the exponent is applied.
bool IsHuge(const NumberText& number) {
    const std::size_t point = std::min(number.mantissa.find('.'), number.mantissa.size());
    const std::string_view integer = number.mantissa.substr(0, point);
    const std::string_view fraction =
        number.mantissa.substr(std::min(point + 1, number.mantissa.size()));
    // One more than the power of ten of the first significant digit.
    const std::size_t integerZeros = std::min(integer.find_first_not_of('0'), integer.size());
    const long long position =
        integerZeros < integer.size()
            ? static_cast<long long>(integer.size() - integerZeros)
            : -static_cast<long long>(std::min(fraction.find_first_not_of('0'), fraction.size()));
    long long exponent = 0;
    for (char c : number.exponent) {
        if (IsDigit(c) && exponent < 1'000'000) {
            exponent = exponent * 10 + (c - '0');
        }
    }
    if (!number.exponent.empty() && number.exponent[0] == '-') {
        exponent = -exponent;
    }
    return position + exponent > 0;
}

struct SignedText {
    bool negative = false;
    std::string_view rest;  // after the sign
};

// The leading blanks and sign that atoi and atof both accept.
SignedText SkipBlanksAndSign(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    return {negative, text.substr(pos)};
}

double ReadDouble(std::string_view text) {
    const NumberText number = ScanNumber(text);
    if (number.whole.empty()) {
        return 0.0;
    }
    double value = 0.0;
    const auto result =
        std::from_chars(number.whole.data(), number.whole.data() + number.whole.size(), value,
                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        return IsHuge(number) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

}  // namespace

std::int32_t ReadNumber(std::string_view text) {
    const SignedText number = SkipBlanksAndSign(text);
    const double magnitude = ReadDouble(number.rest);
    const double value = number.negative ? -magnitude : magnitude;
    // The 32-bit conversion gives INT32_MIN for anything it cannot hold.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadWholeNumber(std::string_view text) {
    const SignedText number = SkipBlanksAndSign(text);
    // The magnitude stops growing once it is past every 32-bit value.
    constexpr std::int64_t kPastRange = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (std::size_t pos = 0; pos < number.rest.size() && IsDigit(number.rest[pos]); ++pos) {
        magnitude = std::min(magnitude * 10 + (number.rest[pos] - '0'), kPastRange);
    }
    const std::int64_t value = number.negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string FormatNumber(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, result.ptr);
}

}  // namespace base

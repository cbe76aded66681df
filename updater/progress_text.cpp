/*
 * Turns byte counts into the decimal text of the status label. PlainDecimal prints a value in
 * scientific notation with 13 significant digits and rebuilds it without an exponent.
 * FormatByteSize divides by the unit and cuts the text after two decimals, and ProgressText joins
 * done, total and speed.
 */
#include "updater/progress.h"

#include "base/numbers.h"

#include <cstdio>

namespace {

constexpr int kSignificantDigits = 13;

// value as plain decimal text with up to 13 significant digits and no trailing zeros.
std::string PlainDecimal(double value) {
    if (value == 0)
        return "0";
    char scientific[40];
    // Trace of 1.5: "1.500000000000e+00" gives the digits "1500000000000", trimmed to "15",
    // exponent 0, whole 1, so "1.5".
    std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, value);
    const std::string text = scientific;  // like -1.234500000000e+02
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(1, 1);  // the decimal point after the first digit
    // value is nonzero here, so the first digit is never '0' and at least one digit stays.
    digits.erase(digits.find_last_not_of('0') + 1);
    const int exponent = base::ReadWholeNumber(std::string_view(text).substr(e + 1));

    std::string plain;
    if (exponent < 0) {
        // For 0.0123 the exponent is -2: one zero follows "0.", then the digits, giving "0.0123".
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        // Too few digits are padded: 1.5e+03 gives "15", padded to "1500".
        if (digits.size() <= whole)
            plain = digits + std::string(whole - digits.size(), '0');
        else
            plain = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return negative ? "-" + plain : plain;
}

}  // namespace

std::string FormatByteSize(std::int64_t bytes, int unit) {
    double divisor = 0;
    // Units of 0 and below are read as KB.
    switch (unit <= 0 ? 1 : unit) {
        case 1:
            divisor = 1024.0;
            break;
        case 2:
            divisor = 1048576.0;
            break;
        case 3:
            divisor = 1073741824.0;
            break;
        default:
            return "参数错误";
    }
    std::string text = PlainDecimal(static_cast<double>(bytes) / divisor);
    const std::size_t point = text.find('.');
    // Only the text is cut, so 0.0488 KB shows "0.04"; a text without a point, such as "1500",
    // stays whole.
    if (point != std::string::npos && text.size() > point + 3)
        text.resize(point + 3);
    return text;
}

std::string ProgressText(std::int64_t total, std::int64_t done, std::int32_t elapsed,
                         std::int64_t received) {
    // With no elapsed time the speed shows 0 instead of dividing by zero; 2048 bytes in 1000 ms
    // gives 2048 per second, shown as "2".
    const std::int64_t bytesPerSecond = elapsed > 0 ? received * 1000 / elapsed : 0;
    return "文件大小：" + FormatByteSize(done, 2) + "/" + FormatByteSize(total, 2) + "MB速度：" +
           FormatByteSize(bytesPerSecond, 1) + "KB";
}

/*
 * Tests ReadNumber, ReadWholeNumber and FormatNumber from base/numbers.h, using fixed cases and
 * the C library as a reference. ReadNumber is expected to read a leading decimal number with an
 * optional fraction and exponent, cut it towards zero into 32 bits, and return kMin for any result
 * outside that range. ReadWholeNumber reads leading digits only and clamps to the 32-bit range.
 * FormatNumber must print what printf's %.13g prints. The random tests draw short strings from
 * small alphabets with fixed seeds, so each run checks the same inputs.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace base {
namespace {

// The smallest 32-bit value, which ReadNumber is expected to return for any result outside the
// 32-bit range, above it as well as below it.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Fewer than maxLength characters of alphabet.
std::string RandomText(std::mt19937& random, std::string_view alphabet, unsigned maxLength) {
    std::string text;
    // random() % maxLength gives 0 to maxLength - 1, so an empty text can come out and maxLength
    // itself never does; maxLength must not be 0.
    const unsigned length = random() % maxLength;
    for (unsigned j = 0; j < length; ++j) {
        text += alphabet[random() % alphabet.size()];
    }
    return text;
}

TEST(Numbers, ReadNumberReadsTheLeadingNumberAndCutsTowardsZero) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // A result at or past 2^31 on either side gives kMin rather than a clamped value. Examples are
    // 2147483648, and 1e400, which overflows a double. An underflow such as 1e-400 gives 0. Both
    // '1e' and '1e+' keep the 1, since an exponent without digits is not read.
    const Case cases[] = {
        {"65.9", 65},
        {"abc", 0},
        {"-1", -1},
        {"-0.5", 0},
        {"", 0},
        {" \t\n\v\f\r42x", 42},
        {"+7", 7},
        {"- 5", 0},
        {"12abc", 12},
        {"1,5", 1},
        {".5", 0},
        {"5.", 5},
        {"-.9", 0},
        {".", 0},
        {"1e3", 1000},
        {"3.99E1", 39},
        {"1e", 1},
        {"1e+", 1},
        {"2e-1", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"2147483647", 2147483647},
        {"2147483647.9", 2147483647},
        {"2147483648", kMin},
        {"-2147483648.9", kMin},
        {"-2147483649", kMin},
        {"1e400", kMin},
        {"-1e400", kMin},
        {"1e-400", 0},
        {"0.0000001e-400", 0},
        {"0.001e310", kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumber(c.text), c.expected) << '"' << c.text << '"';
    }
    // Four hundred nines overflow a double and give kMin. The second call puts 400 zeros before
    // the 1, so mantissa and exponent combine to 0.1, which cuts to 0.
    EXPECT_EQ(ReadNumber(std::string(400, '9')), kMin);
    EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1e400"), 0);
}

// The C library in the "C" locale is the reference: atof, then the 32-bit conversion.
TEST(Numbers, ReadNumberAgreesWithAtofOnRandomText) {
    std::mt19937 random(1234);
    for (int i = 0; i < 20000; ++i) {
        // The alphabet mixes digits, dots, exponent letters, signs and blanks, so most texts hold
        // partial or malformed numbers.
        const std::string text = RandomText(random, "0123456789..eE+- \t", 12);
        const double reference = std::atof(text.c_str());
        // The bounds are exclusive so the cast only sees values it can take. For example,
        // 2147483647.9 cuts to 2147483647, and anything at or below -2147483649.0 becomes kMin.
        const std::int32_t expected = reference > -2147483649.0 && reference < 2147483648.0
                                          ? static_cast<std::int32_t>(reference)
                                          : kMin;
        ASSERT_EQ(ReadNumber(text), expected) << '"' << text << '"';
    }
}

TEST(Numbers, ReadWholeNumberReadsTheLeadingDigitsAndHoldsTheRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"", 0},
        {"abc", 0},
        {" \t\n\v\f\r42x", 42},
        {"+7", 7},
        {"-7", -7},
        {"- 5", 0},
        {"+-5", 0},
        {"65.9", 65},
        {"1e3", 1},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"99999999999999999999999", kMax},
        {"-99999999999999999999999", kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadWholeNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The C library is the reference: strtoll, held to the 32-bit range.
TEST(Numbers, ReadWholeNumberAgreesWithStrtollOnRandomText) {
    std::mt19937 random(4321);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(random, "0123456789+- \tx", 24);
        // strtoll saturates at the long long limits on overflow, and the clamp then maps that to
        // the 32-bit bounds. The 'x' in the alphabet checks that a hex prefix is not read in base
        // 10.
        const long long reference = std::strtoll(text.c_str(), nullptr, 10);
        const auto expected = static_cast<std::int32_t>(
            std::clamp<long long>(reference, kMin, std::numeric_limits<std::int32_t>::max()));
        ASSERT_EQ(ReadWholeNumber(text), expected) << '"' << text << '"';
    }
}

// %.13g prints at most 13 significant digits and drops trailing zeros. So 3 prints as 3,
// 1234567890123.0 with 13 digits stays plain, and 12345678901234.0 with 14 digits switches to
// exponent form.
TEST(Numbers, FormatNumberMatchesPrintfG13) {
    EXPECT_EQ(FormatNumber(2.547), "2.547");
    EXPECT_EQ(FormatNumber(0.6), "0.6");
    EXPECT_EQ(FormatNumber(3), "3");
    const double values[] = {0.0,  -0.0, 0.1 + 0.2, 1e20,    1234567890123.0, 12345678901234.0,
                             -2.5, 1e-5, 0.0001,    1.0 / 3, 2147483648.0,    -123456.789e-300};
    for (double value : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.13g", value);
        EXPECT_EQ(FormatNumber(value), expected);
    }
}

}  // namespace
}  // namespace base

#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace base {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Numbers, ReadNumberReadsTheLeadingNumberAndCutsTowardsZero) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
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
    EXPECT_EQ(ReadNumber(std::string(400, '9')), kMin);
    EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1e400"), 0);
}

// The C library in the "C" locale is the reference: atof, then the 32-bit conversion.
TEST(Numbers, ReadNumberAgreesWithAtofOnRandomText) {
    std::mt19937 random(1234);
    const std::string alphabet = "0123456789..eE+- \t";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int j = 0; j < length; ++j) {
            text += alphabet[random() % alphabet.size()];
        }
        const double reference = std::atof(text.c_str());
        const std::int32_t expected = reference > -2147483649.0 && reference < 2147483648.0
                                          ? static_cast<std::int32_t>(reference)
                                          : kMin;
        ASSERT_EQ(ReadNumber(text), expected) << '"' << text << '"';
    }
}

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

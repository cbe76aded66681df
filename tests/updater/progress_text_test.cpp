// The download's size and speed texts.

#include "updater/progress.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatByteSize, CutsToTwoDecimalsWithoutRounding) {
    struct Case {
        std::int64_t bytes;
        int unit;
        const char* text;
    };
    const Case cases[] = {
        {1572864, 2, "1.5"},
        {1048576, 2, "1"},
        {1234567, 2, "1.17"},
        {50, 2, "0.00"},  // 0.0000476..., never in exponent form
        {0, 2, "0"},
        {1023, 1, "0.99"},
        {2048, 0, "2"},  // a unit of 0 or below counts as KB
        {2048, -3, "2"},
        {3221225472, 3, "3"},
        {10240000000000, 1, "10000000000"},  // large figures stay plain too
        {-1536, 1, "-1.5"},
        {5, 4, "参数错误"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes, c.unit), c.text) << c.bytes << " unit " << c.unit;
}

TEST(ProgressText, SizesAndAverageSpeed) {
    // 512000 bytes in 500 ms: 1024000 bytes a second, 1000 KB.
    EXPECT_EQ(ProgressText(2097152, 1572864, 500, 512000), "文件大小：1.5/2MB速度：1000KB");
    // Without a Content-Length the total reads 0.
    EXPECT_EQ(ProgressText(0, 10240, 10, 10240), "文件大小：0.00/0MB速度：1000KB");
}

}  // namespace

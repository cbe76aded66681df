/*
 * Table test for ReadContentRange on Content-Range header values. Accepted forms give the first
 * byte and the complete length, with -1 for a part given as "*". Malformed, reversed,
 * out-of-bounds and overflowing forms give no value.
 */
#include "base/content_range.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(ReadContentRange, PartsLengthsAndRefusedForms) {
    struct Case {
        const char* value;
        bool read;
        std::int64_t first, completeLength;
    };
    const Case cases[] = {
        {"bytes 5000-29999/30000", true, 5000, 30000},
        {"  Bytes 0-0/1 ", true, 0, 1},
        {"bytes 5-9/*", true, 5, -1},
        {"bytes */30000", true, -1, 30000},
        // Beyond 32 bits: a part that starts past 2 GiB.
        {"bytes 2147483648-2147493887/2147493888", true, 2147483648, 2147493888},
        {"bytes */*", false, 0, 0},
        {"bytes 9-5/30", false, 0, 0},   // last before first
        {"bytes 0-30/30", false, 0, 0},  // last at the length
        {"bytes -5/30", false, 0, 0},    // a suffix is no answer
        {"bytes 0-/30", false, 0, 0},
        {"bytes +1-5/30", false, 0, 0},
        {"bytes 0-5/30x", false, 0, 0},
        {"bytes 0-5", false, 0, 0},
        {"items 0-5/30", false, 0, 0},
        {"bytes 99999999999999999999-1/2", false, 0, 0},  // beyond 64 bits
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ContentRange> range = ReadContentRange(c.value);
        // ASSERT stops the test at the first wrong accept or refuse, so the fields are compared
        // only for values that were read.
        ASSERT_EQ(range.has_value(), c.read) << c.value;
        if (range) {
            EXPECT_EQ(range->first, c.first) << c.value;
            EXPECT_EQ(range->completeLength, c.completeLength) << c.value;
        }
    }
}

}  // namespace
}  // namespace base

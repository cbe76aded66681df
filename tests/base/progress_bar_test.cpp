#include "base/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace base {
namespace {

TEST(BarPosition, ScalesTruncatesAndStaysInRange) {
    struct Case {
        std::int64_t done, total;
        int minimum, maximum;
        int position;
    };
    const Case cases[] = {
        {0, 0, 0, 100, 0},
        {5000, 0, 0, 100, 0},  // nothing to do: an empty bar, not a full one
        {1, 3, 0, 100, 33},
        {2, 3, 0, 100, 66},
        {100, 100, 0, 100, 100},
        {300, 100, 0, 100, 100},  // more than the total: a full bar
        {5000, 1000, 0, 100, 100},
        {-5, 10, 0, 100, 0},
        {5, -10, 0, 100, 0},
        {0, 0, 10, 100, 10},  // held within a range that leaves 0 out
        {1, 20, 10, 100, 10},
        {999, 1000, 0, 1000, 999},
        {INT64_MAX / 2, INT64_MAX, 0, 1000, 500},  // figures beyond 32 bits
        {std::int64_t{5} << 32, std::int64_t{10} << 32, 0, 100, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BarPosition(c.done, c.total, c.minimum, c.maximum), c.position)
            << c.done << "/" << c.total << " in " << c.minimum << ".." << c.maximum;
    }
}

}  // namespace
}  // namespace base

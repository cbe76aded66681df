// The version check of the updater: which offered version means an update.

#include "updater/update_flow.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, OnlyTheSameTextMeansNoUpdate) {
    const struct {
        const char* offered;
        const char* current;
        OfferedVersion outcome;
    } cases[] = {
        {"", "1.0.0.3", OfferedVersion::kMissing},
        {"", "", OfferedVersion::kMissing},
        {"1.0.0.3", "1.0.0.3", OfferedVersion::kSame},
        {"1.0.0.4", "1.0.0.3", OfferedVersion::kOther},
        {"1.0.0.2", "1.0.0.3", OfferedVersion::kOther},  // no order: another release is taken
        {"1.0.0.3 ", "1.0.0.3", OfferedVersion::kOther},
        {"1.0.0.10", "1.0.0.1", OfferedVersion::kOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(c.offered, c.current), c.outcome)
            << "\"" << c.offered << "\" against \"" << c.current << "\"";
}

}  // namespace

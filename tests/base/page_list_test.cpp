#include "base/page_list.h"
#include "base/panel_schedule.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using Members = std::vector<std::string>;

TEST(PageList, CutsAtEveryHttpScheme) {
    struct Case {
        const char* text;
        Members members;
    };
    const Case cases[] = {
        {"", {}},
        {"http://a/1\r\nhttp://b/2\r\n", {"", "a/1\r\n", "b/2\r\n"}},
        {"http://a/1", {"", "a/1"}},
        {"http://http://a", {"", "", "a"}},
        {"http://a/1http://", {"", "a/1"}},  // nothing after the last: no member
        {"no scheme at all", {"no scheme at all"}},
        {"lead http://a", {"lead ", "a"}},
        {"HTTP://upper", {"HTTP://upper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CutPageList(c.text), c.members);
    }
}

TEST(PageList, EmptyMembersBecomeTheFallback) {
    EXPECT_EQ(PageAddresses({"", "a/1\r\n", "b"}, "http://s/box"),
              (Members{"http://s/box", "http://a/1\r\n", "http://b"}));
}

TEST(PageList, AMegabyteWithoutSchemeIsOneMember) {
    const std::string text(1 << 20, 'x');
    const Members members = CutPageList(text);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(PageAddresses(members, "f")[0], "http://" + text);
}

TEST(PageList, EachMemberIsPickedWithEvenOdds) {
    for (const std::size_t count : {1u, 2u, 3u, 7u}) {
        std::vector<int> picks(count);
        constexpr int kDraws = 70000;
        // Multiplying the tick by 7919 spreads the draws. Each member must land within 2 percent
        // of all draws of its even share, e.g. 10000 of 70000 for count 7, give or take 1400.
        for (std::uint32_t tick = 0; tick < kDraws; ++tick)
            ++picks.at(PickPage(count, tick * 7919u));
        for (const int picked : picks)
            EXPECT_NEAR(picked, kDraws / static_cast<double>(count), kDraws * 0.02) << count;
    }
}

TEST(PageList, BrowserAddressDropsLineBreaksAndEdgeBlanks) {
    EXPECT_EQ(BrowserAddressText("http://a/1\r\n"), "http://a/1");
    EXPECT_EQ(BrowserAddressText(" \thttp://a/\n1 x\x01 "), "http://a/1 x");
    EXPECT_EQ(BrowserAddressText("\r\n"), "");
}

// Only ticks 2 and 10 give a period; the ticks around them give none.
TEST(PanelSchedule, PeriodChangesAtTwoAndTenLoadsOnly) {
    EXPECT_EQ(PanelPeriodAtTick(0), std::nullopt);
    EXPECT_EQ(PanelPeriodAtTick(2), kPanelSlowPeriodMs);
    EXPECT_EQ(PanelPeriodAtTick(3), std::nullopt);
    EXPECT_EQ(PanelPeriodAtTick(10), 0);
    EXPECT_EQ(PanelPeriodAtTick(11), std::nullopt);
}

}  // namespace
}  // namespace base

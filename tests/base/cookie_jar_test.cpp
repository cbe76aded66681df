/*
 * Tests ParseCookieDate on the date forms servers send, then CookieJar. File stores one Set-Cookie
 * value for a host at a given time. CookieLine builds the Cookie header for a host, path, https
 * flag and time. PersistentText writes only cookies with an expiry, and ReadPersistentText loads
 * them into another jar, skipping lines it cannot read and cookies expired by then.
 */
#include "base/cookie_jar.h"
#include "base/cookie_date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace base {
namespace {

constexpr std::int64_t kNow = 1700000000;       // 2023-11-14
constexpr std::int64_t kYear2100 = 4102444800;  // 2100-01-01 00:00:00 UTC

TEST(CookieDate, ReadsTheFormsThatServersSend) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // Two-digit years 00 and 70 map to 2000 and 1970. Impossible days, hour 24, year 1600 and a
    // missing time give no value.
    const Case cases[] = {
        {"Fri, 01 Jan 2100 00:00:00 GMT", kYear2100},
        {"Friday, 01-Jan-00 00:00:00 GMT", 946684800},  // two-digit year 00 is 2000
        {"Thu Jan  1 00:00:01 1970", 1},                // asctime form
        {"01 jan 70 00:00:00", 0},                      // 70 is 1970
        {"Sat, 29 Feb 2020 12:30:45 GMT", 1582979445},
        {"Sun, 30 Feb 2020 12:30:45 GMT", std::nullopt},  // no such day
        {"Fri, 01 Jan 2100 24:00:00 GMT", std::nullopt},
        {"Fri, 01 Jan 1600 00:00:00 GMT", std::nullopt},
        {"Fri, 01 Jan 2100 GMT", std::nullopt},  // no time
        {"", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCookieDate(c.text), c.seconds);
    }
}

TEST(CookieJar, CookiesGoToTheirHostAndPathInOrder) {
    CookieJar jar;
    jar.File("Host.example", "a", "1", kNow);
    jar.File("host.example", "deep", "2; Path=/docs", kNow);
    jar.File("host.example", "b", "3; path=/", kNow);
    jar.File("host.example", "wide", "4; Domain=.Host.Example", kNow);  // hosts below it too
    jar.File("other.example", "c", "5", kNow);
    jar.File("host.example", "", "bare", kNow);
    // The longer path's cookie comes first, then the rest in filing order. The query is ignored,
    // and a nameless cookie is sent as its bare value.
    EXPECT_EQ(jar.CookieLine("host.example", "/docs/x?q=1", false, kNow),
              "deep=2; a=1; b=3; wide=4; bare");
    // Host names match without case, and "/docsx" is not under the path "/docs", so "deep" is left
    // out.
    EXPECT_EQ(jar.CookieLine("HOST.EXAMPLE", "/docsx", false, kNow), "a=1; b=3; wide=4; bare");
    // Only the cookie with a Domain attribute reaches hosts below it. "nothost.example" gets
    // nothing even though it ends with the host's text.
    EXPECT_EQ(jar.CookieLine("sub.host.example", "/", false, kNow), "wide=4");
    EXPECT_EQ(jar.CookieLine("nothost.example", "/", false, kNow), "");
    EXPECT_EQ(jar.CookieLine("unrelated.test", "/", false, kNow), "");
}

TEST(CookieJar, ReplacesKeepsOrderAndExpires) {
    CookieJar jar;
    jar.File("h", "a", "1", kNow);
    jar.File("h", "b", "2", kNow);
    // Filing the same name again replaces the value but keeps the cookie's place, so "a" stays
    // before "b".
    jar.File("h", "a", "changed", kNow);
    EXPECT_EQ(jar.CookieLine("h", "/", false, kNow), "a=changed; b=2");
    jar.File("h", "a", "x; Expires=Thu, 01 Jan 1970 00:00:01 GMT", kNow);
    // Max-Age=0 removes the cookie even though Expires lies in 2100, so Max-Age takes precedence.
    jar.File("h", "b", "x; Max-Age=0; Expires=Fri, 01 Jan 2100 00:00:00 GMT", kNow);
    EXPECT_EQ(jar.CookieLine("h", "/", false, kNow), "");
    jar.File("h", "short", "1; Max-Age=10", kNow);
    EXPECT_EQ(jar.CookieLine("h", "/", false, kNow + 9), "short=1");
    // Max-Age=10 gives expiry kNow + 10, which is exclusive: the cookie is sent at kNow + 9 but
    // not at kNow + 10.
    EXPECT_EQ(jar.CookieLine("h", "/", false, kNow + 10), "");
    // A Max-Age beyond the last time that can be counted keeps the cookie to that time.
    jar.File("h", "long", "1; Max-Age=9223372036854775807", kNow);
    // kNow plus the largest Max-Age would overflow, so the expiry saturates at the largest int64.
    EXPECT_EQ(jar.Cookies().back().expiry, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jar.CookieLine("h", "/", false, kYear2100), "long=1");
}

TEST(CookieJar, RefusesWhatAServerMayNotSet) {
    CookieJar jar;
    // Each of these is refused: a Domain that does not contain the host, a dotless Domain, a
    // partial Domain for an IP host, a value with a line break, and a blank name with a blank
    // value.
    jar.File("h.example", "a", "1; Domain=other.example", kNow);
    jar.File("h.example", "b", "1; Domain=example", kNow);  // no dot: a whole top level
    jar.File("10.0.0.1", "c", "1; Domain=0.0.1", kNow);
    jar.File("h.example", "d", "line\nbreak", kNow);
    jar.File("h.example", "   ", "   ", kNow);
    jar.File("h.example", "e", "1; Secure", kNow);  // kept, but for https only
    EXPECT_EQ(jar.CookieLine("h.example", "/", false, kNow), "");
    EXPECT_EQ(jar.CookieLine("h.example", "/", true, kNow), "e=1");
}

TEST(CookieJar, CookiesWithAnExpiryOutliveTheRun) {
    CookieJar jar;
    jar.File("h", "session", "1", kNow);
    jar.File("h", "kept", "tab\there%09; Expires=Fri, 01 Jan 2100 00:00:00 GMT; Path=/p", kNow);
    jar.File("h", "", "nameless; Max-Age=100", kNow);
    jar.File("h.example", "wide", "w; Domain=h.example; Max-Age=5000; Secure", kNow);
    // The session cookie has no expiry, so it is not written.
    const std::string text = jar.PersistentText(kNow);

    CookieJar next;
    // The leading garbage lines are skipped, and the cookies are read 50 seconds later.
    next.ReadPersistentText("garbage\nmore\tgarbage\n" + text, kNow + 50);
    EXPECT_EQ(next.CookieLine("h", "/p", false, kNow + 50), "kept=tab\there%09; nameless");
    EXPECT_EQ(next.CookieLine("sub.h.example", "/", true, kNow + 50), "wide=w");
    // Writing back what was read gives the same text.
    EXPECT_EQ(next.PersistentText(kNow + 50), text);
    // Expired meanwhile: not read.
    CookieJar later;
    later.ReadPersistentText(text, kNow + 200);
    // At kNow + 200, "nameless" (Max-Age=100) has expired. "wide" (Max-Age=5000) is still kept but
    // does not match host "h", so only "kept" is sent.
    EXPECT_EQ(later.CookieLine("h", "/p", false, kNow + 200), "kept=tab\there%09");
}

// A server may send a path with a lone CR or LF in it (the header lines end at CR LF only):
// the cookie file keeps such a cookie on its one line.
TEST(CookieJar, LineBreaksInAPathStayOnTheCookiesLine) {
    CookieJar jar;
    jar.File("h", "a", "1; Path=/x\ny\rz; Max-Age=100", kNow);
    jar.File("h", "b", "2; Path=/x%0Ay; Max-Age=100", kNow);
    const std::string text = jar.PersistentText(kNow);
    // No CR, and exactly one newline per cookie, so the line breaks in the first path must be
    // written in another form.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

    CookieJar next;
    next.ReadPersistentText(text, kNow);
    EXPECT_EQ(next.PersistentText(kNow), text);
    EXPECT_EQ(next.CookieLine("h", "/x\ny\rz", false, kNow), "a=1");
    // The literal "%0A" in b's path must stay distinct and not be turned into a line break when
    // read back.
    EXPECT_EQ(next.CookieLine("h", "/x%0Ay", false, kNow), "b=2");
}

}  // namespace
}  // namespace base

// The cookie file and the cookie engine's lines: a file of earlier versions still loads,
// what the engine holds writes back in the same form, and what neither can hold is left out.

#include "base/cookie_file.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// A fixed current time. A file expiry equal to it already counts as expired, and expiry 0 marks a
// session cookie; both are dropped.
constexpr std::int64_t kNow = 1700000000;  // 2023-11-14

// In the file form, second field 0 adds a leading dot and becomes TRUE, while 1 becomes FALSE; the
// fourth field maps 1 to TRUE. Values are percent-decoded ("%25" gives "%"), and a malformed "%3"
// is kept as is. Values that decode to a tab or line break are dropped, as are a #HttpOnly_
// prefix, a path without a slash, an empty host, a non-numeric expiry, and a wrong field count.
TEST(CookieFile, FileLinesBecomeEngineLines) {
    struct Case {
        const char* file;
        std::vector<std::string> engine;
    };
    const Case cases[] = {
        {"example.org\t1\t/\t0\t4102444800\tid\ta3f",
         {"example.org\tFALSE\t/\tFALSE\t4102444800\tid\ta3f"}},
        {"example.org\t0\t/a\t1\t4102444800\tn\t",
         {".example.org\tTRUE\t/a\tTRUE\t4102444800\tn\t"}},
        {"example.org\t1\t/\t0\t4102444800\tp\t100%25 %3",
         {"example.org\tFALSE\t/\tFALSE\t4102444800\tp\t100% %3"}},
        {"a\t1\t/\t0\t4102444800\tx\t1\r\nb\t1\t/\t0\t4102444800\ty\t2\n",
         {"a\tFALSE\t/\tFALSE\t4102444800\tx\t1", "b\tFALSE\t/\tFALSE\t4102444800\ty\t2"}},
        {"example.org\t1\t/\t0\t1700000000\texpired\t1", {}},
        {"example.org\t1\t/\t0\t0\tsession\t1", {}},
        {"example.org\t1\t/\t0\t4102444800\t\tnameless", {}},
        {"example.org\t1\t/\t0\t4102444800\ttab\ta%09b", {}},
        {"example.org\t1\t/\t0\t4102444800\tbreak\ta%0Ab", {}},
        {"#HttpOnly_example.org\t1\t/\t0\t4102444800\tn\tv", {}},
        {"example.org\t1\tno-slash\t0\t4102444800\tn\tv", {}},
        {"\t1\t/\t0\t4102444800\tn\tv", {}},
        {"example.org\t1\t/\t0\tsoon\tn\tv", {}},
        {"example.org\t1\t/\t0\t4102444800\tn", {}},
        {"example.org\t1\t/\t0\t4102444800\tn\tv\textra", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineCookieLines(c.file, kNow), c.engine) << c.file;
}

// The reverse mapping drops the leading dot and the #HttpOnly_ prefix and writes "%" as "%25".
// Session, expired and unreadable lines are left out.
TEST(CookieFile, EngineLinesWithAnExpiryAreWrittenInTheFilesForm) {
    const std::vector<std::string> engine = {
        "example.org\tFALSE\t/\tFALSE\t4102444800\tid\ta3f",
        ".example.net\tTRUE\t/a b\tTRUE\t4102444800\tn\t50%",
        "#HttpOnly_example.com\tFALSE\t/\tFALSE\t4102444800\th\t1",
        "example.org\tFALSE\t/\tFALSE\t0\tsession\t1",
        "example.org\tFALSE\t/\tFALSE\t1600000000\texpired\t1",
        "not a cookie line",
    };
    const std::string file = CookieFileText(engine, kNow);
    EXPECT_EQ(file,
              "example.org\t1\t/\t0\t4102444800\tid\ta3f\n"
              "example.net\t0\t/a b\t1\t4102444800\tn\t50%25\n"
              "example.com\t1\t/\t0\t4102444800\th\t1\n");
    // Reading the written file back and writing it again gives the same text.
    EXPECT_EQ(CookieFileText(EngineCookieLines(file, kNow), kNow), file);
}

}  // namespace
}  // namespace base

/*
 * Checks the header text built for a request: default lines, lines for posted data, splitting into
 * lines, and fitting into a fixed room.
 */
#include "base/request_headers.h"

#include <gtest/gtest.h>

namespace base {
namespace {

constexpr const char* kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*\r\n";

// Accept, Referer (the address) and Accept-Language are appended in that order, each only if its
// name occurs anywhere in the text in any case, so "X-Referer" counts as naming Referer.
TEST(RequestHeaders, DefaultLinesAreAppendedUnlessTheTextNamesThem) {
    const std::string address = "http://h/p";
    EXPECT_EQ(CompleteRequestHeaders("", address),
              std::string(kAcceptLine) + "Referer: http://h/p\r\nAccept-Language: zh-cn\r\n");
    // Names are found anywhere and in any case; the caller's lines stay as they are.
    EXPECT_EQ(CompleteRequestHeaders("accept: a\r\nX-Referer: b\r\n", address),
              "accept: a\r\nX-Referer: b\r\nAccept-Language: zh-cn\r\n");
    // A text without its line end is joined to the first appended line.
    EXPECT_EQ(CompleteRequestHeaders("Accept: x\r\nReferer: r\r\nX-A: 1", address),
              "Accept: x\r\nReferer: r\r\nX-A: 1Accept-Language: zh-cn\r\n");
}

// Content-Length counts bytes: "a=1&b=" is 6 plus two raw bytes, giving 8. Content-Type is added
// only when not named already, and empty data adds nothing.
TEST(RequestHeaders, APostWithDataNamesItsTypeAndLength) {
    EXPECT_EQ(AddPostHeaders("", "a=1&b=\xc4\xe3"),
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 8\r\n");
    EXPECT_EQ(AddPostHeaders("content-type: text/plain\r\n", "x"),
              "content-type: text/plain\r\nContent-Length: 1\r\n");
    EXPECT_EQ(AddPostHeaders("X: 1\r\n", ""), "X: 1\r\n");
}

// Only "\r\n" ends a line; a bare "\n" stays inside one, and empty lines are dropped.
TEST(RequestHeaders, HeaderLinesSplitAtLineEnds) {
    EXPECT_EQ(HeaderLines("A: 1\r\n\r\nB: 2\nC\r\nD: 4"),
              (std::vector<std::string>{"A: 1", "B: 2\nC", "D: 4"}));
}

TEST(RequestHeaders, RawHeadersFitWithTheirZeroByteOrBecomeBlanks) {
    // kRawHeaderRoom includes the terminating zero byte, so kRawHeaderRoom - 1 characters fit
    // unchanged; one more and the result is kRawHeaderRoom blanks.
    const std::string fits(kRawHeaderRoom - 1, 'h');
    EXPECT_EQ(FitRawHeaders(fits), fits);
    EXPECT_EQ(FitRawHeaders(fits + "h"), std::string(kRawHeaderRoom, ' '));
}

}  // namespace
}  // namespace base

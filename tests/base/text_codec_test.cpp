#include "base/text_codec.h"
#include "support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string Utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

struct CodecCase {
    const char* utf8;
    std::string cp936;
};

TEST(TextCodec, EncodesAndDecodesOneTwoAndFourByteForms) {
    const CodecCase cases[] = {
        {"", ""},
        {"plain ASCII [s] k=v;", "plain ASCII [s] k=v;"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"癩", "\xB0\x5D"},      // trail byte ']'
        {"\u20AC", "\xA2\xE3"},  // the euro sign is a two-byte code of GB18030
        {"\u00A5", "\x81\x30\x84\x36"},
        {"\u0080", "\x81\x30\x81\x30"},  // first four-byte code
        {"\uFFFD", "\x84\x31\xA4\x37"},
        {"\uFFFF", "\x84\x31\xA4\x39"},  // last four-byte code of the BMP
        {"\U0001F600", "\x94\x39\xFC\x36"},
        {"\U00010000", "\x90\x30\x81\x30"},
        {"\U0010FFFF", "\xE3\x32\x9A\x35"},
        {"a中\U0001F600b",
         "a\xD6\xD0\x94\x39\xFC\x36"
         "b"},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(EncodeCp936(c.utf8), c.cp936);
        EXPECT_EQ(DecodeCp936(c.cp936), c.utf8);
        EXPECT_EQ(Cp936Length(c.utf8), c.cp936.size());
    }
}

TEST(TextCodec, EveryBmpCharacterAndTwoByteCodeRoundTrips) {
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const std::string text = Utf8(cp);
        const std::string bytes = EncodeCp936(text);
        ASSERT_EQ(DecodeCp936(bytes), text) << std::hex << static_cast<unsigned>(cp);
        ASSERT_TRUE(cp < 0x80 ? bytes.size() == 1 : bytes.size() == 2 || bytes.size() == 4);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(EncodeCp936(DecodeCp936(bytes)), bytes) << std::hex << lead << ' ' << trail;
        }
    }
    for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x1001) {
        ASSERT_EQ(DecodeCp936(EncodeCp936(Utf8(cp))), Utf8(cp));
    }
}

TEST(TextCodec, InvalidBytesBecomeReplacementAndNeverSwallowWhatFollows) {
    const std::string r = kReplacement;
    struct Invalid {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Invalid cases[] = {
        {"lone 0x80", "\x80", r},
        {"lone 0xFF", "\xFF", r},
        {"lead at the end", "a\x81", "a" + r},
        {"lead before a line end", "\x81\n", r + "\n"},
        {"lead before a blank and '='", "\xD6 =", r + " ="},
        {"cut four-byte form", "\x81\x30\x81", r + "0" + r},
        {"four-byte form past the BMP area", "\x84\x31\xA5\x30", r + "1" + r + "0"},
        {"four-byte form past U+10FFFF", "\xE3\x32\x9A\x36", r + "2" + r + "6"},
        {"bad third byte", "\x81\x30\x20\x30", r + "0 0"},
    };
    for (const Invalid& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCp936(c.bytes), c.expected);
    }
}

TEST(TextCodec, InvalidUtf8IsEncodedAsReplacement) {
    const std::string replacement = "\x84\x31\xA4\x37";
    EXPECT_EQ(EncodeCp936("a\xC0\xAF"
                          "b"),
              "a" + replacement + replacement + "b");                                 // overlong
    EXPECT_EQ(EncodeCp936("\xED\xA0\x80"), replacement + replacement + replacement);  // surrogate
    EXPECT_EQ(EncodeCp936("\xE4\xB8"), replacement + replacement);  // cut sequence
    EXPECT_EQ(EncodeCp936("\xF4\x90\x80\x80").size(), 16u);         // past U+10FFFF
    EXPECT_EQ(Cp936Length("a\xC0"), 5u);
    for (const char* invalid : {"a\xC0\xAF", "\xED\xA0\x80", "\xE4\xB8", "\xF4\x90\x80\x80",
                                "\xC4\xFA\xBA\xC3"})  // the last: 你好 in GBK
        EXPECT_FALSE(IsUtf8(invalid)) << invalid;
    EXPECT_TRUE(IsUtf8("a中\U0001F600\xEF\xBF\xBD"));  // U+FFFD itself is a character
    EXPECT_TRUE(IsUtf8(""));
}

TEST(TextCodec, Utf16LeRoundTripsWithSurrogatePairs) {
    const std::string utf16("a\0\x2D\x4E\x3D\xD8\x00\xDE", 8);
    EXPECT_EQ(test_support::EncodeUtf16Le("a中\U0001F600"), utf16);
    EXPECT_EQ(DecodeUtf16Le(utf16), "a中\U0001F600");
    EXPECT_EQ(DecodeUtf16Le(std::string("\x3D\xD8"
                                        "a\0",
                                        4)),
              kReplacement + "a");                                         // lone high
    EXPECT_EQ(DecodeUtf16Le(std::string("\x00\xDE", 2)), kReplacement);    // lone low
    EXPECT_EQ(DecodeUtf16Le(std::string("a\0b", 3)), "a" + kReplacement);  // odd byte
}

}  // namespace
}  // namespace base

#include "base/text_codec.h"
#include "support/utf16_text.h"

#include <gtest/gtest.h>

#include <random>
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

// A byte kept from invalid code page 936 as the decoder gives it: U+FFFD and the variation
// selector that names the byte.
std::string Kept(unsigned char byte) {
    return kReplacement + Utf8(0xE0100 + byte - 0x80);
}

const std::string kReplacementBytes = "\x84\x31\xA4\x37";  // U+FFFD in GB18030
const std::string kVs17Bytes = "\xD3\x36\xAF\x34";         // U+E0100 in GB18030

struct BrokenCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// Invalid bytes are kept: each decodes on its own, so what follows reads as itself, and the
// text encodes back to the very bytes.
TEST(TextCodec, InvalidBytesAreKeptAndComeBackByteForByte) {
    const BrokenCase cases[] = {
        {"lead before a blank", "\x81 ", Kept(0x81) + " "},
        {"0xFF, 0x80", "\xFF\x80", Kept(0xFF) + Kept(0x80)},
        {"lone 0x80", "\x80", Kept(0x80)},
        {"lone 0xFF", "\xFF", Kept(0xFF)},
        {"lead at the end", "a\x81", "a" + Kept(0x81)},
        {"lead before a line end", "\x81\r\n", Kept(0x81) + "\r\n"},
        {"lead before '=' and a quote", "\xD6=\"", Kept(0xD6) + "=\""},
        {"lead before a trail-range letter: one character", "\x81\x41", "丄"},
        {"lead before a double-byte character: GBK pairs them", "\x81\xD6\xD0", "佒" + Kept(0xD0)},
        {"valid four-byte form", "\x81\x30\x81\x30", "\u0080"},
        {"cut four-byte form", "\x81\x30\x81", Kept(0x81) + "0" + Kept(0x81)},
        {"four-byte form past the BMP area", "\x84\x31\xA5\x30",
         Kept(0x84) + "1" + Kept(0xA5) + "0"},
        {"four-byte form past U+10FFFF", "\xE3\x32\x9A\x36", Kept(0xE3) + "2" + Kept(0x9A) + "6"},
        {"bad third byte", "\x81\x30\x20\x30", Kept(0x81) + "0 0"},
        {"amid valid text", "\xD6\xD0\x81 \xCE\xC4\xFF\x80\x94\x39\xFC\x36" + kReplacementBytes,
         "中" + Kept(0x81) + " 文" + Kept(0xFF) + Kept(0x80) + "\U0001F600" + kReplacement},
        // Valid text that looks like a kept byte gets VS256 between U+FFFD and the selector.
        {"U+FFFD of the text before VS17", kReplacementBytes + kVs17Bytes,
         kReplacement + Utf8(0xE01EF) + Utf8(0xE0100)},
        {"U+FFFD of the text before VS256", kReplacementBytes + "\xD3\x36\xC7\x33",
         kReplacement + Utf8(0xE01EF) + Utf8(0xE01EF)},
        {"VS17 after a character (a variation sequence)", "\xB8\xF0" + kVs17Bytes,
         "葛" + Utf8(0xE0100)},
        {"VS17 after a kept byte", "\x80" + kVs17Bytes, Kept(0x80) + Utf8(0xE0100)},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCp936(c.bytes), c.text);
        EXPECT_EQ(EncodeCp936(c.text), c.bytes);
        EXPECT_EQ(Cp936Length(c.text), c.bytes.size());
    }
}

TEST(TextCodec, AnyBytesDecodeToATextThatEncodesBackToThem) {
    for (int first = 0; first < 0x100; ++first) {
        for (int second = 0; second < 0x100; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(EncodeCp936(DecodeCp936(bytes)), bytes) << std::hex << first << ' ' << second;
        }
    }
    // Longer strings of the bytes that make and break four-byte forms and U+FFFD.
    const std::string alphabet =
        "\x80\x81\x84\x90\xA4\xA5\xD3\xE3\xFE\xFF"
        "01379A ";
    std::mt19937 random(24);
    for (int n = 0; n < 200000; ++n) {
        std::string bytes(random() % 12 + 1, ' ');
        for (char& byte : bytes)
            byte = alphabet[random() % alphabet.size()];
        ASSERT_EQ(EncodeCp936(DecodeCp936(bytes)), bytes) << ::testing::PrintToString(bytes);
    }
}

// After an edit, a kept byte may stand before bytes that it would join into a character: it
// is written as U+FFFD then, so it never changes the character after it.
TEST(TextCodec, AKeptByteThatWouldJoinWhatFollowsIsWrittenAsReplacement) {
    const std::string r = kReplacementBytes;
    const BrokenCase cases[] = {
        {"before a letter", r + "A", Kept(0x81) + "A"},
        {"before a double-byte character", r + "\xD6\xD0", Kept(0x81) + "中"},
        {"before a kept lead byte", r + "\x81", Kept(0x81) + Kept(0x81)},
        {"before a kept 0xFF: stays", "\x81\xFF", Kept(0x81) + Kept(0xFF)},
        {"0x80 before a letter: stays",
         "\x80"
         "A",
         Kept(0x80) + "A"},
        // The second byte joins U+0080's form; written as U+FFFD, it makes the first join.
        {"made to join by the one after it", r + "1" + r + "0\x81\x30\x81\x30",
         Kept(0x84) + "1" + Kept(0xA5) + "0\u0080"},
        {"VS256 after U+FFFD before a letter is dropped", r + "a",
         kReplacement + Utf8(0xE01EF) + "a"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeCp936(c.text), c.bytes);
        EXPECT_EQ(Cp936Length(c.text), c.bytes.size());
        EXPECT_EQ(EncodeCp936(DecodeCp936(c.bytes)), c.bytes);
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
    // U+FFFD before a selector that names a kept byte reads with VS256 between them, so that
    // the text, saved in code page 936, reads back as itself.
    const std::string looksKept = DecodeUtf16Le(test_support::EncodeUtf16Le("\uFFFD\U000E0100"));
    EXPECT_EQ(looksKept, kReplacement + Utf8(0xE01EF) + Utf8(0xE0100));
    EXPECT_EQ(DecodeCp936(EncodeCp936(looksKept)), looksKept);
}

}  // namespace
}  // namespace base

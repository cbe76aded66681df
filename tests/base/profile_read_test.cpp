#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "base/profile.h"
#include "base/text_codec.h"
#include "support/utf16_text.h"

namespace base {
namespace {

struct ReadCase {
    const char* rule;
    std::string file;
    const char* section;
    const char* key;
    const char* dflt;
    std::string expected;
    std::size_t bufferSize = kProfileValueBuffer;
};

TEST(ProfileRead, FollowsTheReadingRules) {
    const std::string gbkValue = EncodeCp936("值");
    const ReadCase cases[] = {
        {"CR LF line ends", "[s]\r\nk=v\r\n", "s", "k", "d", "v"},
        {"LF line ends", "[s]\nk=v\n", "s", "k", "d", "v"},
        {"CR line ends", "[s]\rk=v\r", "s", "k", "d", "v"},
        {"mixed line ends", "[s]\rk=v\nj=w\r\nx=y", "s", "j", "d", "w"},
        {"blanks around key and value", "[s]\n  Key \t=\t  some value  \t\n", "s", "Key", "d",
         "some value"},
        {"vertical tab is a blank", "[s]\n\vk\v=\vv\v\n", "s", "k", "d", "v"},
        {"first = splits", "[s]\nmy key = a = b\n", "s", "my key", "d", "a = b"},
        {"header name trimmed", "[  Sec  ]\nk=v\n", "Sec", "k", "d", "v"},
        {"rest of header line ignored", "[s]k=v\nk=w\n", "s", "k", "d", "w"},
        {"header name ends at first ]", "[a]b]\nk=v\n", "a", "k", "d", "v"},
        {"header without ]", "[open\nk=v\n", "open", "k", "d", "v"},
        {"blanks before [", " \t[s]\nk=v\n", "s", "k", "d", "v"},
        {"ASCII case ignored", "[DATA]\nNAME1=x\n", "data", "name1", "d", "x"},
        {"non-ASCII names exact", EncodeCp936("[数据]\n名称=x\n"), "数据", "名称", "d", "x"},
        {"non-ASCII case not folded", EncodeCp936("[s]\nÄ=x\n"), "s", "ä", "d", "d"},
        {"caller's names trimmed of spaces", "[s]\nname1=x\n", " s ", " name1 ", "d", "x"},
        {"caller's TAB not trimmed", "[s]\nname1=x\n", "s", "\tname1", "d", "d"},
        {"quotes removed, blanks kept", "[s]\nk=  \"  x  \"  \n", "s", "k", "d", "  x  "},
        {"one pair of quotes only", "[s]\nk=''x''\n", "s", "k", "d", "'x'"},
        {"unmatched quotes kept", "[s]\nk=\"x'\n", "s", "k", "d", "\"x'"},
        {"one quote kept", "[s]\nk=\"\n", "s", "k", "d", "\""},
        {"empty quotes", "[s]\nk=\"\"\n", "s", "k", "d", ""},
        {"comment line is no key", "[s]\n;k=v\n", "s", "k", "d", "d"},
        {"comment line is no ;key", "[s]\n  ;k=v\n", "s", ";k", "d", "d"},
        {"no inline comment", "[s]\nk=v ;note\n", "s", "k", "d", "v ;note"},
        {"# is literal", "[s]\n#k=v\n", "s", "#k", "d", "v"},
        {"line without =", "[s]\nname3\n", "s", "name3", "d", "d"},
        {"empty value", "[s]\nk=\n", "s", "k", "d", ""},
        {"empty key", "[s]\n=v\n", "s", "", "d", "v"},
        {"before the first section", "k=v\n[s]\n", "s", "k", "d", "d"},
        {"first of equal keys", "[s]\nk=1\nK=2\n", "s", "k", "d", "1"},
        {"first of equal sections", "[s]\n[S]\nk=v\n", "s", "k", "d", "d"},
        {"later equal section ignored", "[s]\na=1\n[t]\n[S]\nb=2\n", "s", "b", "d", "d"},
        {"missing key: default, trailing spaces removed", "[s]\n", "s", "k", "  dflt  ", "  dflt"},
        {"missing section", "[s]\nk=v\n", "t", "k", "dflt \t ", "dflt \t"},
        {"trail byte ] inside a header", EncodeCp936("[癩]\nk=v\n"), "癩", "k", "d", "v"},
        {"GBK value", "[s]\nk=" + gbkValue + "\n", "s", "k", "d", "值"},
        {"invalid lead byte before a line end", "[s]\nk=\x81\nj=w\n", "s", "j", "d", "w"},
        {"UTF-8 BOM belongs to line 1", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "d", "d"},
        {"UTF-8 BOM, later section", "\xEF\xBB\xBF[s]\nk=v\n[t]\nk=w\n", "t", "k", "d", "w"},
        {"UTF-16LE file", "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\nk= 值 \r\n"), "s", "k",
         "d", "值"},
        {"cut to buffer - 1 bytes", EncodeCp936("[s]\nk=a中中\n"), "s", "k", "d", "a中", 4},
        {"cut never splits a character", EncodeCp936("[s]\nk=a中中\n"), "s", "k", "d", "a", 3},
        {"cut of a four-byte character", EncodeCp936("[s]\nk=ab\U0001F600\n"), "s", "k", "d", "ab",
         6},
        {"default cut too", "", "s", "k", "abcdef", "abc", 4},
        {"buffer of 0", "[s]\nk=v\n", "s", "k", "d", "", 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(ProfileDocument::FromBytes(c.file).Read(c.section, c.key, c.dflt, c.bufferSize),
                  c.expected);
    }
}

TEST(ProfileRead, StoredLineBreaksAreDecodedOnlyInTheirExactForm) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {R"('\lines:a\r\nb')", "a\r\nb"},           {R"(  '\lines:x\ny\rz\\'  )", "x\ny\rz\\"},
        {R"('C:\new\readme')", R"(C:\new\readme)"},  // a quoted path written by hand
        {R"('\lines:abc')", R"(\lines:abc)"},        // no break in it
        {R"('\lines:a\nb\q')", R"(\lines:a\nb\q)"},  // an escape that is not ours
        {R"('\lines:a\nb\')", R"(\lines:a\nb\)"},    // a lone backslash at the end
        {R"("\lines:a\nb")", R"(\lines:a\nb)"},      // double quotes
        {R"(\lines:a\nb)", R"(\lines:a\nb)"},        // no quotes
        {R"('\lines:a\nb)", R"('\lines:a\nb)"},      // no closing quote
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(
            ProfileDocument::FromBytes(std::string("[s]\r\nk=") + c.stored + "\r\n").Find("s", "k"),
            c.expected);
    }
}

TEST(ProfileRead, EmptyBytesAreAnEmptyDocument) {
    const ProfileDocument document = ProfileDocument::FromBytes("");
    EXPECT_FALSE(document.Find("s", "k"));
    EXPECT_EQ(document.Read("s", "k", "dflt "), "dflt");
}

TEST(ProfileRead, HostileFilesLoad) {
    // A value of 1 MB between ordinary keys, and the buffer cut of it.
    const ProfileDocument document =
        ProfileDocument::FromBytes("[s]\r\nk=" + std::string(1 << 20, 'x') + "\r\nj=2\r\n");
    EXPECT_EQ(document.Find("s", "k")->size(), std::size_t{1} << 20);
    EXPECT_EQ(document.Read("s", "k", "").size(), kProfileValueBuffer - 1);
    EXPECT_EQ(document.Find("s", "j"), "2");

    // 10 MB without a line end: one header line.
    EXPECT_FALSE(ProfileDocument::FromBytes("[s]" + std::string(10 << 20, '=')).Find("s", "="));

    // 10 MB of random bytes: every lookup still answers, the read never stops early.
    std::mt19937_64 random(7);
    std::string junk(10 << 20, '\0');
    for (std::size_t i = 0; i < junk.size(); i += sizeof(std::uint64_t)) {
        const std::uint64_t bits = random();
        std::memcpy(junk.data() + i, &bits, sizeof bits);
    }
    junk += "\n[end]\nk=v\n";
    EXPECT_EQ(ProfileDocument::FromBytes(junk).Find("end", "k"), "v");
}

TEST(ProfileRead, MovedDocumentKeepsItsValues) {
    ProfileDocument first = ProfileDocument::FromBytes("[s]\nk=short\n");
    ProfileDocument second = std::move(first);
    ProfileDocument third;
    third = std::move(second);
    EXPECT_EQ(third.Find("s", "k"), "short");
}

}  // namespace
}  // namespace base

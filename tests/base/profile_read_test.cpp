/*
 * Tests reading profile files through ProfileDocument, ForEachProfileKey and ProfileTextDecoder.
 * Bytes are decoded by their encoding (code page 936, UTF-8 after its byte order mark, or UTF-16LE
 * after FF FE). They are split into lines at CR LF, LF or CR, and looked up by section and key
 * with ASCII case folded; the first section and the first key of a name win. Many checks get the
 * same answer two ways, from a document lookup and from the one pass of ForEachProfileKey over the
 * decoded text. Large, random and piecewise inputs check that loading and decoding never stop
 * early or differ from the whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/profile.h"
#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/text_codec.h"
#include "support/utf16_text.h"

namespace base {
namespace {

// One reading rule. rule names the case for the trace, dflt is passed to Read, and expected is
// Read's result, which is the trimmed default when no key matches.
struct ReadCase {
    const char* rule;
    std::string file;
    const char* section;
    const char* key;
    const char* dflt;
    std::string expected;
};

TEST(ProfileRead, FollowsTheReadingRules) {
    const std::string gbkValue = EncodeCp936("值");
    // The default comes back with trailing blanks removed and leading ones kept, so '  dflt  '
    // becomes '  dflt'. The caller's section and key are trimmed of spaces only, so a leading TAB
    // makes the key miss.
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
        {"UTF-8 BOM is read past", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "d", "v"},
        {"UTF-8 BOM, UTF-8 text", "\xEF\xBB\xBF[s]\nk=\xE5\x80\xBC\n", "s", "k", "d", "值"},
        {"UTF-8 BOM, code page 936 text", "\xEF\xBB\xBF[s]\nk=\xD6\xD0\xCE\xC4\n", "s", "k", "d",
         "中文"},
        {"UTF-8 BOM, later section", "\xEF\xBB\xBF[s]\nk=v\n[t]\nk=w\n", "t", "k", "d", "w"},
        {"UTF-16LE file", "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\nk= 值 \r\n"), "s", "k",
         "d", "值"},
        {"long default whole", "", "s", "k", "abcdef", "abcdef"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const ProfileDocument document = ProfileDocument::FromBytes(c.file);
        EXPECT_EQ(document.Read(c.section, c.key, c.dflt), c.expected);
        // The one pass over a section finds the same first value.
        std::optional<std::string> first;
        ForEachProfileKey(DecodeProfileText(c.file), c.section,
                          [&](std::string_view name, std::string_view value) {
                              // The callback sees every key of the section, so only the first
                              // matching name is kept, with the caller's key trimmed as Read trims
                              // it.
                              if (!first && profile::NamesEqual(name, profile::TrimSpaces(c.key)))
                                  first = std::string(value);
                          });
        const auto found = document.Find(c.section, c.key);
        EXPECT_EQ(first, found ? std::optional<std::string>(*found) : std::nullopt);
    }
}

TEST(ProfileRead, StoredLineBreaksAreDecodedOnlyInTheirExactForm) {
    // A value is decoded only when it is single-quoted, starts with \lines:, holds at least one
    // break, and every backslash in it begins \r, \n or \\. Otherwise a quoted value loses only
    // its quotes, and an unclosed one is kept whole.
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
    // Read trims the default's trailing blank even when the document is empty.
    EXPECT_EQ(document.Read("s", "k", "dflt "), "dflt");
}

// No value is cut: the 10239 bytes of the original platform's buffer bind its readers, not
// the files (a long script, a long parameter list come back whole).
TEST(ProfileRead, ValuesAreReadWhole) {
    // The Chinese text and the emoji sit after 7000 bytes, so a reader that cut values short would
    // lose them.
    const std::string chinese = EncodeCp936(std::string(7000, 'x') + "中文的脚本" + "\U0001F600");
    const ProfileDocument document = ProfileDocument::FromBytes(
        "[s]\r\nk=" + chinese + "\r\nlong=" + std::string(1 << 20, 'y') + "\r\nj=2\r\n");
    EXPECT_EQ(document.Read("s", "k", ""), DecodeCp936(chinese));
    // A 1 MB value must come back at full size, and the key after it must still be found.
    EXPECT_EQ(document.Read("s", "long", "").size(), std::size_t{1} << 20);
    EXPECT_EQ(document.Find("s", "j"), "2");
}

TEST(ProfileRead, HostileFilesLoad) {
    // 10 MB without a line end: one header line.
    EXPECT_FALSE(ProfileDocument::FromBytes("[s]" + std::string(10 << 20, '=')).Find("s", "="));

    // 10 MB of random bytes: every lookup still answers, the read never stops early.
    std::mt19937_64 random(7);
    // The junk is filled 8 bytes at a time from a seeded generator; 10 << 20 is a multiple of 8,
    // so no copy runs past the end.
    std::string junk(10 << 20, '\0');
    for (std::size_t i = 0; i < junk.size(); i += sizeof(std::uint64_t)) {
        const std::uint64_t bits = random();
        std::memcpy(junk.data() + i, &bits, sizeof bits);
    }
    // The leading LF ends whatever line the junk left open, so [end] is a header that is found
    // only if the whole junk is read.
    junk += "\n[end]\nk=v\n";
    EXPECT_EQ(ProfileDocument::FromBytes(junk).Find("end", "k"), "v");
}

// A text that comes in pieces decodes as the whole does, wherever the pieces are cut: inside
// a double-byte or a four-byte character, an invalid byte, a surrogate pair, the byte
// order mark, a U+FFFD and the selector after it.
TEST(ProfileRead, TextInPiecesDecodesAsTheWhole) {
    // Several files end in bytes that make no whole character, so Finish must handle what Append
    // held back. The empty file and the lone FF cover the edges.
    const std::string files[] = {
        EncodeCp936("[数据]\r\n名称=值\U0001F600€\r\n") + "k=\x81\r\n\x80\xFF\x81\x30",
        "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\nk=\U0001F600值\r\n") + "\x3D\xD8\x41",
        "\xFF",
        "",
        EncodeCp936("\uFFFD") + EncodeCp936("\U000E0100") + "\x81",
        "\xFF\xFE" + test_support::EncodeUtf16Le("\uFFFD\U000E01EF"),
    };
    for (const std::string& file : files) {
        const std::string whole = DecodeProfileText(file);
        // The whole decode must equal the plain decoder for the file's encoding: UTF-16LE after FF
        // FE, code page 936 otherwise.
        ASSERT_EQ(whole,
                  file.starts_with("\xFF\xFE") ? DecodeUtf16Le(file.substr(2)) : DecodeCp936(file));
        // Every first cut from 0 to the full size is followed by pieces of 1, 2, 3, 5 or 64 bytes,
        // so every split point inside a multi-byte sequence is met. A first cut at the full size
        // passes everything in one Append.
        for (std::size_t first = 0; first <= file.size(); ++first) {
            for (std::size_t step : {1, 2, 3, 5, 64}) {
                ProfileTextDecoder decoder;
                decoder.Append(file.substr(0, first));
                for (std::size_t pos = first; pos < file.size(); pos += step)
                    decoder.Append(file.substr(pos, step));
                ASSERT_EQ(decoder.Finish(), whole) << "cut at " << first << ", then every " << step;
            }
        }
    }
}

TEST(ProfileRead, OnePassVisitsTheKeysOfTheFirstSectionInOrder) {
    // Only the first section that trims to s counts, so the key before any section, [other], [t]
    // and the later [s] are skipped. The comment line and the line without = give no key, the
    // quotes are removed and the \lines: value is decoded, leaving four keys in file order.
    const std::string text =
        "k=before\n[other]\nk=o\n[ S ]\n k = 1 \n;c=x\nnone\nK=2\nq=\"x\"\n"
        "b='\\lines:a\\nb'\n[t]\nk=t\n[s]\nk=3\n";
    std::vector<std::string> visited;
    ForEachProfileKey(text, " s ", [&](std::string_view name, std::string_view value) {
        visited.push_back(std::string(name) + "=" + std::string(value));
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"k=1", "K=2", "q=x", "b=a\nb"}));
}

// Lookups in the file's order take a shortcut to the next line; in any order, each finds
// the first key of its name in the first section of its name, as the one pass does.
TEST(ProfileRead, LookupsInAnyOrderFindTheFirstKey) {
    // The text repeats keys within a section (K after k, j twice, k twice in [u]) and repeats
    // sections ([S] after [s], [t ] trimming to t). The expected answers come from
    // ForEachProfileKey, so the document's lookups must agree with it in every order.
    const std::string text =
        "[s]\nk=1\nj=2\nK=3\n\nj=4\nm=5\n[t]\nk=6\nm=7\n[S]\nk=8\nx=9\n[t ]\ny=10\n"
        "[u]\nk=11\nk=12\n";
    const ProfileDocument document = ProfileDocument::FromText(text);
    std::vector<std::pair<std::string, std::string>> lookups;
    for (const char* section : {"s", "t", "u", "S", "v"})
        for (const char* key : {"k", "j", "m", "x", "y", "K", "z"})
            lookups.emplace_back(section, key);
    const auto expected = [&](const std::pair<std::string, std::string>& lookup) {
        std::optional<std::string> first;
        ForEachProfileKey(text, lookup.first, [&](std::string_view name, std::string_view value) {
            if (!first && profile::NamesEqual(name, lookup.second))
                first = std::string(value);
        });
        return first;
    };
    // The first order is the list's own order and later ones are seeded shuffles, so lookups both
    // follow the file and jump around it.
    std::mt19937 random(3);
    for (int order = 0; order < 20; ++order) {
        for (const auto& lookup : lookups) {
            const auto found = document.Find(lookup.first, lookup.second);
            EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, expected(lookup))
                << lookup.first << "/" << lookup.second << " in order " << order;
        }
        std::shuffle(lookups.begin(), lookups.end(), random);
    }
    // In the file's order: the line after a found key is a repeat of an earlier one.
    EXPECT_EQ(document.Find("s", "j"), "2");
    // The line after j=2 is K=3, a repeat of k, so the answer must still be 1. The line after k=11
    // in [u] is k=12, so the second lookup must still answer 11.
    EXPECT_EQ(document.Find("s", "K"), "1");
    EXPECT_EQ(document.Find("u", "k"), "11");
    EXPECT_EQ(document.Find("u", "k"), "11");
}

// Both move construction and move assignment onto a default-constructed document must keep lookups
// working.
TEST(ProfileRead, MovedDocumentKeepsItsValues) {
    ProfileDocument first = ProfileDocument::FromBytes("[s]\nk=short\n");
    ProfileDocument second = std::move(first);
    ProfileDocument third;
    third = std::move(second);
    EXPECT_EQ(third.Find("s", "k"), "short");
}

}  // namespace
}  // namespace base

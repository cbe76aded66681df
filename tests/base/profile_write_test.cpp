/*
 * Tests writing profile files two ways: base_test::WriteKey edits a file's bytes one key at a
 * time, and ProfileWriter collects Set calls and gives its Bytes at the end. WriteAll and BuildAll
 * run the same list of writes through each, and several tests require their bytes to be equal.
 * Other tests check the on-disk form that AppendStoredValue gives a value, and that every stored
 * value reads back exactly through ProfileDocument.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/profile.h"
#include "base/profile_value.h"
#include "base/text_codec.h"
#include "key_by_key_write.h"
#include "support/utf16_text.h"

namespace base {
namespace {

struct Write {
    const char* section;
    const char* key;
    std::string value;
};

// The bytes of a file after the writes, key by key.
std::string WriteAll(std::string bytes, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        bytes = base_test::WriteKey(bytes, w.section, w.key, w.value);
    }
    return bytes;
}

// Feeds the same writes to a fresh writer and takes Bytes once, after all Set calls.
std::string BuildAll(const std::vector<Write>& writes) {
    ProfileWriter writer;
    for (const Write& w : writes) {
        writer.Set(w.section, w.key, w.value);
    }
    return writer.Bytes();
}

TEST(ProfileWrite, KeyByKeyIntoAnEmptyFileAndTheWriterGiveTheSameBytes) {
    const std::vector<Write> writes = {
        {"data", "Author", "x"},   {"data", "Width", "640"}, {" other ", " k ", "v"},
        {"data", "Height", "480"}, {"DATA", "width", "800"}, {"Other", "K", "w"},
        {"数据", "名称", "值"},
    };
    // Names are trimmed and matched ignoring ASCII case, keeping the first spelling. So DATA/width
    // puts 800 into the Width line, and ' other '/' k ' makes [other] with k, which Other/K later
    // sets to w. Sections come in first-written order, with CR LF line ends and code page 936
    // bytes.
    const std::string expected = EncodeCp936(
        "[data]\r\nAuthor=x\r\nWidth=800\r\nHeight=480\r\n[other]\r\nk=w\r\n[数据]\r\n名称=值\r\n");
    EXPECT_EQ(WriteAll("", writes), expected);
    EXPECT_EQ(BuildAll(writes), expected);
}

TEST(ProfileWrite, IntoAnExistingFileKeepsEveryOtherLine) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<Write> writes;
        std::string after;
    };
    const std::string utf16Before = "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\na=1\r\n");
    const std::string utf16After =
        "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\na=1\r\nb=值\r\n");
    // Existing lines keep their bytes and line ends, and only added lines use CR LF. A new key
    // goes after the section's last key line, ahead of comments and blank lines, or right after
    // the header when the section has no keys. A last line without a line end gets one before
    // anything is appended.
    const Case cases[] = {
        {"new key after the last key line, comments and spacing kept",
         "; settings\r\n\r\n[data]\r\n  Width = 640 \r\n; note\r\n\r\n[other]\nx=1\n",
         {{"data", "Height", "480"}},
         "; settings\r\n\r\n[data]\r\n  Width = 640 \r\nHeight=480\r\n; "
         "note\r\n\r\n[other]\nx=1\n"},
        {"replace in place keeps the key's spelling and line end",
         "[s]\r\n  Width = 640 \r\n[t]\nKey=1\nz=2",
         {{"s", "width", "800"}, {"t", "KEY", "9"}},
         "[s]\r\nWidth=800\r\n[t]\nKey=9\nz=2"},
        {"new section after a last line without line end",
         "[data]\r\nA=1",
         {{"t", "k", "v"}},
         "[data]\r\nA=1\r\n[t]\r\nk=v\r\n"},
        {"new key after a last line without line end",
         "[data]\r\nA=1",
         {{"data", "B", "2"}},
         "[data]\r\nA=1\r\nB=2\r\n"},
        {"new key after a header without keys",
         "[s]\r\n;k=1\r\n[t]\r\nx=1\r\n",
         {{"s", "k", "2"}},
         "[s]\r\nk=2\r\n;k=1\r\n[t]\r\nx=1\r\n"},
        {"first of equal sections",
         "[s]\r\na=1\r\n[s]\r\nb=2\r\n",
         {{"s", "b", "3"}},
         "[s]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
        {"key before the first section is not the key",
         "k=0\r\n[s]\r\n",
         {{"s", "k", "1"}},
         "k=0\r\n[s]\r\nk=1\r\n"},
        {"invalid bytes elsewhere kept",
         "[s]\r\nj=\x80\xFF\r\n",
         {{"s", "k", "v"}},
         "[s]\r\nj=\x80\xFF\r\nk=v\r\n"},
        {"UTF-16LE file stays UTF-16LE", utf16Before, {{"s", "b", "值"}}, utf16After},
        {"lone byte order mark",
         "\xFF\xFE",
         {{"s", "k", "v"}},
         "\xFF\xFE" + test_support::EncodeUtf16Le("[s]\r\nk=v\r\n")},
    };
    // After the loop written holds the last case's result, the lone byte order mark case, so the
    // final check reads back a UTF-16LE file.
    std::string written;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        written = WriteAll(c.before, c.writes);
        EXPECT_EQ(written, c.after);
    }
    EXPECT_EQ(ProfileDocument::FromBytes(written).Find("s", "k"), "v");
}

// The on-disk form of value, as AppendStoredValue appends it to an empty string.
std::string Stored(std::string_view value) {
    std::string stored;
    profile::AppendStoredValue(stored, value);
    return stored;
}

TEST(ProfileWrite, ValueFormsOnDisk) {
    // A value is stored as it is unless it needs guarding. Leading or trailing blanks or outer
    // quotes get double quotes around the value. Any CR or LF turns it into the single-quoted
    // \lines: form with backslashes doubled, while a backslash alone is left as it is.
    const struct {
        const char* value;
        const char* stored;
    } cases[] = {
        {"plain value", "plain value"},
        {"C:\\dir\\x.exe", "C:\\dir\\x.exe"},
        {"  lead", "\"  lead\""},
        {"trail\t", "\"trail\t\""},
        {"'q'", "\"'q'\""},
        {"\"q\"", "\"\"q\"\""},
        {"a\r\nb", R"('\lines:a\r\nb')"},
        {"C:\\dir\nx\ry", R"('\lines:C:\\dir\nx\ry')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stored(c.value), c.stored);
    }
}

// Every value comes back exactly, and a line break never makes a line of its own.
TEST(ProfileWrite, ValuesReadBackAsWritten) {
    // Some values look like the \lines: form or a quoted value, and one holds a header and a key
    // line. This checks that no escape or break lets the reader see extra lines.
    const std::string values[] = {
        "a\r\nb",
        "a\nb",
        "a\rb",
        "x\r\n\n\r\ry\r\n",
        "echo 1\r\n[data1]\r\ncount=0\r\n",
        "\r\n",
        "  lead",
        "trail \t\v",
        "\"q\"",
        "'q'",
        "\"",
        "'",
        "",
        "C:\\dir\\",
        "\\lines:x\\ny",
        "'\\lines:a\\nb'",
        "'\\lines:a\nb'",
        "中文\r\n\U0001F600 ;x=1",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string bytes =
            WriteAll("", {{"data", "Script1", value}, {"data", "count", "5"}});
        const std::string stored = Stored(value);
        // The stored form must hold no CR or LF, so the value stays on its one line.
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(bytes, EncodeCp936("[data]\r\nScript1=" + stored + "\r\ncount=5\r\n"));
        const ProfileDocument document = ProfileDocument::FromBytes(bytes);
        EXPECT_EQ(document.Find("data", "Script1"), value);
        EXPECT_EQ(document.Find("data", "count"), "5");
        // The header text inside Script1's value must not become a section.
        EXPECT_FALSE(document.Find("data1", "count"));
    }
}

// Joins 0 to 7 pieces picked to collide with the storing rules: blanks, both quotes, backslashes,
// line breaks, the \lines: prefix, escape-like pairs, header and comment characters and a Chinese
// character.
std::string RandomValue(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "a", " ", "\t", "\v", "'", "\"", "\\",       "r",         "n",   "\r",  "\n",
        ":", "=", "[",  "]",  ";", "中", "\\lines:", "'\\lines:", "\\r", "\\n", "\\\\"};
    std::string value;
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
        value += pieces[random() % pieces.size()];
    }
    return value;
}

// Three hundred rounds of ten random values each are written by the writer and read back by key. A
// mismatch stops the test at once.
TEST(ProfileWrite, RandomValuesReadBackAsWritten) {
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        ProfileWriter writer;
        std::vector<std::string> values;
        for (int i = 0; i < 10; ++i) {
            values.push_back(RandomValue(random));
            writer.Set("data", "Key" + std::to_string(i), values.back());
        }
        const ProfileDocument document = ProfileDocument::FromBytes(writer.Bytes());
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(document.Find("data", "Key" + std::to_string(i)), values[i]);
        }
    }
}

// The writer builds in memory what key-by-key writes make of an empty file.
TEST(ProfileWrite, WriterMatchesKeyByKeyWritesOnRandomSequences) {
    // The spellings differ in case and blanks, so the random writes mix new sections, new keys and
    // replacements that must keep the first spelling.
    const char* sections[] = {"data", "DATA", "other", " other"};
    const char* keys[] = {"Name1", "name1", "Path1", "count", "COUNT "};
    std::mt19937 random(99);
    for (int round = 0; round < 10; ++round) {
        std::vector<Write> writes;
        for (int i = 0; i < 20; ++i) {
            writes.push_back({sections[random() % std::size(sections)],
                              keys[random() % std::size(keys)], RandomValue(random)});
        }
        EXPECT_EQ(WriteAll("", writes), BuildAll(writes));
    }
}

}  // namespace
}  // namespace base

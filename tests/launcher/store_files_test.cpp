// The category and item files: what a save writes, byte for byte, and what a load makes of
// the files, defaults included.

#include "launcher/core/store_files.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/store.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/whole_store_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSettingsBytes = "[data]\r\nAuthor=OlvadiII\r\n";

// The categories and items that the lists show, in row order, one line each.
std::string shown(const Store& store) {
    std::string text;
    for (std::int32_t row = 0; row < store.Categories.Count(); ++row) {
        const std::int32_t slot = store.Categories.SlotAt(row);
        text += "[" + store.Categories.Names[static_cast<std::size_t>(slot - 1)] + "]\n";
        const ItemTable& items = store.ItemsOf(slot);
        for (std::int32_t itemRow = 0; itemRow < static_cast<std::int32_t>(items.Rows.size());
             ++itemRow) {
            const LaunchItem item = items.Item(items.SlotAt(itemRow));
            text += item.Name + "|" + item.Path + "|" + item.Cmd + "|" + item.Script + "|" +
                    item.Ico + "|" + std::to_string(item.Index) + "\n";
        }
    }
    return text;
}

class StoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        dataFolder_ = temp_.path() + "/data/";
        ASSERT_TRUE(platform::MakeFolder(dataFolder_));
    }

    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::WriteFile(dataFolder_ + name, bytes));
    }
    std::string file(const std::string& name) const {
        const auto read = platform::ReadWholeFile(dataFolder_ + name, platform::kMaxDataFileBytes);
        return read.ok() ? read.bytes : "(missing)";
    }
    std::vector<std::string> dataFiles() const { return FindFiles(dataFolder_, "*.data"); }
    bool save(Store& store) const {
        return ReplaceDataFiles(dataFolder_, StoreFiles(store, kSettingsBytes)).ok();
    }
    Store load() const {
        Store store;
        LoadStoreFiles(store, dataFolder_);
        return store;
    }

    test_support::TempFolder temp_;
    std::string dataFolder_;
};

TEST_F(StoreFilesTest, SaveWritesEachFileByteForByte) {
    Store store;
    const std::int32_t first = store.AddCategory("常用");
    store.AddCategory("Tools");
    store.AddItem(first,
                  {"Notes", "C:\\Windows\\notepad.exe", "", "", "C:\\Windows\\notepad.exe", -1});
    store.AddItem(first, {"Calc", "/usr/bin/calc", "-x 1", "echo hi", "/usr/bin/calc", 2});

    ASSERT_TRUE(save(store));

    EXPECT_EQ(dataFiles(),
              (std::vector<std::string>{dataFolder_ + "count.data", dataFolder_ + "data1.data",
                                        dataFolder_ + "data2.data", dataFolder_ + "set.data"}));
    EXPECT_EQ(file("set.data"), kSettingsBytes);
    EXPECT_EQ(file("count.data"),
              "[data1]\r\ncount=2\r\n[data2]\r\nname1=\xB3\xA3\xD3\xC3\r\nname2=Tools\r\n");
    EXPECT_EQ(file("data1.data"),
              "[data1]\r\ncount=2\r\n[data2]\r\n"
              "name1=Notes\r\npath1=C:\\Windows\\notepad.exe\r\ncmd1=\r\nscript1=\r\nico1=\r\n"
              "index1=-1\r\n"
              "name2=Calc\r\npath2=/usr/bin/calc\r\ncmd2=-x 1\r\nscript2=echo hi\r\n"
              "ico2=/usr/bin/calc\r\nindex2=2\r\n");
    EXPECT_EQ(file("data2.data"), "[data1]\r\ncount=0\r\n");
}

TEST_F(StoreFilesTest, IconFileEqualToThePathIsSavedEmptyOnlyForIndexZeroOrLess) {
    struct Case {
        std::int32_t index;
        std::string ico;
        std::string savedIco;
    };
    const std::string path = "/opt/tool/run";
    const std::vector<Case> cases = {
        {-1, path, ""}, {0, path, ""}, {2, path, path}, {-1, "/icons/x.ico", "/icons/x.ico"}};
    Store store;
    const std::int32_t category = store.AddCategory("A");
    for (const Case& c : cases)
        store.AddItem(category, {"n", path, "", "", c.ico, c.index});

    ASSERT_TRUE(save(store));

    const std::string bytes = file("data1.data");
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string j = std::to_string(k + 1);
        SCOPED_TRACE("item " + j);
        EXPECT_NE(bytes.find("\r\nico" + j + "=" + cases[k].savedIco + "\r\nindex" + j + "="),
                  std::string::npos);
        // The save empties the icon file in memory too; the next load makes it the path.
        EXPECT_EQ(store.ItemsOf(category).Icos[k], cases[k].savedIco);
        EXPECT_EQ(load().ItemsOf(1).Icos[k], cases[k].savedIco.empty() ? path : cases[k].ico);
    }
}

TEST_F(StoreFilesTest, LoadGivesDefaultsForMissingFilesCountsAndKeys) {
    put("count.data", "[data1]\r\ncount=4\r\n[data2]\r\nname1=A\r\nname3=C\r\nname4=D\r\n");
    put("data1.data",
        "[data1]\r\ncount=4\r\n[data2]\r\n"
        "name1=one\r\npath1=/bin/one\r\ncmd1=-a\r\nscript1=s\r\nico1=\r\nindex1=3\r\n"
        "name2=two\r\nindex2=65.9\r\n"
        "name3=three\r\npath3=/bin/three\r\nico3=/i.ico\r\nindex3=abc\r\n");
    put("data3.data", "[data1]\r\ncount=-2\r\n[data2]\r\nname1=hidden\r\n");
    put("data4.data", "[data2]\r\nname1=no count\r\n");
    put("data5.data", "[data1]\r\ncount=1\r\n[data2]\r\nname1=beyond the category count\r\n");

    const Store store = load();

    EXPECT_EQ(shown(store),
              "[A]\n"
              "one|/bin/one|-a|s|/bin/one|3\n"
              "two|||||65\n"  // no path: the icon file stays empty
              "three|/bin/three|||/i.ico|0\n"
              "|||||-1\n"  // more items counted than written
              "[]\n"
              "[C]\nhidden|||||-1\n"  // a damaged count: the items as far as the keys go
              "[D]\nno count|||||-1\n");
    EXPECT_EQ(store.Categories.ItemCounts, (std::vector<std::int32_t>{4, 0, 1, 1}));
    EXPECT_EQ(store.Categories.InUse, (std::vector<std::int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(store.ItemsOf(1).InUse, (std::vector<std::int32_t>{1, 1, 1, 1}));
}

// A count is believed up to 100 past the last entry that the file holds keys for (the empty
// entries of a count raised a little keep coming); a larger one is cut to that entry, so a
// huge count (over blank lines too) can neither exhaust memory nor take time. Keys numbered
// past the file's lines plus 100 are not read either.
TEST_F(StoreFilesTest, ADamagedCountIsCutToTheEntriesTheFileHolds) {
    const struct {
        const char* count;
        std::int32_t categories;
    } cases[] = {
        {"2000000000", 3},  // three names, the third after a gap
        {"1e9", 3},
        {"103", 103},  // the third entry + 100: believed
        {"104", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        put("count.data", std::string("[data1]\r\ncount=") + c.count +
                              "\r\n[data2]\r\nname1=A\r\nname3=C\r\nname2000=far\r\n");
        put("data1.data",
            "[data1]\r\ncount=2000000000\r\n[data2]\r\nname1=one\r\nindex2=5\r\n"
            "path99999999=/far/away\r\n");
        const Store store = load();
        EXPECT_EQ(store.Categories.Count(), c.categories);
        EXPECT_EQ(store.Categories.Names[2], "C");
        EXPECT_EQ(store.Categories.ItemCounts[0], 2);
        EXPECT_EQ(shown(store).substr(0, 22), "[A]\none|||||-1\n|||||5\n");
    }
}

TEST_F(StoreFilesTest, MissingOrNegativeCategoryCountGivesNoCategories) {
    for (const char* categoryFile : {"", "[data1]\r\ncount=-3\r\n", "[data1]\r\ncount=x\r\n"}) {
        if (*categoryFile)
            put("count.data", categoryFile);
        put("data1.data", "[data1]\r\ncount=1\r\n");
        Store store;
        store.AddCategory("left over from before");
        StoreLoad load(store, dataFolder_);
        EXPECT_EQ(load.Count(), 0);
        EXPECT_EQ(store.Categories.SlotCount(), 0);
        EXPECT_TRUE(store.Items.empty());
    }
}

TEST_F(StoreFilesTest, LoadInStepsReportsEachItem) {
    put("count.data", "[data1]\r\ncount=2\r\n[data2]\r\nname1=A\r\nname2=B\r\n");
    put("data1.data", "[data1]\r\ncount=3\r\n");
    put("data2.data", "[data1]\r\ncount=2\r\n");
    Store store;
    StoreLoad load(store, dataFolder_);
    ASSERT_EQ(load.Count(), 2);

    int items = 0;
    load.ReadCategory(1, [&] { ++items; });
    EXPECT_EQ(items, 3);
    EXPECT_EQ(store.Categories.Count(), 1);
    load.ReadCategory(2, [&] { ++items; });
    EXPECT_EQ(items, 5);
    EXPECT_EQ(store.Categories.Rows, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(store.ItemsOf(2).Rows, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(StoreFilesTest, SaveNumbersFilesAndKeysByRowOrder) {
    Store store;
    for (const char* name : {"A", "B", "C"}) {
        const std::int32_t slot = store.AddCategory(name);
        for (const char* item : {"1", "2", "3"})
            store.AddItem(slot, {std::string(name) + item, "/p", "", "", "/p", 0});
    }
    ASSERT_TRUE(save(store));
    ASSERT_EQ(dataFiles().size(), 5u);

    store.DeleteCategoryRow(1);  // B
    store.SwapItemRows(3, 0, 2);
    ASSERT_TRUE(save(store));

    EXPECT_EQ(dataFiles(),
              (std::vector<std::string>{dataFolder_ + "count.data", dataFolder_ + "data1.data",
                                        dataFolder_ + "data2.data", dataFolder_ + "set.data"}));
    EXPECT_EQ(file("count.data"), "[data1]\r\ncount=2\r\n[data2]\r\nname1=A\r\nname2=C\r\n");
    const std::string second = file("data2.data");
    EXPECT_NE(second.find("name1=C3\r\n"), std::string::npos);
    EXPECT_NE(second.find("name2=C2\r\n"), std::string::npos);
    EXPECT_NE(second.find("name3=C1\r\n"), std::string::npos);
    EXPECT_EQ(shown(load()),
              "[A]\nA1|/p|||/p|0\nA2|/p|||/p|0\nA3|/p|||/p|0\n"
              "[C]\nC3|/p|||/p|0\nC2|/p|||/p|0\nC1|/p|||/p|0\n");

    // A category swap swaps the file numbers.
    store.SwapCategoryRows(0, 1);
    ASSERT_TRUE(save(store));
    EXPECT_EQ(file("count.data"), "[data1]\r\ncount=2\r\n[data2]\r\nname1=C\r\nname2=A\r\n");
    EXPECT_NE(file("data1.data").find("name1=C3\r\n"), std::string::npos);
    EXPECT_NE(file("data2.data").find("name1=A1\r\n"), std::string::npos);
}

// The lines of a file, which must end in CR LF; a lone CR or LF anywhere fails the test.
std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
        EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << lines.back();
    }
    EXPECT_EQ(start, bytes.size()) << "the file does not end in CR LF";
    return lines;
}

TEST_F(StoreFilesTest, ValuesWithLineBreaksComeBackWholeAndMakeNoOtherKeys) {
    const std::vector<std::string> values = {
        "first\r\nsecond",
        "first\nsecond\n",
        "first\rsecond",
        "\r\n",
        "mixed\r\n\n\r\r\nend",
        "echo 1\r\n[data1]\r\ncount=0\r\n[data2]\r\nname1=evil\r\n",
        "count=0",
        "[data1]",
        "C:\\new\\readme.txt\nnext line",
        "  blanks at both ends  ",
        "\"quoted\"",
        "'\\lines:looks encoded\\n'",
    };
    Store store;
    const std::int32_t category = store.AddCategory("name\r\n[data2]\r\nname2=x");
    for (const std::string& value : values)
        store.AddItem(category, {value, "/bin/true", value, value, "/i.ico", 1});
    const std::string before = shown(store);

    ASSERT_TRUE(save(store));

    EXPECT_EQ(shown(load()), before);
    const std::vector<std::string> categoryLines = crlfLines(file("count.data"));
    EXPECT_EQ(categoryLines.size(), 4u);
    const std::vector<std::string> itemLines = crlfLines(file("data1.data"));
    ASSERT_EQ(itemLines.size(), 3 + 6 * values.size());
    const char* keys[] = {"name", "path", "cmd", "script", "ico", "index"};
    for (std::size_t line = 3; line < itemLines.size(); ++line) {
        const std::string key = keys[(line - 3) % 6] + std::to_string((line - 3) / 6 + 1) + "=";
        EXPECT_TRUE(itemLines[line].starts_with(key)) << itemLines[line];
    }
}

// Bytes that are not code page 936 (or that merely look odd), in every field of the category
// and item files: a load and a save give the files back byte for byte. An edit elsewhere in
// the text keeps them too: the marks that stand for them in memory read back as they were.
TEST_F(StoreFilesTest, BytesThatAreNotCodePage936ComeBackByteForByte) {
    const std::string values[] = {
        "a\x81 b",                  // a lead byte before a blank
        "\xFF\x80",                 // 0xFF and 0x80 never start a character
        "\x80",                     // alone
        "end\x81",                  // a lone lead byte at the end
        "\x81\"x",                  // a lead byte before an ASCII character
        "\x81\x41",                 // a lead byte before a letter: one character
        "\x81\x30\x81\x30",         // a valid four-byte form
        "\x81\x30\x81",             // a cut one
        "C:\\\xFF\\\x81\\run.exe",  // a Windows path
        // amid valid text, before a U+FFFD of the text and a selector
        "\xD6\xD0\x81 \xCE\xC4\xFF\x80\x84\x31\xA4\x37\xD3\x36\xAF\x34",
        "'\\lines:echo \x81 1\\r\\necho \xFF\\n'",  // with stored line breaks
        "\"\x80 \"",                                // quoted, for its blank
    };
    const std::int32_t count = std::size(values);
    std::string categories = "[data1]\r\ncount=" + std::to_string(count) + "\r\n[data2]\r\n";
    const auto itemFile = [](const std::string& name, const std::string& value) {
        return "[data1]\r\ncount=1\r\n[data2]\r\nname1=" + name + "\r\npath1=" + value +
               "\r\ncmd1=" + value + "\r\nscript1=" + value + "\r\nico1=" + value +
               "\r\nindex1=1\r\n";
    };
    for (std::int32_t n = 1; n <= count; ++n) {
        categories += "name" + std::to_string(n) + "=" + values[n - 1] + "\r\n";
        put(ItemFileName(n), itemFile(values[n - 1], values[n - 1]));
    }
    put("count.data", categories);

    Store store = load();
    EXPECT_EQ(store.Categories.Names[0], "a\uFFFD\U000E0101 b");  // shown as U+FFFD
    ASSERT_TRUE(save(store));
    EXPECT_EQ(file("count.data"), categories);
    for (std::int32_t n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(file(ItemFileName(n)), itemFile(values[n - 1], values[n - 1]));
        store.ItemsOf(n).Names[0].insert(0, "new ");
    }
    ASSERT_TRUE(save(store));
    EXPECT_EQ(shown(load()), shown(store));
}

TEST_F(StoreFilesTest, FilesOfEarlierVersionsReadAndWriteAsBefore) {
    // As written before values with line breaks were kept: Windows paths with backslashes,
    // percent signs, semicolons and a script cut at its first line break.
    const std::string category = "[data1]\r\ncount=1\r\n[data2]\r\nname1=\xB3\xA3\xD3\xC3\r\n";
    const std::string items =
        "[data1]\r\ncount=2\r\n[data2]\r\n"
        "name1=\xBC\xC7\xCA\xC2\xB1\xBE\r\npath1=C:\\Windows\\notepad.exe\r\ncmd1=/p \"%1\"\r\n"
        "script1=echo \\n ; #not a comment\r\nico1=\r\nindex1=-1\r\n"
        "name2=Tool\r\npath2=D:\\new\\tool.exe\r\ncmd2=\r\nscript2=line one\r\n"
        "ico2=C:\\Windows\\system32\\shell32.dll\r\nindex2=12\r\n";
    put("count.data", category);
    put("data1.data", items);

    Store store = load();

    EXPECT_EQ(shown(store),
              "[常用]\n"
              "记事本|C:\\Windows\\notepad.exe|/p \"%1\"|echo \\n ; #not a comment|"
              "C:\\Windows\\notepad.exe|-1\n"
              "Tool|D:\\new\\tool.exe||line one|C:\\Windows\\system32\\shell32.dll|12\n");
    ASSERT_TRUE(save(store));
    EXPECT_EQ(file("count.data"), category);
    EXPECT_EQ(file("data1.data"), items);
}

}  // namespace

/*
 * Checks how the launcher reads and writes its settings file in a data folder under the program
 * folder. LoadSettingsFile does one of three things: it writes and reads the default text when no
 * file exists; it refuses a file without its own author line in [data] and leaves that file as it
 * is; or it reports the system's error for a folder or file it cannot make or read. The key
 * readers turn text into booleans, numbers and text by fixed rules, and damaged bytes are read on
 * rather than stopping the load. SettingsFileBytes writes the values back in a fixed key order.
 * Folders gives each case a fresh program folder with an empty data folder inside it.
 */
#include "launcher/core/settings.h"

#include "base/profile.h"
#include "base/text_codec.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#ifdef __linux__
#include "support/small_disk.h"
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// A program folder with its data folder, in a temporary folder of its own.
class Folders {
public:
    // EXPECT rather than ASSERT, since a gtest fatal assertion cannot be used in a constructor;
    // the data folder is made second because it lies inside the program folder.
    Folders() {
        EXPECT_TRUE(platform::MakeFolder(programPath()));
        EXPECT_TRUE(platform::MakeFolder(dataPath()));
    }
    // Each folder path ends in a slash so the next name can be appended directly.
    std::string programPath() const { return root_.path() + "/program/"; }
    std::string dataPath() const { return programPath() + "data/"; }
    std::string settingsPath() const { return dataPath() + "set.data"; }

private:
    test_support::TempFolder root_;
};

// A failing ASSERT here leaves only this helper, not the calling test.
void writeFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFile(path, bytes));
}

// Reads the whole file up to kMaxDataFileBytes, for exact comparison with what was written.
std::string readFile(const std::string& path) {
    return platform::ReadWholeFile(path, platform::kMaxDataFileBytes).bytes;
}

TEST(SettingsFile, FirstStartWritesTheDefaultTextAndReadsIt) {
    Folders folders;
    ASSERT_TRUE(platform::RemoveEmptyFolder(folders.dataPath()));  // a first start has no "data"

    // With no data folder, the load must make it, write the default text and read that text back.
    const SettingsFileRead read = LoadSettingsFile(folders.settingsPath());

    ASSERT_TRUE(read.ok());
    const Settings* values = &read.values;
    // Every line ends in CRLF, and the font name is stored in the file's own encoding; below it
    // reads back as the UTF-8 name 宋体.
    const std::string expected =
        "[data]\r\nAuthor=OlvadiII\r\nDiaphaneity=0\r\nWidth=600\r\nHeight=340\r\nCtrl=0\r\n"
        "Alt=0\r\nShift=0\r\nKey=0\r\nClassFont=\xcb\xce\xcc\xe5\r\nClassFontBold=0\r\n"
        "ClassFontColor=0\r\nClassBgColor=33023\r\nItemFont=\xcb\xce\xcc\xe5\r\n"
        "ItemFontBold=0\r\n";
    EXPECT_EQ(readFile(folders.settingsPath()), expected);
    EXPECT_FALSE(values->Diaphaneity);
    EXPECT_EQ(values->Key, 0);
    EXPECT_EQ(values->ClassFont, "宋体");
    EXPECT_EQ(values->ItemFont, "宋体");
    EXPECT_EQ(values->ClassFontColor, 0);
    EXPECT_EQ(values->ClassBgColor, 33023);
    EXPECT_EQ(values->ItemFontColor, 0);  // the default text has no such line
}

TEST(SettingsFile, RefusesFilesThatAreNotTheLaunchersOwnAndLeavesThemAlone) {
    // Wrong author, no author, the author under another section, a different letter case, a longer
    // author value, and an empty file: only an exact author value in [data] is accepted.
    const std::string files[] = {
        "[data]\r\nAuthor=SomebodyElse\r\nKey=65\r\n",
        "[data]\r\nKey=65\r\n",
        "[other]\r\nAuthor=OlvadiII\r\n[data]\r\nKey=65\r\n",
        "[data]\r\nAuthor=olvadiii\r\n",
        "[data]\r\nAuthor=OlvadiII2\r\n",
        "",
    };
    for (const std::string& bytes : files) {
        Folders folders;
        writeFile(folders.settingsPath(), bytes);
        EXPECT_EQ(LoadSettingsFile(folders.settingsPath()).outcome,
                  SettingsFileRead::Outcome::NotOurs)
            << bytes;
        // A refused file is never overwritten with the default text.
        EXPECT_EQ(readFile(folders.settingsPath()), bytes);
    }
}

// A folder or file that cannot be made or read is named with the system's reason, never
// taken for a damaged file that the user should delete.
TEST(SettingsFile, AFolderOrFileThatCannotBeMadeOrReadIsToldWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const Folders&)> arrange;
        int errorNumber;
    };
    // Each case breaks a different step: the data folder cannot be made (ENOTDIR), the settings
    // file cannot be read (EISDIR), the default file cannot be written (ENOSPC).
    const Case cases[] = {
        {"a file where the data folder should be",
         [](const Folders& f) {
             ASSERT_TRUE(platform::RemoveEmptyFolder(f.dataPath()));
             writeFile(f.programPath() + "data", "not a folder");
         },
         ENOTDIR},
        {"a folder where the settings file should be",
         [](const Folders& f) { ASSERT_TRUE(platform::MakeFolder(f.settingsPath())); }, EISDIR},
        {"a folder that the default file cannot be written to",
         [](const Folders&) { platform::SetWriteLimitForTesting(0); }, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folders folders;
        c.arrange(folders);
        const SettingsFileRead read = LoadSettingsFile(folders.settingsPath());
        // Cleared straight after the load and before any check, so the write limit of 0 bytes
        // never reaches a later case.
        platform::SetWriteLimitForTesting(std::nullopt);
        EXPECT_EQ(read.outcome, SettingsFileRead::Outcome::Unavailable);
        EXPECT_EQ(read.failure.errorNumber(), c.errorNumber);
        const std::string text = SettingsUnavailableText(folders.settingsPath(), read.failure);
        EXPECT_NE(text.find(folders.settingsPath()), std::string::npos) << text;
        EXPECT_NE(text.find(platform::ErrorReasonText(c.errorNumber)), std::string::npos) << text;
        EXPECT_EQ(text.find("删除"), std::string::npos) << text;
    }
}

#ifdef __linux__
// A read-only file system (a folder's permissions do not stop root, a read-only mount does).
TEST(SettingsFile, AReadOnlyProgramFolderIsToldAsSuch) {
    Folders folders;
    ASSERT_TRUE(platform::RemoveEmptyFolder(folders.dataPath()));
    // The data folder was removed so that the load must try to make it on the read-only mount.
    SmallDisk disk(folders.programPath());
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    ASSERT_TRUE(disk.SetReadOnly(true));
    const SettingsFileRead read = LoadSettingsFile(folders.settingsPath());
    EXPECT_EQ(read.outcome, SettingsFileRead::Outcome::Unavailable);
    EXPECT_EQ(read.failure.errorNumber(), EROFS);
    EXPECT_NE(SettingsUnavailableText(folders.settingsPath(), read.failure).find("只读文件系统"),
              std::string::npos);
}
#endif

struct KeyCase {
    const char* line;
    bool classFontBold;
    std::int32_t key;
    std::int32_t classBgColor;
};

// A boolean is true only for 1 once spaces and quotes are stripped, so true and 01 read false. A
// number takes its leading integer, cut towards zero: 65.9 gives 65, -3.7 gives -3, "  42xyz"
// gives 42, abc gives 0. Absent keys read as 0 or empty.
TEST(SettingsFile, KeyReadersFollowTheirKinds) {
    const KeyCase cases[] = {
        {"ClassFontBold=true", false, 0, 0},
        {"ClassFontBold=1", true, 0, 0},
        {"ClassFontBold= 1 ", true, 0, 0},
        {"ClassFontBold=\"1\"", true, 0, 0},
        {"ClassFontBold=01", false, 0, 0},
        {"Key=65.9", false, 65, 0},
        {"Key=abc", false, 0, 0},
        {"Key=-3.7", false, -3, 0},
        {"Key=  42xyz", false, 42, 0},
        {"ClassBgColor=-1", false, 0, -1},
        {"ClassBgColor=16777215", false, 0, 16777215},
    };
    for (const KeyCase& c : cases) {
        const std::string text = std::string("[data]\r\nAuthor=OlvadiII\r\n") + c.line + "\r\n";
        const auto file = base::ProfileDocument::FromBytes(text);
        EXPECT_EQ(ReadBooleanKey(file, "ClassFontBold"), c.classFontBold) << c.line;
        EXPECT_EQ(ReadNumberKey(file, "Key"), c.key) << c.line;
        EXPECT_EQ(ReadNumberKey(file, "ClassBgColor"), c.classBgColor) << c.line;
        EXPECT_EQ(ReadTextKey(file, "ItemFont"), "") << c.line;
    }
}

TEST(SettingsFile, DamagedFilesAreReadByTheRulesWithoutHarm) {
    const std::string marker = "[data]\r\nAuthor=OlvadiII\r\n";
    // Multiplying by the odd 7919 modulo 256 runs through all 256 byte values every 256 steps, so
    // the 4096 bytes hold each value 16 times, line ends and zero bytes included.
    const std::string junk = [] {
        std::string bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += static_cast<char>((i * 7919) % 256);
        return bytes;
    }();
    struct Case {
        std::string bytes;
        std::string classFontPrefix;
        std::size_t classFontSize;
    } cases[] = {
        {marker + junk + "\r\nClassFont=x\r\n", "x", 1},
        // an invalid lead byte becomes U+FFFD; what follows is read on
        {marker + "ClassFont=\x81\x30\xff\r\n", "\xef\xbf\xbd", 0},
        // read whole: no buffer cuts the settings
        {marker + "ClassFont=" + std::string(1 << 20, 'a') + "\r\n", "aaaa", 1 << 20},
        {marker + "ClassFont=no line end", "no line end", 11},
    };
    for (const Case& c : cases) {
        Folders folders;
        writeFile(folders.settingsPath(), c.bytes);
        const SettingsFileRead read = LoadSettingsFile(folders.settingsPath());
        ASSERT_TRUE(read.ok());
        const Settings* values = &read.values;
        // rfind from position 0 only matches at the start, making this a starts-with check; a size
        // of 0 skips the length check.
        EXPECT_EQ(values->ClassFont.rfind(c.classFontPrefix, 0), 0u) << values->ClassFont;
        if (c.classFontSize) {
            EXPECT_EQ(values->ClassFont.size(), c.classFontSize);
        }
    }
}

TEST(SettingsFile, TheSaveWritesFifteenKeysInOrder) {
    Settings values;
    values.Diaphaneity = true;
    values.Ctrl = true;
    values.Key = -71;
    values.ClassFont = "宋体";
    values.ClassFontColor = 255;
    values.ClassBgColor = -1;
    values.ItemFont = "Noto Sans";
    values.ItemFontBold = true;
    values.ItemFontColor = 65280;

    // Width and height are passed apart from Settings and written right after Diaphaneity;
    // booleans become 0 or 1, negative numbers stay signed, and the expected text is encoded with
    // EncodeCp936 before comparing.
    const std::string bytes = SettingsFileBytes(values, 812, 477);

    EXPECT_EQ(bytes, base::EncodeCp936("[data]\r\nAuthor=OlvadiII\r\nDiaphaneity=1\r\nWidth=812\r\n"
                                       "Height=477\r\nCtrl=1\r\nAlt=0\r\nShift=0\r\nKey=-71\r\n"
                                       "ClassFont=宋体\r\nClassFontBold=0\r\nClassFontColor=255\r\n"
                                       "ClassBgColor=-1\r\nItemFont=Noto Sans\r\nItemFontBold=1\r\n"
                                       "ItemFontColor=65280\r\n"));
}

}  // namespace

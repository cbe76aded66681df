// The path rules of launch items on real files: folder tests that shorten the caller's
// text, the start folder, the default name, the type text and the paths of a drop.

#include "launcher/items/launch/item_paths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PathFixture {
    QTemporaryDir root;
    std::string base = root.path().toStdString();
    PathFixture() {
        QDir(root.path()).mkpath("Games/带 空格");
        QFile(root.path() + "/Games/Doom.exe").open(QIODevice::WriteOnly);
    }
};

TEST(ItemPaths, FolderRulesShortenTheStoredPath) {
    PathFixture files;
    const std::string& base = files.base;
    struct Case {
        std::string path;
        bool folder;
        std::string shortened;  // the caller's text afterwards
        std::string itemFolder;
        std::string type;
    };
    const Case cases[] = {
        {base + "/Games/", true, base + "/Games", base + "/Games", "文件夹"},
        {base + "/Games/带 空格", true, base + "/Games/带 空格", base + "/Games/带 空格", "文件夹"},
        {base + "/Games/Doom.exe", false, base + "/Games/Doom.exe", base + "/Games/", ".exe"},
        {base + "/Games/Doom.exe/", false, base + "/Games/Doom.exe", base + "/Games/", ".exe"},
        {base + "/missing/a.b.txt", false, base + "/missing/a.b.txt", base + "/missing/", ".txt"},
        {"notepad.exe", false, "notepad.exe", "", ".exe"},
        {"notepad", false, "notepad", "", "未知类型"},
        // The root folder keeps its only "/".
        {"/", true, "/", "/", "文件夹"},
        {"//", true, "/", "/", "文件夹"},
        {"", false, "", "", "未知类型"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(IsFolderPath(path), c.folder) << c.path;
        EXPECT_EQ(path, c.shortened) << c.path;
        path = c.path;
        EXPECT_EQ(ItemFolder(path), c.itemFolder) << c.path;
        EXPECT_EQ(path, c.shortened) << c.path;
        path = c.path;
        EXPECT_EQ(FileTypeText(path), c.type) << c.path;
        EXPECT_EQ(path, c.shortened) << c.path;
    }
}

TEST(ItemPaths, DefaultNameIsTheFileNameWithoutItsLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/games/Doom.exe", "Doom"},
        {"/docs/a.b.txt", "a.b"},
        {"/games", "games"},
        {"/home/me/.profile", "/home/me/.profile"},
        {"/games/", "/games/"},
        {"notepad.exe", "notepad.exe"},
        {"/文档/报告 2024.docx", "报告 2024"},
        {"/odd/it's \"$(x)\".sh", "it's \"$(x)\""},
        {"/", "/"},
        // A Windows shortcut's target is split at "\" too; a path of this system keeps a
        // "\" in its file name.
        {R"(C:\Games\Doom.exe)", "Doom"},
        {R"(\\server\share\工具\a.b.exe)", "a.b"},
        {R"(%windir%\notepad.exe)", "notepad"},
        {R"(C:\Games\)", R"(C:\Games\)"},
        {R"(/home/me/a\b.txt)", R"(a\b)"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(DefaultItemName(path), name) << path;
}

TEST(ItemPaths, DropTextHoldsOnePathOrPathsEndedByLineBreaks) {
    using Paths = std::vector<std::string>;
    EXPECT_EQ(SplitDropText("/a b/c"), Paths{"/a b/c"});
    EXPECT_EQ(SplitDropText("/a\r\n/中文\r\n"), (Paths{"/a", "/中文"}));
    EXPECT_EQ(SplitDropText("/a\r\n\r\n/b\r\n"), (Paths{"/a", "", "/b"}));
    EXPECT_EQ(SplitDropText(""), Paths{});
}

}  // namespace

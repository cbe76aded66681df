// The store on a bad day: files that exist but cannot be read, a save that an earlier run
// could not finish, saves that fail, and values longer than the original platform's buffer.
// What the user has on the disk must never be replaced by less.

#include "items_test_window.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/save_all.h"
#include "launcher/core/usage_counts.h"
#include "platform/files.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const LaunchItem kTool{"工具", "/usr/bin/tool", "-x", "", "", -1};
const LaunchItem kNotes{"笔记", "/home/user/notes.txt", "", "第一行\r\n第二行", "", 0};
const std::vector<TestCategory> kThreeCategories = {
    {"办公", {kTool, kNotes}}, {"游戏", {kNotes}}, {"工具", {kTool}}};

// Every file and folder under the data folder with its bytes (a folder as "<folder>"), the
// settings file aside: what a save that keeps the store files must leave as it was.
std::map<std::string, std::string> storeSnapshot(const std::string& dataFolder) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder)) {
        const std::string name = entry.path().lexically_relative(dataFolder).string();
        if (name == kSettingsFileName)
            continue;
        snapshot[name] = entry.is_directory()
                             ? std::string("<folder>")
                             : std::to_string(entry.file_size()) + ":" +
                                   (entry.file_size() < (1 << 20)
                                        ? LauncherTestFolders::readFile(
                                              QString::fromStdString(entry.path().string()))
                                              .toStdString()
                                        : std::string("(large)"));
    }
    return snapshot;
}

// The message boxes shown since a count of them.
std::vector<platform::ShownMessageBox> boxesSince(std::size_t count) {
    const auto& shown = platform::ShownMessageBoxes();
    return {shown.begin() + static_cast<std::ptrdiff_t>(count), shown.end()};
}

// A data file that exists but cannot be read: the load shows what it could read, names the
// file, and every save of the run writes the settings alone, so the store files stay as
// they were byte for byte. (A file without permission needs a user that permissions bind:
// the launcher process test runs that one.)
TEST(StoreSafety, AnUnreadableDataFileIsReportedAndNoSaveWritesOverTheStore) {
    const struct {
        const char* what;
        const char* name;
        std::function<void(const std::string& path)> spoil;
        QStringList categories;  // what the list shows, "name:slot" each
        std::vector<std::size_t> itemsShown;
    } cases[] = {
        {"a folder where an item file should be",
         "data2.data",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
             LauncherTestFolders::writeFile(QString::fromStdString(path + "/inside"), "kept");
         },
         {"办公:1", "游戏:2", "工具:3"},
         {2, 0, 1}},
        {"an item file beyond the reader's limit",
         "data2.data",
         [](const std::string& path) { fs::resize_file(path, platform::kMaxDataFileBytes + 1); },
         {"办公:1", "游戏:2", "工具:3"},
         {2, 0, 1}},
        {"a folder where the category file should be",
         "count.data",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsTestLauncher launcher(kThreeCategories);
        const std::string path = launcher.dataFolder() + c.name;
        c.spoil(path);
        const auto before = storeSnapshot(launcher.dataFolder());
        const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
        platform::SetNextMessageBoxAnswers({platform::kIdOk});

        MainWindow& window = launcher.start();

        const auto boxes = boxesSince(boxesBefore);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "错误：");
        EXPECT_EQ(boxes[0].flags, platform::kMbIconError);
        EXPECT_EQ(boxes[0].text, UnreadableFilesText({path}));
        EXPECT_TRUE(window.isEnabled());
        EXPECT_EQ(rowsOf(window.categoryList(), launcher.store().Categories.Rows), c.categories);
        for (std::size_t row = 0; row < c.itemsShown.size(); ++row)
            EXPECT_EQ(launcher.store().ItemsOf(launcher.store().Categories.Rows[row]).Rows.size(),
                      c.itemsShown[row]);

        // Changes of this run go nowhere but the settings.
        if (!c.itemsShown.empty())
            launcher.store().AddItem(1, kTool);
        window.resize(window.size() + QSize(20, 10));
        window.saveAll();
        window.destroyWindow();
        EXPECT_EQ(storeSnapshot(launcher.dataFolder()), before);
        EXPECT_EQ(LauncherTestFolders::readFile(launcher.folders.settingsPath()),
                  settingsWithSize(window.outerSize().width(), window.outerSize().height()));
        EXPECT_EQ(boxesSince(boxesBefore).size(), 1u);  // the saves succeeded silently
    }
}

// A usage file that exists but cannot be read (here a folder in its place, which root cannot
// read either) is reported at the load with its reason, and no start writes over it.
TEST(StoreSafety, AnUnreadableUsageFileIsReportedAndNeverWrittenOver) {
    ItemsTestLauncher launcher(kThreeCategories);
    const std::string usage = launcher.dataFolder() + kUsageFileName;
    fs::create_directory(usage);
    LauncherTestFolders::writeFile(QString::fromStdString(usage + "/inside"), "kept");
    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});

    MainWindow& window = launcher.start();

    const auto boxes = boxesSince(boxesBefore);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "错误：");
    EXPECT_EQ(boxes[0].text, UsageUnreadableText(platform::OsResult::Failure(EISDIR, usage)));
    launcher.usage().RecordStart("/usr/bin/tool", 1000);
    EXPECT_TRUE(launcher.usage().Save());  // nothing is written, the user was told
    window.destroyWindow();
    EXPECT_TRUE(fs::is_directory(usage));
    EXPECT_EQ(LauncherTestFolders::readFile(QString::fromStdString(usage + "/inside")), "kept");
}

// What a save of an earlier run left and that cannot be finished or thrown away is reported
// at the start, and this run's saves leave the store files and the leftover as they are.
TEST(StoreSafety, ALeftoverSaveThatCannotBeFinishedIsReportedAndKept) {
    const struct {
        const char* what;
        std::function<void(const std::string& dataFolder)> leave;
    } cases[] = {
        {"committed and partly in place, but a folder stands where a file must go",
         [](const std::string& dataFolder) {
             const std::string staging = dataFolder + ".store-save/";
             fs::create_directories(dataFolder + "data9.data/inside");
             fs::create_directory(staging);
             LauncherTestFolders::writeFile(QString::fromStdString(staging + "data9.data"),
                                            "[data1]\r\ncount=0\r\n");
             LauncherTestFolders::writeFile(
                 QString::fromStdString(staging + "commit"),
                 "set.data\ncount.data\ndata1.data\ndata2.data\ndata3.data\ndata9.data\nend\n");
         }},
        {"a marker that cannot be read",
         [](const std::string& dataFolder) {
             fs::create_directories(dataFolder + ".store-save/commit");
         }},
        {"not committed, but something in it cannot be deleted",
         [](const std::string& dataFolder) {
             fs::create_directories(dataFolder + ".store-save/stuck/inside");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsTestLauncher launcher(kThreeCategories);
        c.leave(launcher.dataFolder());
        const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
        platform::SetNextMessageBoxAnswers({platform::kIdOk});

        MainWindow& window = launcher.start();
        const auto afterStart = storeSnapshot(launcher.dataFolder());

        const auto boxes = boxesSince(boxesBefore);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "错误：");
        EXPECT_EQ(boxes[0].text, RecoveryFailedText(launcher.dataFolder()));
        EXPECT_EQ(launcher.store().Categories.Count(), 3);
        launcher.store().AddCategory("新的");
        window.saveAll();
        EXPECT_EQ(storeSnapshot(launcher.dataFolder()), afterStart);
        EXPECT_EQ(boxesSince(boxesBefore).size(), 1u);
        window.destroyWindow();
    }
}

// A save, backup or restore that a crash interrupted is finished when it was committed and
// thrown away when not, in the data folder and in the backup folder; the start says which.
TEST(StoreSafety, ALeftoverReplacementIsFinishedOrThrownAwayAndReported) {
    const std::vector<TestCategory> oneCategory = {{"恢复的", {kTool}}};
    const struct {
        const char* what;
        const char* folder;
        bool committed;
        LeftOverReplacement outcome;
        int categoriesLoaded;
    } cases[] = {
        {"committed in the data folder", "data/", true, LeftOverReplacement::Finished, 1},
        {"not committed in the data folder", "data/", false, LeftOverReplacement::ThrownAway, 3},
        {"committed in the backup folder", "backup/", true, LeftOverReplacement::Finished, 3},
        {"not committed in the backup folder", "backup/", false, LeftOverReplacement::ThrownAway,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsTestLauncher launcher(kThreeCategories);
        const std::string folder = launcher.folders.programPath().toStdString() + c.folder;
        const std::string staging = folder + ".store-save/";
        fs::create_directories(staging);
        const auto leftover = storeFileBytes(oneCategory, settingsWithSize(600, 340).toStdString());
        std::string marker;
        for (const auto& [name, bytes] : leftover) {
            LauncherTestFolders::writeFile(QString::fromStdString(staging + name),
                                           QByteArray::fromStdString(bytes));
            marker += name + "\n";
        }
        if (c.committed)
            LauncherTestFolders::writeFile(QString::fromStdString(staging + "commit"),
                                           QByteArray::fromStdString(marker + "end\n"));
        const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
        platform::SetNextMessageBoxAnswers({platform::kIdOk});

        MainWindow& window = launcher.start();

        const auto boxes = boxesSince(boxesBefore);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "提示：");
        EXPECT_EQ(boxes[0].flags, platform::kMbIconInformation);
        EXPECT_EQ(boxes[0].text, LeftOverReplacementText(folder, c.outcome));
        EXPECT_FALSE(fs::exists(staging));
        EXPECT_EQ(launcher.store().Categories.Count(), c.categoriesLoaded);
        if (c.committed) {
            EXPECT_EQ(LauncherTestFolders::readFile(QString::fromStdString(folder + "count.data"))
                          .toStdString(),
                      leftover.at("count.data"));
        }
        window.destroyWindow();
    }
}

// A save that fails says so once, naming the folder; the files stay the old ones.
TEST(StoreSafety, ASaveThatFailsIsReportedWithTheFolder) {
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "store and settings" : "settings alone, before the load");
        ItemsTestLauncher launcher(kThreeCategories);
        MainWindow& window = loaded ? launcher.start() : launcher.make();
        const auto before = launcher.dataFiles();
        const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
        platform::SetNextMessageBoxAnswers({platform::kIdOk});
        platform::SetWriteLimitForTesting(0);  // the disk is full

        window.saveAll();

        platform::SetWriteLimitForTesting(std::nullopt);
        const auto boxes = boxesSince(boxesBefore);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "错误：");
        EXPECT_EQ(boxes[0].flags, platform::kMbIconError);
        EXPECT_EQ(boxes[0].text,
                  SaveFailedText(launcher.dataFolder(), platform::OsResult::Failure(ENOSPC, "")));
        EXPECT_NE(boxes[0].text.find("磁盘已满"), std::string::npos);
        EXPECT_EQ(launcher.dataFiles(), before);
    }
}

// No value is cut to the original platform's 10239 bytes: a long script and a long parameter
// list come back whole after a restart.
TEST(StoreSafety, LongValuesComeBackWholeAfterARestart) {
    std::string script;
    for (int line = 0; script.size() < 30000; ++line)
        script += "echo 第" + std::to_string(line) + "行\r\n";
    const LaunchItem longOne{
        std::string(5000, 'n'), "/usr/bin/tool", std::string(12000, 'p'), script, "", 3};
    LoadedLauncher launcher({{"长", {longOne}}, {std::string(11000, 'c'), {}}});

    launcher.restart();

    EXPECT_EQ(launcher.store().ItemsOf(1).Item(1),
              (LaunchItem{longOne.Name, longOne.Path, longOne.Cmd, script, longOne.Path, 3}));
    EXPECT_EQ(launcher.store().Categories.Names[1], std::string(11000, 'c'));
}

}  // namespace

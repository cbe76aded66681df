// The store on a bad day, from outside: hand edits, sync tools and shared machines leave
// damaged counts, pipes, links and read-only files where the data files were. Each case is
// driven through a real start, load and exit, and the files' bytes are compared before and
// after: what the launcher cannot read as it wrote it, it reports and never writes over.

#include "base/text_codec.h"
#include "items_test_window.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/save_all.h"
#include "launcher/core/settings.h"
#include "launcher/core/store_files.h"
#include "launcher/core/usage_counts.h"
#include "platform/files.h"
#include "platform/message_box.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const LaunchItem kTool{"工具", "/usr/bin/tool", "-x", "", "", -1};
const LaunchItem kNotes{"笔记", "/home/user/notes.txt", "", "第一行\r\n第二行", "", 0};
const std::vector<TestCategory> kTwoCategories = {{"办公", {kTool, kNotes}}, {"游戏", {kNotes}}};

std::vector<platform::ShownMessageBox> boxesSince(std::size_t count) {
    const auto& shown = platform::ShownMessageBoxes();
    return {shown.begin() + static_cast<std::ptrdiff_t>(count), shown.end()};
}

// Every entry of the data folder but the settings file: links as "-> target", everything
// else with its bytes, so that a replaced link or file shows.
std::map<std::string, std::string> storeEntries(const std::string& dataFolder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(dataFolder)) {
        const std::string name = entry.path().filename().string();
        if (name == kSettingsFileName)
            continue;
        if (entry.is_symlink())
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            entries[name] = platform::ReadWholeFile(entry.path().string(), 1 << 24).bytes;
        else
            entries[name] = "<not a regular file>";
    }
    return entries;
}

QStringList shownCategories(MainWindow& window, const Store& store) {
    return rowsOf(window.categoryList(), store.Categories.Rows);
}

// Starts the launcher on the spoiled store, changes something and exits.
struct DamagedRun {
    std::vector<platform::ShownMessageBox> boxes;
    QStringList categories;
    std::vector<std::size_t> items;  // of each category shown
};
DamagedRun startChangeAndExit(ItemsTestLauncher& launcher) {
    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
    platform::SetNextMessageBoxAnswers({platform::kIdOk, platform::kIdOk, platform::kIdOk});
    MainWindow& window = launcher.start();
    DamagedRun run{boxesSince(boxesBefore), shownCategories(window, launcher.store()), {}};
    for (const std::int32_t slot : launcher.store().Categories.Rows)
        run.items.push_back(launcher.store().ItemsOf(slot).Rows.size());
    launcher.store().AddCategory("新分类");
    window.destroyWindow();
    return run;
}

// A damaged count never empties the store: the file is named, what can be read is shown,
// and no file of the store is written over on the way out.
TEST(DamagedStore, ADamagedCountIsReportedAndNothingIsWrittenOver) {
    const std::string names = "[data2]\r\nname1=办公\r\nname2=游戏\r\n";
    const std::string items = "[data2]\r\nname1=工具\r\npath1=/usr/bin/tool\r\n";
    const std::string junk = [] {
        std::string bytes;
        for (int i = 0; i < 2000; ++i)
            bytes += static_cast<char>((i * 7919 + 13) % 256);
        return bytes;
    }();
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        QStringList categories;
        std::vector<std::size_t> items;
    } cases[] = {
        {"count=abc",
         "count.data",
         "[data1]\r\ncount=abc\r\n" + names,
         {"办公:1", "游戏:2"},
         {2, 1}},
        {"count=-1", "count.data", "[data1]\r\ncount=-1\r\n" + names, {"办公:1", "游戏:2"}, {2, 1}},
        {"count=2.5",
         "count.data",
         "[data1]\r\ncount=2.5\r\n" + names,
         {"办公:1", "游戏:2"},
         {2, 1}},
        {"names without a count", "count.data", names, {"办公:1", "游戏:2"}, {2, 1}},
        {"random bytes", "count.data", junk, {}, {}},
        {"an item count of three",
         "data2.data",
         "[data1]\r\ncount=three\r\n" + items,
         {"办公:1", "游戏:2"},
         {2, 1}},
        {"items without a count", "data2.data", items, {"办公:1", "游戏:2"}, {2, 1}},
        {"random item bytes", "data2.data", junk, {"办公:1", "游戏:2"}, {2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsTestLauncher launcher(kTwoCategories);
        const std::string path = launcher.dataFolder() + c.file;
        LauncherTestFolders::writeFile(QString::fromStdString(path),
                                       QByteArray::fromStdString(base::EncodeCp936(c.bytes)));
        const auto before = storeEntries(launcher.dataFolder());

        const DamagedRun run = startChangeAndExit(launcher);

        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].title, "错误：");
        EXPECT_EQ(run.boxes[0].text, DamagedFilesText({path}));
        EXPECT_NE(run.boxes[0].text.find("已损坏"), std::string::npos);
        EXPECT_EQ(run.categories, c.categories);
        EXPECT_EQ(run.items, c.items);
        EXPECT_EQ(storeEntries(launcher.dataFolder()), before);
    }
}

// A byte-order mark that a text editor put before the first section is read past, in the
// category file and in an item file alike; a file saved as UTF-8 that way reads as UTF-8.
TEST(DamagedStore, AByteOrderMarkIsReadPast) {
    ItemsTestLauncher launcher;
    const std::string mark = "\xEF\xBB\xBF";
    LauncherTestFolders::writeFile(
        launcher.folders.dataPath() + "count.data",
        QByteArray::fromStdString(mark + "[data1]\r\ncount=1\r\n[data2]\r\nname1=办公\r\n"));
    LauncherTestFolders::writeFile(
        launcher.folders.dataPath() + "data1.data",
        QByteArray::fromStdString(mark + "[data1]\r\ncount=1\r\n[data2]\r\nname1=工具\r\n"));

    const DamagedRun run = startChangeAndExit(launcher);

    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.categories, QStringList{"办公:1"});
    EXPECT_EQ(run.items, std::vector<std::size_t>{1});
    Store saved;
    StoreLoad load(saved, launcher.dataFolder());
    ASSERT_EQ(load.Count(), 2);
    load.ReadCategory(1);
    EXPECT_EQ(saved.Categories.Names[0], "办公");
    EXPECT_EQ(saved.ItemsOf(1).Names[0], "工具");
}

// A count over blank lines builds no empty categories: the load stays linear and ends at
// once, and the count is cut to what the file holds.
TEST(DamagedStore, ACountOverBlankLinesLoadsAtOnce) {
    ItemsTestLauncher launcher;
    LauncherTestFolders::writeFile(launcher.folders.dataPath() + "count.data",
                                   QByteArray::fromStdString(base::EncodeCp936(
                                       "[data1]\r\ncount=30000\r\n" + std::string(30000, '\n') +
                                       "[data2]\r\nname1=办公\r\n")));
    QElapsedTimer timer;
    timer.start();
    const DamagedRun run = startChangeAndExit(launcher);
    EXPECT_LT(timer.elapsed(), 60000);  // a bound for a hung load, not a speed figure
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.categories, QStringList{"办公:1"});
}

// A pipe, a socket or a link to nothing in the place of a data file never stops the window
// in open(): it cannot be read, it is named, and it stays as it was.
TEST(DamagedStore, PipesSocketsAndDanglingLinksAreUnreadableAndKept) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        int errorNumber;
    } cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         platform::kNotRegularFile},
        {"a socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof address.sun_path);
             p.copy(address.sun_path, p.size());
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         platform::kNotRegularFile},
        {"a link to nothing",
         [](const std::string& p) { fs::create_symlink("/nonexistent/share/data2.data", p); },
         ENOLINK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsTestLauncher launcher(kTwoCategories);
        const std::string path = launcher.dataFolder() + "data2.data";
        fs::remove(path);
        c.make(path);
        const platform::FileRead read = platform::ReadWholeFile(path, 1 << 20);
        EXPECT_EQ(read.failure, platform::FileRead::Failure::Unreadable);
        EXPECT_EQ(read.errorNumber, c.errorNumber);
        const auto before = storeEntries(launcher.dataFolder());

        const DamagedRun run = startChangeAndExit(launcher);

        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, UnreadableFilesText({path}));
        EXPECT_EQ(storeEntries(launcher.dataFolder()), before);
    }
}

// The settings file and the usage file as pipes: told with their reason, never waited on.
TEST(DamagedStore, PipesInPlaceOfTheSettingsAndUsageFilesAreTold) {
    ItemsTestLauncher launcher(kTwoCategories);
    const std::string usage = launcher.dataFolder() + kUsageFileName;
    ASSERT_EQ(::mkfifo(usage.c_str(), 0644), 0);
    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    MainWindow& window = launcher.start();
    const auto boxes = boxesSince(boxesBefore);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              UsageUnreadableText(platform::OsResult::Failure(platform::kNotRegularFile, usage)));
    window.destroyWindow();
    struct stat info {};
    ASSERT_EQ(::lstat(usage.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    const std::string settings = launcher.dataFolder() + kSettingsFileName;
    fs::remove(settings);
    ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
    const SettingsFileRead read = LoadSettingsFile(settings);
    EXPECT_EQ(read.outcome, SettingsFileRead::Outcome::Unavailable);
    EXPECT_EQ(read.failure.errorNumber(), platform::kNotRegularFile);
}

// A data file that is a link stays a link: the save writes its target, in the target's
// folder, and the next start reads what was saved.
TEST(DamagedStore, ALinkedDataFileHasItsTargetWritten) {
    ItemsTestLauncher launcher(kTwoCategories);
    const std::string data = launcher.dataFolder();
    const std::string elsewhere = launcher.folders.root.path().toStdString() + "/synced/";
    fs::create_directory(elsewhere);
    fs::rename(data + "data2.data", elsewhere + "games.data");
    fs::create_symlink(elsewhere + "games.data", data + "data2.data");

    MainWindow& window = launcher.start();
    EXPECT_EQ(shownCategories(window, launcher.store()), (QStringList{"办公:1", "游戏:2"}));
    launcher.store().AddItem(2, kTool);
    window.destroyWindow();

    EXPECT_TRUE(fs::is_symlink(data + "data2.data"));
    EXPECT_EQ(fs::read_symlink(data + "data2.data"), elsewhere + "games.data");
    Store saved;
    StoreLoad load(saved, data);
    ASSERT_EQ(load.Count(), 2);
    load.ReadCategory(1);
    load.ReadCategory(2);
    EXPECT_EQ(saved.ItemsOf(2).Rows.size(), 2u);
    EXPECT_EQ(saved.ItemsOf(2).Names[1], "工具");
    EXPECT_EQ(fs::directory_iterator(elsewhere)->path().filename(), "games.data");  // no leftovers
}

// A data file that its owner made read-only is kept as it is, and the save says which.
TEST(DamagedStore, AReadOnlyDataFileIsKeptAndNamed) {
    ItemsTestLauncher launcher(kTwoCategories);
    const std::string path = launcher.dataFolder() + "data2.data";
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string bytes = platform::ReadWholeFile(path, 1 << 20).bytes;

    MainWindow& window = launcher.start();
    launcher.store().AddItem(2, kTool);
    launcher.store().AddItem(1, kTool);
    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    window.destroyWindow();

    const auto boxes = boxesSince(boxesBefore);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "提示：");
    EXPECT_EQ(boxes[0].text, KeptFilesText({path}));
    EXPECT_EQ(platform::ReadWholeFile(path, 1 << 20).bytes, bytes);
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Store saved;
    StoreLoad load(saved, launcher.dataFolder());
    load.ReadCategory(1);
    EXPECT_EQ(saved.ItemsOf(1).Rows.size(), 3u);  // the writable file took the change
}

// An empty staging folder is what a save leaves when it dies after removing its marker: the
// new set is in place, so the start says nothing of old data and removes the folder.
TEST(DamagedStore, AnEmptyStagingFolderIsRemovedWithoutAWrongNotice) {
    ItemsTestLauncher launcher(kTwoCategories);
    fs::create_directory(launcher.dataFolder() + ".store-save");
    const auto before = storeEntries(launcher.dataFolder());
    const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
    MainWindow& window = launcher.start();
    EXPECT_TRUE(boxesSince(boxesBefore).empty());
    EXPECT_FALSE(fs::exists(launcher.dataFolder() + ".store-save"));
    EXPECT_EQ(shownCategories(window, launcher.store()), (QStringList{"办公:1", "游戏:2"}));
    window.destroyWindow();
}

}  // namespace

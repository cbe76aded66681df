// Starting items from the open category's item view and the item menu's folder and delete
// entries, with real programs: start_recorder stands in for the programs and for the
// desktop opener, and records how each was started.

#include "items_test_window.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/launch/item_commands.h"
#include "launcher/items/lists/item_views.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "support/start_record.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct LaunchLauncher : ItemsTestLauncher {
    QTemporaryDir temp;
    const std::string root = fs::canonical(temp.path().toStdString()).string();
    const std::string tools = root + "/工具 箱";
    const std::string record = root + "/record";
    const std::string opener = copyRecorder(root + "/opener");
    const std::string program = copyRecorder(tools + "/rec 'prog'");
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    QTreeWidget* view = nullptr;

    explicit LaunchLauncher(std::vector<LaunchItem> items) : ItemsTestLauncher() {
        fs::create_directories(tools + "/Games");
        std::ofstream(tools + "/note.txt") << "text";
        copyRecorder(root + "/bin/rec_on_path");
        ::setenv("PATH", (root + "/bin").c_str(), 1);
        ::setenv("START_RECORD", record.c_str(), 1);
        platform::SetDesktopOpenerForTesting(opener);
        writeStore({{"工具", std::move(items)}});
        start();
        openCategoryGroup();
        click(window->categoryList(), rowCentre(window->categoryList(), 0));
        view = window->panel().views().Of(1);
    }
    ~LaunchLauncher() {
        platform::SetNextMessageBoxAnswers({});
        ::setenv("PATH", path.c_str(), 1);
        platform::SetDesktopOpenerForTesting("xdg-open");
    }

    static std::string copyRecorder(const std::string& to) {
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(START_RECORDER, to, fs::copy_options::overwrite_existing);
        return to;
    }
    void select(int row) { view->setCurrentItem(view->topLevelItem(row)); }
    std::optional<StartRecord> nextStart() const {
        if (!waitFor([&] { return fs::exists(record); }))
            return std::nullopt;
        return TakeStartRecord(record);
    }
    std::size_t boxes() const { return platform::ShownMessageBoxes().size(); }
};

TEST(LaunchItem, StartsProgramsInTheirFolderAndOpensTheRest) {
    LaunchLauncher launcher({});
    // A box that no case expects is answered and counted instead of waiting for a click.
    platform::SetNextMessageBoxAnswers(std::vector<int>(8, platform::kIdOk));
    const std::string& tools = launcher.tools;
    const std::string cwd = fs::current_path().string();
    const struct {
        LaunchItem item;
        std::vector<std::string> argv;
        std::string folder;
        std::string storedPath;  // the path kept after the start
    } cases[] = {
        {{"prog", launcher.program, R"(--name "a b" '$(x)' -lead 中文)", "", "", -1},
         {launcher.program, "--name", "a b", "$(x)", "-lead", "中文"},
         tools,
         launcher.program},
        // Folders and documents open with the desktop, in the folder that holds them (a
        // folder in itself); a folder's path loses the trailing "/" for good.
        {{"games", tools + "/Games/", "ignored", "", "", -1},
         {launcher.opener, tools + "/Games"},
         tools + "/Games",
         tools + "/Games"},
        {{"note", tools + "/note.txt", "ignored", "", "", -1},
         {launcher.opener, tools + "/note.txt"},
         tools,
         tools + "/note.txt"},
        // The root folder keeps its "/".
        {{"root", "/", "", "", "", -1}, {launcher.opener, "/"}, "/", "/"},
        // A bare name is found on PATH and starts in the launcher's own folder.
        {{"bare", "rec_on_path", "x", "", "", -1}, {"rec_on_path", "x"}, cwd, "rec_on_path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.Name);
        AppendItemRow(launcher.view, launcher.store(), 1, launcher.store().AddItem(1, c.item));
        const int row = launcher.view->topLevelItemCount() - 1;
        // Enter on the focused row and a double click start an item alike.
        if (row % 2 == 0) {
            launcher.view->clearSelection();
            launcher.view->setCurrentItem(launcher.view->topLevelItem(row),
                                          QItemSelectionModel::NoUpdate);
            keyClick(launcher.view, Qt::Key_Return);
        } else {
            const QPoint at = rowCentre(launcher.view, row);
            click(launcher.view, at);
            sendMouse(launcher.view, QEvent::MouseButtonDblClick, at, Qt::LeftButton,
                      Qt::LeftButton);
        }
        const std::optional<StartRecord> start = launcher.nextStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->argv, c.argv);
        EXPECT_EQ(start->folder, c.folder);
        EXPECT_EQ(launcher.store().ItemsOf(1).Paths.back(), c.storedPath);
    }
    EXPECT_EQ(launcher.boxes(), 0u);
}

TEST(LaunchItem, NothingStartsWhileTheItemEditorIsOpenOrNoItemIsSelected) {
    LaunchLauncher launcher({{"gone", "/no/such/program", "", "", "", -1}});
    const auto launch = [&] {
        LaunchSelectedItem(launcher.window->panel().openCategory(), launcher.store(),
                           launcher.state(), launcher.usage());
    };
    launch();  // no row selected
    launcher.select(0);
    launcher.state().ItemEditorMode = EditorMode::New;
    launch();
    EXPECT_EQ(launcher.boxes(), 0u);

    // Only the shell's own message tells of a path that is gone.
    launcher.state().ItemEditorMode = EditorMode::Closed;
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    launch();
    ASSERT_EQ(launcher.boxes(), 1u);
    EXPECT_NE(platform::ShownMessageBoxes().back().text.find("/no/such/program"),
              std::string::npos);
}

// Only a start that happened counts for the search's ranking, in memory and in the counts
// file: a path that is gone, or a document whose opener cannot start, counts nothing.
TEST(LaunchItem, OnlyAStartThatHappenedIsCounted) {
    LaunchLauncher launcher({});
    const struct {
        const char* what;
        std::string path;
        std::string opener;
        std::int64_t counted;
    } cases[] = {
        {"a program that starts", launcher.program, launcher.opener, 1},
        {"a path that is gone", "/no/such/program", launcher.opener, 0},
        {"a document whose opener cannot start", launcher.tools + "/note.txt", "/no/such/opener",
         0},
    };
    const std::string usageFile = launcher.dataFolder() + kUsageFileName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetDesktopOpenerForTesting(c.opener);
        AppendItemRow(launcher.view, launcher.store(), 1,
                      launcher.store().AddItem(1, {c.what, c.path, "", "", "", -1}));
        launcher.select(launcher.view->topLevelItemCount() - 1);
        const std::size_t boxesBefore = launcher.boxes();
        platform::SetNextMessageBoxAnswers({platform::kIdOk});

        LaunchSelectedItem(launcher.window->panel().openCategory(), launcher.store(),
                           launcher.state(), launcher.usage());

        EXPECT_EQ(launcher.boxes(), boxesBefore + (c.counted ? 0 : 1));
        EXPECT_EQ(launcher.usage().Of(c.path).count, c.counted);
        waitFor([] { return false; }, 100);  // the counts are written after the start
        const std::string written =
            LauncherTestFolders::readFile(QString::fromStdString(usageFile)).toStdString();
        EXPECT_EQ(written.find(c.path) != std::string::npos, c.counted > 0) << written;
    }
    platform::SetNextMessageBoxAnswers({});
    ASSERT_TRUE(launcher.nextStart());  // the program that started
}

TEST(ItemMenu, BrowseOpensTheItemsFolder) {
    LaunchLauncher launcher({});
    const std::string& tools = launcher.tools;
    const std::pair<std::string, std::string> cases[] = {
        {launcher.program, tools + "/"},
        {tools + "/Games/", tools + "/Games"},
        {"/", "/"},
        // A bare program name (as a dropped desktop entry gives it): where PATH finds it.
        {"rec_on_path", launcher.root + "/bin/"},
    };
    CategoryPanel& panel = launcher.window->panel();
    platform::SetNextMessageBoxAnswers(std::vector<int>(8, platform::kIdOk));
    for (const auto& [path, folder] : cases) {
        SCOPED_TRACE(path);
        AppendItemRow(launcher.view, launcher.store(), 1,
                      launcher.store().AddItem(1, {"item", path, "", "", "", -1}));
        launcher.select(launcher.view->topLevelItemCount() - 1);
        trigger(panel.itemMenu(), "&3.浏览目录");
        const std::optional<StartRecord> start = launcher.nextStart();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->argv, (std::vector<std::string>{launcher.opener, folder}));
        const auto withSlash = [](const std::string& f) { return f.ends_with('/') ? f : f + "/"; };
        EXPECT_EQ(withSlash(start->folder), withSlash(folder));  // the opener runs there too
    }
    EXPECT_EQ(launcher.boxes(), 0u);

    // A bare name that PATH does not know is named in the message; nothing starts.
    AppendItemRow(launcher.view, launcher.store(), 1,
                  launcher.store().AddItem(1, {"gone", "no-such-program", "", "", "", -1}));
    launcher.select(launcher.view->topLevelItemCount() - 1);
    trigger(panel.itemMenu(), "&3.浏览目录");
    ASSERT_EQ(launcher.boxes(), 1u);
    EXPECT_NE(platform::ShownMessageBoxes().back().text.find("“no-such-program”"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(launcher.record));
}

TEST(ItemMenu, BrowseAndDeleteNeedAnOpenCategoryAndASelectedItem) {
    LaunchLauncher launcher({{"prog", "/bin/true", "", "", "", -1}});
    CategoryPanel& panel = launcher.window->panel();
    for (const char* entry : {"&3.浏览目录", "&4.删除项目"}) {
        SCOPED_TRACE(entry);
        platform::SetNextMessageBoxAnswers({platform::kIdOk, platform::kIdOk});
        launcher.view->clearSelection();
        launcher.view->setCurrentItem(nullptr);
        trigger(panel.itemMenu(), entry);
        EXPECT_EQ(platform::ShownMessageBoxes().back().text, "未选择项目!");
        panel.openCategory().Hide();
        trigger(panel.itemMenu(), entry);
        EXPECT_EQ(platform::ShownMessageBoxes().back().text, "未选择分类!");
        EXPECT_EQ(platform::ShownMessageBoxes().back().title, "提示:");
        panel.openCategory().Show(0);
    }
    EXPECT_EQ(launcher.view->topLevelItemCount(), 1);
    EXPECT_FALSE(fs::exists(launcher.record));
}

}  // namespace

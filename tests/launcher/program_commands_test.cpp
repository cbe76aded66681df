// The roller menu's program group on a loaded main window: its entries, the data menu, the
// help text, the about box and the start of the updater.

#include "launcher/app/program_commands.h"
#include "items_test_window.h"
#include "launcher/items/editors/category_editor.h"
#include "launcher/shell/about_box.h"
#include "launcher/shell/updater_launch.h"
#include "launcher/ui/roller_menu.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/tune.h"
#include "support/x_server.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QStyleHints>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace {

// A shell script that stands in for a program at path (its folder made when missing).
void writeScript(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).path());
    LauncherTestFolders::writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in for the launcher program that a restore starts anew: it notes its folder and
// its arguments, a line each, in "restarted" beside it.
void writeSuccessor(ItemsTestLauncher& launcher) {
    writeScript(QString::fromStdString(launcher.state().ProgramFolder + launcher.state().ExeName),
                "{ pwd; printf '%s\\n' \"$@\"; } > \"$(dirname \"$0\")/restarted.tmp\"\n"
                "mv \"$(dirname \"$0\")/restarted.tmp\" \"$(dirname \"$0\")/restarted\"\n");
}

struct ProgramLauncher : LoadedLauncher {
    ProgramLauncher() : LoadedLauncher({{"办公", {{"甲", "/", "", "", "", -1}}}}) {}

    void click(int entry) {
        window->rollerMenu()->openGroup(1);
        emit window->rollerMenu()->entryClicked(1, entry);
    }
    void deleteFirstCategory() {
        list->setCurrentItem(list->topLevelItem(0));
        window->panel().DeleteCategory();
    }
};

TEST(ProgramCommands, TheProgramGroupHoldsItsFiveEntries) {
    ProgramLauncher launcher;
    QStringList entries;
    for (const QListWidget* list : launcher.window->rollerMenu()->findChildren<QListWidget*>())
        for (int row = 0; row < list->count(); ++row)
            entries << list->item(row)->text() + "|" + list->item(row)->toolTip();
    EXPECT_EQ(entries, (QStringList{"程序设置|能修改程序运行环境。", "数据管理|能备份或恢复数据。",
                                    "帮助文档|查看使用帮助档案。", "关于程序|关于程序开发状态。",
                                    "检查更新|验证是否有新版本。"}));
    QStringList menu;
    for (const QAction* action : launcher.window->dataMenu()->actions())
        menu << action->text();
    EXPECT_EQ(menu, (QStringList{"&1.备份", "&2.恢复", "&3.取消"}));
}

TEST(ProgramCommands, CancelInTheDataMenuAndClicksOfOtherGroupsDoNothing) {
    ProgramLauncher launcher;
    const auto before = launcher.dataFiles();
    trigger(launcher.window->dataMenu(), "&3.取消");
    emit launcher.window->rollerMenu()->entryClicked(0, 3);  // no about box: nothing to answer
    EXPECT_EQ(launcher.dataFiles(), before);
    EXPECT_FALSE(QDir(launcher.folders.programPath() + "backup").exists());
    EXPECT_TRUE(launcher.window->isEnabled());
}

TEST(ProgramCommands, BackupThenDeleteThenRestoreBringsTheCategoryBack) {
    ProgramLauncher launcher;
    trigger(launcher.window->dataMenu(), "&1.备份");
    const std::string backedUpCount = launcher.dataFiles().at("count.data");
    launcher.deleteFirstCategory();
    launcher.window->saveAll();
    ASSERT_NE(launcher.dataFiles().at("count.data"), backedUpCount);
    writeSuccessor(launcher);
    trigger(launcher.window->dataMenu(), "&2.恢复");
    EXPECT_TRUE(launcher.state().RestartRequested);
    EXPECT_EQ(launcher.dataFiles().at("count.data"), backedUpCount);
    // The next run finds the category again.
    launcher.restart();
    ASSERT_EQ(launcher.list->topLevelItemCount(), 1);
    EXPECT_EQ(launcher.list->topLevelItem(0)->text(0), "办公");
}

// A data file that cannot be read is what a restore is for: the backup's copy replaces it.
// What stops a restore is said with its cause, under the title of errors.
TEST(ProgramCommands, ARestoreReplacesUnreadableFilesAndSaysWhatStopsIt) {
    const std::vector<TestCategory> oneCategory = {{"备份的", {}}};
    const struct {
        const char* what;
        std::vector<TestCategory> backup;
        const char* pipe;  // what a pipe stands in place of, in the program folder
        // The restore's message; none when it restores.
        std::function<std::string(const std::string& program)> message;
    } cases[] = {
        {"an unreadable file that the backup holds", oneCategory, "data/count.data", {}},
        {"an unreadable file that the backup lacks",
         {},
         "data/data1.data",
         [](const std::string& program) {
             return platform::WithReason("无法恢复备份：数据文件“" + program +
                                             "data/data1.data”无法读取，备份中也没有它，"
                                             "恢复会把它删除。数据没有改变。",
                                         platform::kNotRegularFile);
         }},
        {"a backup left unfinished", oneCategory, "backup/.store-save/commit",
         [](const std::string& program) {
             return "无法恢复备份：“" + program +
                    "backup/”中上次的备份没有完成，也无法收尾，数据没有改变。";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsTestLauncher launcher({{"办公", {{"甲", "/", "", "", "", -1}}}});
        const std::string program = launcher.folders.programPath().toStdString();
        const auto backup = storeFileBytes(c.backup, settingsWithSize(600, 340).toStdString());
        std::filesystem::create_directories(program + "backup/.store-save");
        for (const auto& [name, bytes] : backup)
            LauncherTestFolders::writeFile(QString::fromStdString(program + "backup/" + name),
                                           QByteArray::fromStdString(bytes));
        const std::string pipe = program + c.pipe;
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        platform::SetNextMessageBoxAnswers({platform::kIdOk, platform::kIdOk});
        MainWindow& window = launcher.start();
        // The start names the file or the folder that it cannot use, as an error.
        ASSERT_FALSE(platform::ShownMessageBoxes().empty());
        EXPECT_EQ(platform::ShownMessageBoxes().back().title, "错误：");
        const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
        writeSuccessor(launcher);

        trigger(window.dataMenu(), "&2.恢复");

        if (!c.message) {
            EXPECT_EQ(platform::ShownMessageBoxes().size(), boxesBefore);
            EXPECT_TRUE(launcher.state().RestartRequested);
            EXPECT_EQ(
                LauncherTestFolders::readFile(QString::fromStdString(program) + "data/count.data")
                    .toStdString(),
                backup.at("count.data"));
            continue;
        }
        ASSERT_EQ(platform::ShownMessageBoxes().size(), boxesBefore + 1);
        const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
        EXPECT_EQ(box.title, "错误：");
        EXPECT_EQ(box.flags, platform::kMbIconError);
        EXPECT_EQ(box.text, c.message(program));
        EXPECT_FALSE(launcher.state().RestartRequested);
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
        window.destroyWindow();
    }
}

// A restore ends this run and starts the launcher anew in its folder, with the folder as its
// only argument, so that the new run reads the restored files. When it cannot be started,
// this run says so and goes on, and nothing of it is written over the restored files.
TEST(ProgramCommands, ARestoreStartsTheLauncherAnewOrSaysWhyItCannot) {
    for (const bool startable : {true, false}) {
        SCOPED_TRACE(startable ? "startable" : "not startable");
        ProgramLauncher launcher;
        const std::string folder = launcher.state().ProgramFolder;
        trigger(launcher.window->dataMenu(), "&1.备份");
        if (startable)
            writeSuccessor(launcher);
        launcher.deleteFirstCategory();
        const std::size_t boxesBefore = platform::ShownMessageBoxes().size();
        platform::SetNextMessageBoxAnswers({platform::kIdOk});

        trigger(launcher.window->dataMenu(), "&2.恢复");

        const auto restored = launcher.dataFiles();
        if (startable) {
            const QString noted = QString::fromStdString(folder + "restarted");
            ASSERT_TRUE(waitFor([&] { return QFile::exists(noted); }));
            EXPECT_EQ(LauncherTestFolders::readFile(noted).toStdString(),
                      folder.substr(0, folder.size() - 1) + "\n" + folder + "\n");
            EXPECT_EQ(platform::ShownMessageBoxes().size(), boxesBefore);
            EXPECT_FALSE(launcher.window->isVisible());
            platform::SetNextMessageBoxAnswers({});
            continue;
        }
        ASSERT_EQ(platform::ShownMessageBoxes().size(), boxesBefore + 1);
        const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
        EXPECT_EQ(box.title, "错误：");
        EXPECT_EQ(box.flags, platform::kMbIconError);
        EXPECT_EQ(box.text, platform::WithReason("备份已经恢复，但无法重新启动程序“" + folder +
                                                     launcher.state().ExeName +
                                                     "”。请退出本程序后再启动它，以读取恢复的数据；"
                                                     "在那之前所做的更改不会保存。",
                                                 ENOENT));
        EXPECT_TRUE(launcher.window->isVisible());
        EXPECT_TRUE(launcher.window->isEnabled());
        launcher.store().AddCategory("之后的");
        launcher.window->destroyWindow();
        EXPECT_EQ(launcher.dataFiles(), restored);
    }
}

TEST(ProgramCommands, HelpShowsTheHelpTextInTheInfoBox) {
    ProgramLauncher launcher;
    launcher.window->infoBox()->clear();
    launcher.window->infoBox()->hide();
    launcher.click(2);
    EXPECT_EQ(launcher.window->infoBox()->toPlainText(), HelpText().replace("\r\n", "\n"));
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
}

TEST(ProgramCommands, AboutShowsItsTextWhileTheTunePlaysOnce) {
    ProgramLauncher launcher;
    for (int time = 0; time < 2; ++time) {
        platform::SetNextMessageBoxAnswers({platform::kIdOk});
        launcher.click(3);
        const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
        EXPECT_EQ(box.title, "关于：");
        EXPECT_EQ(box.flags, platform::kMbOk);
        EXPECT_EQ(box.text, AboutText());
    }
    EXPECT_EQ(QString::fromStdString(AboutText()).split("\r\n").size(), 5);
    platform::StopTune();
}

TEST(ProgramCommands, AMissingUpdaterIsReportedAndNothingIsWritten) {
    ProgramLauncher launcher;
    launcher.deleteFirstCategory();  // a change that a save would write
    const auto before = launcher.dataFiles();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    launcher.click(4);
    const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
    EXPECT_EQ(box.text, "无法找到 update.exe！");
    EXPECT_EQ(box.title, "错误：");
    EXPECT_EQ(box.flags, platform::kMbIconError);
    EXPECT_EQ(launcher.dataFiles(), before);
}

TEST(ProgramCommands, TheUpdaterGetsTheFolderWholeAfterTheSave) {
    ProgramLauncher launcher;
    const QString folder = launcher.folders.root.path() + "/my \"launcher\" 程序 $(x)/";
    QDir().mkpath(folder + "update");
    QDir().mkpath(folder + "data");
    SetProgramFolderForTesting(folder.toStdString());
    ASSERT_FALSE(FillAppStatePaths(launcher.state()));
    const QString updater = folder + "update/update";
    LauncherTestFolders::writeFile(
        updater, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../arguments\"\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    launcher.click(4);
    EXPECT_EQ(
        QString::fromUtf8(LauncherTestFolders::readFile(folder + "arguments")),
        QString("Zentra_Update\n1.0.0.3\n%1\n%2\n").arg(launcher.state().ProcessId).arg(folder));
    EXPECT_TRUE(QFile::exists(folder + "data/count.data"));  // saved before the updater ran
}

// The updater ends the launcher: when the save before it fails (a full disk), the run's
// changes would go with the launcher, so the updater is not started.
TEST(ProgramCommands, AFailedSaveStartsNoUpdater) {
    ProgramLauncher launcher;
    const QString folder = launcher.folders.programPath();
    writeScript(folder + "update/update", "touch \"$(dirname \"$0\")/../started\"\n");
    launcher.deleteFirstCategory();  // a change that only the save keeps
    const auto before = launcher.dataFiles();
    platform::SetWriteLimitForTesting(0);
    platform::SetNextMessageBoxAnswers({platform::kIdOk});

    launcher.click(4);
    platform::SetWriteLimitForTesting(std::nullopt);

    ASSERT_FALSE(platform::ShownMessageBoxes().empty());
    const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
    EXPECT_EQ(box.title, "错误：");
    EXPECT_NE(box.text.find("磁盘已满"), std::string::npos) << box.text;
    EXPECT_FALSE(waitFor([&] { return QFile::exists(folder + "started"); }, 300));
    EXPECT_EQ(launcher.dataFiles(), before);
    EXPECT_TRUE(launcher.window->isVisible());
}

// A double click on "检查更新" through a real X server saves and starts the updater once:
// the second click, which waits while the updater runs, is no second activation.
TEST(ProgramCommandsOnX11, ADoubleClickOnAnEntryRunsItsCommandOnce) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    ProgramLauncher launcher;
    const QString folder = launcher.folders.programPath();
    writeScript(folder + "update/update", "echo started >> \"$(dirname \"$0\")/../starts\"\n");
    RollerMenu* menu = launcher.window->rollerMenu();
    menu->openGroup(1);
    auto* entries = menu->findChild<QListWidget*>();
    ASSERT_TRUE(waitFor([&] { return entries->isVisible() && launcher.window->isActiveWindow(); }));

    const QListWidgetItem* update = entries->item(4);
    ASSERT_EQ(update->text(), "检查更新");
    ClickAt(entries->viewport()->mapToGlobal(entries->visualItemRect(update).center()), 2);

    ASSERT_TRUE(waitFor([&] { return QFile::exists(folder + "starts"); }));
    waitFor([] { return false; }, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 500);
    EXPECT_EQ(LauncherTestFolders::readFile(folder + "starts").toStdString(), "started\n");
}

// An installed launcher leaves its updates to the package manager: one message, nothing
// saved, no updater started (though one lies where a portable launcher would run it).
TEST(ProgramCommands, AnInstalledLauncherPointsToThePackageManager) {
    ProgramLauncher launcher;
    const QString folder = launcher.folders.programPath();
    writeScript(folder + "update/update", "touch \"$(dirname \"$0\")/../started\"\n");
    launcher.state().Data = DataKind::Installed;
    launcher.deleteFirstCategory();  // a change that a save would write
    const auto before = launcher.dataFiles();
    platform::SetNextMessageBoxAnswers({platform::kIdOk});

    launcher.click(4);

    const platform::ShownMessageBox& box = platform::ShownMessageBoxes().back();
    EXPECT_EQ(box.text, kPackageUpdateText);
    EXPECT_EQ(box.title, "提示：");
    EXPECT_EQ(box.flags, platform::kMbIconInformation);
    EXPECT_EQ(launcher.dataFiles(), before);
    EXPECT_FALSE(QFile::exists(folder + "started"));
}

}  // namespace

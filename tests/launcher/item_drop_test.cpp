// Dropping files, folders and shortcuts on a loaded main window through its drop target,
// and dragging them there from another program on a real X server: the open category gets
// one item per local path, in drop order, with what a shortcut points to; the items come
// back after a restart.

#include "launcher/items/editors/item_drop.h"
#include "items_test_window.h"
#include "launcher/items/editors/item_editor.h"
#include "launcher/items/lists/list_rows.h"
#include "platform/lnk_test_files.h"
#include "platform/message_box.h"
#include "support/x_server.h"

#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

std::vector<TestCategory> categories() {
    return {{"办公", {{"甲", "/", "", "", "", -1}, {"乙", "/tmp", "", "", "", -1}}}, {"游戏", {}}};
}

// The drop as a file manager makes it: a drag that enters the window, then the drop.
// Whether the window took the drag.
bool dropOn(QWidget* window, const QList<QUrl>& urls, const QString& text = {}) {
    QMimeData data;
    data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QPoint at(300, 150);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return enter.isAccepted();
}

struct DropLauncher : LoadedLauncher {
    QTemporaryDir files;
    std::string base = files.path().toStdString();

    DropLauncher() : LoadedLauncher(categories()) {}

    std::string make(const QString& name, const QByteArray& bytes = {}) {
        LauncherTestFolders::writeFile(files.path() + "/" + name, bytes);
        return base + "/" + name.toStdString();
    }
    bool drop(const std::vector<std::string>& paths) {
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        return dropOn(window, urls);
    }
    std::vector<LaunchItem> items(std::int32_t slot) const {
        std::vector<LaunchItem> shown;
        const ItemTable& table = store().ItemsOf(slot);
        for (const std::int32_t itemSlot : table.Rows)
            shown.push_back(table.Item(itemSlot));
        return shown;
    }
};

TEST(ItemDrop, NeedsAnOpenCategoryAndNoOpenEditor) {
    DropLauncher launcher;
    const std::string file = launcher.make("a.txt");
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    EXPECT_TRUE(launcher.drop({file}));
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes().back().text, "未选择分类!");
    EXPECT_EQ(platform::ShownMessageBoxes().back().title, "提示:");

    launcher.clickRow(1);
    launcher.state().ItemEditorMode = EditorMode::New;
    launcher.drop({file, file});
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_TRUE(launcher.items(2).empty());
}

TEST(ItemDrop, AddsEveryPathAtTheEndInDropOrder) {
    DropLauncher launcher;
    const std::string report = launcher.make("报告 一.txt");
    const std::string odd = launcher.make("it's \"$(x)\" `id`.sh");
    QDir(launcher.files.path()).mkpath("Games");
    const std::string program = launcher.base + "/Tools/run";
    lnktest::LinkFields link;
    link.localBasePath = program;
    link.arguments = "--full \"a b\"";
    const std::string shortcut =
        launcher.make("run.lnk", QByteArray::fromStdString(lnktest::BuildLink(link).bytes));
    // A shortcut made on Windows: its target keeps the Windows form.
    const std::string windowsTarget = R"(C:\Program Files\Tool Box\tool.v2.exe)";
    lnktest::LinkFields windowsLink;
    windowsLink.localBasePath = windowsTarget;
    const std::string windowsShortcut = launcher.make(
        "windows.lnk", QByteArray::fromStdString(lnktest::BuildLink(windowsLink).bytes));
    const std::string entry = launcher.make(
        "editor.desktop",
        "[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]=编辑器\n"
        "Exec=\"/opt/my editor/bin\" --new-window %U\nIcon=accessories-text-editor\n");
    const std::string hidden =
        launcher.make("hidden.desktop", "[Desktop Entry]\nType=Application\nExec=x\nHidden=true\n");

    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);  // the entry's name in the user's language
    launcher.clickRow(0);
    ASSERT_TRUE(launcher.drop(
        {report, shortcut, odd, launcher.base + "/Games/", entry, hidden, windowsShortcut}));
    const std::vector<LaunchItem> expected = {
        {"甲", "/", "", "", "/", -1},  // the load gives an item without icon file its path
        {"乙", "/tmp", "", "", "/tmp", -1},
        {"报告 一", report, "", "", report, -1},
        {"run", program, "--full \"a b\"", "", program, -1},  // only the shortcut's own item
        {"it's \"$(x)\" `id`", odd, "", "", odd, -1},         // gets its arguments
        {"Games", launcher.base + "/Games", "", "", launcher.base + "/Games", -1},
        {"编辑器", "/opt/my editor/bin", "--new-window", "", "theme:accessories-text-editor", -1},
        {"hidden", hidden, "", "", hidden, -1},
        {"tool.v2", windowsTarget, "", "", windowsTarget, -1},
    };
    EXPECT_EQ(launcher.items(1), expected);
    QTreeWidget* view = launcher.view(1);
    ASSERT_EQ(view->topLevelItemCount(), 9);
    EXPECT_EQ(view->topLevelItem(2)->text(0), "报告 一");
    for (int row = 2; row < 9; ++row)
        EXPECT_FALSE(view->topLevelItem(row)->icon(0).isNull()) << row;
    EXPECT_EQ(launcher.store().Categories.ItemCounts[0], 9);

    launcher.restart();
    EXPECT_EQ(launcher.items(1), expected);
}

TEST(ItemDrop, AFreedSlotIsTakenButTheRowGoesLast) {
    DropLauncher launcher;
    launcher.clickRow(0);
    launcher.view(1)->setCurrentItem(launcher.view(1)->topLevelItem(0));
    trigger(launcher.window->panel().itemMenu(), "&4.删除项目");
    ASSERT_EQ(rowsOf(launcher.view(1), launcher.store().ItemsOf(1).Rows), QStringList({"乙:2"}));
    EXPECT_EQ(SelectedRow(launcher.view(1)), -1);

    launcher.drop({launcher.make("新.txt"), launcher.make("又.txt")});
    EXPECT_EQ(rowsOf(launcher.view(1), launcher.store().ItemsOf(1).Rows),
              QStringList({"乙:2", "新:1", "又:3"}));
    EXPECT_EQ(launcher.store().ItemsOf(1).SlotCount(), 3);
    EXPECT_EQ(launcher.store().Categories.ItemCounts[0], 3);
}

TEST(ItemDrop, OnlyLocalFilesAreTaken) {
    DropLauncher launcher;
    launcher.clickRow(0);
    EXPECT_FALSE(dropOn(launcher.window, {QUrl("https://example.com/page")}, "some text"));
    EXPECT_FALSE(dropOn(launcher.window, {}, "/etc/hostname"));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(launcher.view(1)->topLevelItemCount(), 2);

    // Among other addresses, the local files still count.
    const std::string file = launcher.make("a.txt");
    EXPECT_TRUE(dropOn(launcher.window, {QUrl("https://example.com/"),
                                         QUrl::fromLocalFile(QString::fromStdString(file)),
                                         QUrl::fromLocalFile(QString::fromStdString(file))}));
    EXPECT_EQ(launcher.view(1)->topLevelItemCount(), 4);
}

// Drags the files from another X client through the X drag-and-drop protocol, as a file
// manager does, and lets go over the middle of `part` (a widget of the window). Succeeds
// when the window accepted the drop; its events run meanwhile.
::testing::AssertionResult dragOnto(const QWidget* part, const std::vector<std::string>& paths) {
    const QPoint at = part->mapToGlobal(part->rect().center());
    QStringList arguments = {QString::number(at.x()), QString::number(at.y())};
    for (const std::string& path : paths)
        arguments << QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
    QProcess source;
    source.start(XDND_SOURCE, arguments);
    if (!waitFor([&] { return source.state() == QProcess::NotRunning; }, 15000)) {
        source.kill();
        source.waitForFinished();
        return ::testing::AssertionFailure() << "the drag did not end";
    }
    if (source.exitStatus() != QProcess::NormalExit || source.exitCode() != 0)
        return ::testing::AssertionFailure() << source.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// The whole road of a drag from another program: the X server's protocol, Qt's drop events
// on whichever part of the window is under the pointer, the editor for a single file, rows
// at once for several, and the files that the next start reads.
TEST(ItemDropOnX11, FilesDraggedFromAnotherProgramBecomeItemsThatARestartKeeps) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    DropLauncher launcher;
    launcher.clickRow(1);
    // Names that an address must escape: a blank, '#', '%' and Chinese characters.
    const std::string report = launcher.make("报告 #1 100%.txt");
    ASSERT_TRUE(dragOnto(launcher.view(2), {report}));
    ItemEditorWindow* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = openWindowOf<ItemEditorWindow>()) != nullptr; }));
    EXPECT_EQ(editor->editorItem().Path, report);
    editor->button("按钮_确定保存")->click();
    ASSERT_TRUE(windowGone<ItemEditorWindow>());

    const std::string script = launcher.make("run it.sh");
    QDir(launcher.files.path()).mkpath("游戏 2");
    ASSERT_TRUE(dragOnto(launcher.list, {script, launcher.base + "/游戏 2"}));
    const std::vector<LaunchItem> expected = {
        {"报告 #1 100%", report, "", "", report, -1},
        {"run it", script, "", "", script, -1},
        {"游戏 2", launcher.base + "/游戏 2", "", "", launcher.base + "/游戏 2", -1},
    };
    EXPECT_EQ(launcher.items(2), expected);
    EXPECT_EQ(launcher.view(2)->topLevelItemCount(), 3);

    launcher.restart();
    EXPECT_EQ(launcher.items(2), expected);
    launcher.clickRow(1);
    EXPECT_EQ(launcher.view(2)->topLevelItemCount(), 3);
}

}  // namespace

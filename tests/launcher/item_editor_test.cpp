// The item editor on a loaded main window: opened by a single dropped file or by
// "&2.修改项目", its controls, the icon picker on real program and icon files, the save
// with its messages and icon number, and the main window enabled again however it ends.

#include "launcher/items/editors/item_editor.h"
#include "base/text_codec.h"
#include "items_test_window.h"
#include "launcher/items/editors/item_drop.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/ui/file_chooser.h"
#include "platform/icon_test_files.h"
#include "platform/icons.h"
#include "platform/lnk_test_files.h"
#include "platform/message_box.h"
#include "support/whole_store_load.h"

#include <QDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Returns the item editor that is open now; the tests read a null result as no editor open.
ItemEditorWindow* openItemEditor() {
    return openWindowOf<ItemEditorWindow>();
}

// True once no item editor window is left open. The tests assert it after each save or cancel
// before they look at the store.
bool itemEditorGone() {
    return windowGone<ItemEditorWindow>();
}

// The text of column 0 of each row of the editor's icon list, in list order. The tests expect
// these texts to count the groups from 1, for example "1", "2", "3" for a file of three groups.
QStringList iconRows(const ItemEditorWindow* editor) {
    QStringList rows;
    for (int row = 0; row < editor->iconList()->topLevelItemCount(); ++row)
        rows << editor->iconList()->topLevelItem(row)->text(0);
    return rows;
}

// Types text through real key events, one per character, as an input method delivers it.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

// A test icon group with the given id and a single solid 32-pixel image in one colour, so
// rowColour can later tell the groups of one file apart by the middle pixel.
icontest::TestGroup group(std::uint16_t id, QColor colour) {
    return {{}, id, {{icontest::Solid(32, colour)}}};
}

// One character per row of the icon list: '+' for a row with an image, '-' for a row whose
// icon could not be read.
std::string rowImages(const ItemEditorWindow* editor) {
    // kImageRole holds the row's index in the icon list's image list; a negative index marks a row
    // whose icon could not be read, so "+-+" means only the middle row failed.
    std::string rows;
    for (int row = 0; row < editor->iconList()->topLevelItemCount(); ++row)
        rows += editor->iconList()->topLevelItem(row)->data(0, kImageRole).toInt() >= 0 ? '+' : '-';
    return rows;
}

// The colour in the middle of a row's icon, as "#rrggbb".
std::string rowColour(const ItemEditorWindow* editor, int row) {
    // The row's image index picks its icon from the list's image list; pixel (16, 16) of the
    // 32-pixel form is its middle, inside the coloured square of every test image.
    const int image = editor->iconList()->topLevelItem(row)->data(0, kImageRole).toInt();
    const QImage icon = ImageListOf(editor->iconList()).Image(image).pixmap(32).toImage();
    return icon.pixelColor(16, 16).name().toStdString();
}

// "取其他文件图标组" with this file chosen: the list shows its icons.
void chooseIconFile(ItemEditorWindow* editor, const std::string& path) {
    // The chosen path is queued before the click, so the file chooser that the button opens
    // answers with it and the list then shows that file's icons.
    ui::SetNextChosenPaths({path});
    editor->button("按钮_其他文件图标组")->click();
}

// A loaded launcher with one category "工具" holding one item, opened at start. Its members are set
// up in declaration order: files must come before base, and both before the icon files that make
// writes into them.
struct EditorLauncher : LoadedLauncher {
    QTemporaryDir files;
    std::string base = files.path().toStdString();
    // A program file with one icon group (red); the editor lists one row for it and saves its
    // associated icon.
    const std::string oneIcon = make("one.exe", icontest::BuildPe({group(1, Qt::red)}).bytes);
    // Three groups in red, green and blue, so a row's colour shows which group it holds.
    const std::string threeIcons =
        make("three icons.exe",
             icontest::BuildPe({group(1, Qt::red), group(2, Qt::green), group(3, Qt::blue)}).bytes);
    // An .ico file of one cyan image; the editor treats it as one group.
    const std::string icoFile =
        make("图标.ico", icontest::BuildIco({{icontest::Solid(32, Qt::cyan)}}).bytes);

    // The item has name "甲", path "/bin/true", command "-x", a two-line script with CRLF line
    // ends, no icon file and icon number -1. Clicking row 0 opens the category, whose list is
    // view(1) and whose items are slot set 1.
    EditorLauncher()
        : LoadedLauncher({{"工具", {{"甲", "/bin/true", "-x", "行一\r\n行二", "", -1}}}}) {
        clickRow(0);
    }

    // Writes the bytes to a file of this name in the temporary folder and returns its full path.
    std::string make(const QString& name, const QByteArray& bytes) {
        LauncherTestFolders::writeFile(files.path() + "/" + name, bytes);
        return base + "/" + name.toStdString();
    }
    // Drops one path and waits until the editor shows its icons.
    ItemEditorWindow* dropOne(const std::string& path) {
        // A single dropped path opens the editor in New mode, as ADroppedFileOpensItAsDesigned
        // shows, rather than adding a row at once.
        window->panel().DropItems(path);
        ItemEditorWindow* editor = openItemEditor();
        // The icon list fills while events run, so it waits up to 2000 ms for the first row. A
        // timeout is not reported here; the caller's checks on the rows catch it.
        if (editor)
            waitFor([editor] { return editor->iconList()->topLevelItemCount() > 0; }, 2000);
        return editor;
    }
    ItemEditorWindow* modify(int row) {
        // The menu action works on the view's current row, so it is selected first.
        view(1)->setCurrentItem(view(1)->topLevelItem(row));
        trigger(window->panel().itemMenu(), "&2.修改项目");
        ItemEditorWindow* editor = openItemEditor();
        if (editor)
            waitFor([editor] { return editor->iconList()->topLevelItemCount() > 0; }, 2000);
        return editor;
    }
    // The item of the last shown row. Rows lists slots in display order, and a slot number need
    // not match a position, so this reads Rows.back() rather than the highest slot.
    LaunchItem lastItem() const {
        const ItemTable& table = store().ItemsOf(1);
        return table.Item(table.Rows.back());
    }
};

TEST(ItemEditor, ADroppedFileOpensItAsDesigned) {
    EditorLauncher launcher;
    ItemEditorWindow* editor = launcher.dropOne(launcher.oneIcon);
    ASSERT_NE(editor, nullptr);
    // The editor's title, its size and each control's place are fixed numbers; any layout change
    // has to update this table.
    EXPECT_EQ(editor->windowTitle(), "Olvadi - 项目管理");
    EXPECT_EQ(editor->size(), QSize(435, 308));
    const std::pair<const char*, QRect> controls[] = {
        {"标签_名称", {4, 5, 50, 20}},
        {"编辑框_名称", {56, 5, 190, 20}},
        {"按钮_默认名称", {252, 5, 60, 20}},
        {"标签_路径", {4, 27, 50, 20}},
        {"超级编辑框_路径", {56, 27, 190, 20}},
        {"按钮_选择文件", {252, 28, 60, 20}},
        {"标签_命令", {4, 49, 50, 20}},
        {"编辑框_命令", {56, 49, 256, 20}},
        {"分组框_脚本", {4, 71, 311, 180}},
        {"超级编辑框_脚本", {9, 84, 300, 160}},
        {"标签_文件图标资源", {320, 3, 112, 20}},
        {"超级列表框_资源表", {320, 24, 112, 183}},
        {"按钮_显示关联图标", {322, 209, 107, 23}},
        {"按钮_显示全部图标", {322, 233, 107, 23}},
        {"按钮_取系统图标组", {322, 258, 107, 23}},
        {"按钮_其他文件图标组", {322, 283, 107, 23}},
        {"按钮_确定保存", {83, 269, 64, 24}},
        {"按钮_取消保存", {179, 269, 64, 24}},
    };
    // Controls are found by object name; a missing name fails the case before its geometry is
    // read.
    for (const auto& [name, place] : controls) {
        const QWidget* control = editor->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), place) << name;
    }
    // The button's object name and its shown text differ; only the text is what the user sees.
    EXPECT_EQ(editor->button("按钮_取系统图标组")->text(), "取系统更多图标组");
    // The default name is the file name without its extension: "one.exe" gives "one".
    EXPECT_EQ(editor->nameBox()->text(), "one");
    EXPECT_EQ(editor->pathBox()->text().toStdString(), launcher.oneIcon);
    EXPECT_EQ(iconRows(editor), QStringList({"1"}));
    // While the editor is open the main window stays disabled, and a drop sets the editor mode to
    // New.
    EXPECT_FALSE(launcher.window->isEnabled());
    EXPECT_EQ(launcher.state().ItemEditorMode, EditorMode::New);

    // While it is open, drops, starts and a second editor are ignored.
    const std::size_t boxes = platform::ShownMessageBoxes().size();
    // A second drop and a modify request while the editor is open must change nothing: the same
    // editor, no new message box and still one row.
    launcher.window->panel().DropItems(launcher.threeIcons);
    launcher.window->panel().ModifyItem();
    EXPECT_EQ(openItemEditor(), editor);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxes);
    EXPECT_EQ(launcher.view(1)->topLevelItemCount(), 1);
}

// The saved icon number follows the row chosen in the icon list. A file of one group keeps -1, its
// associated icon. A file of several groups keeps the chosen row, or 0 when no row is chosen. The
// icon file is always the dropped file.
TEST(ItemEditor, TheChosenIconRowIsTheSavedIconNumber) {
    EditorLauncher launcher;
    const struct {
        std::string file;
        int chosenRow;  // -1: none
        QStringList rows;
        std::int32_t index;
    } cases[] = {
        {launcher.oneIcon, -1, {"1"}, -1},  // one icon group: its associated icon
        {launcher.threeIcons, 1, {"1", "2", "3"}, 1},
        {launcher.threeIcons, -1, {"1", "2", "3"}, 0},
        {launcher.icoFile, -1, {"1"}, -1},  // an .ico file counts as one group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " row " + std::to_string(c.chosenRow));
        // Cleared so each case counts only the wait texts of its own drop; each file of several
        // groups must give exactly one "读取完成耗时：" text.
        launcher.clock.textsAtWaits.clear();
        ItemEditorWindow* editor = launcher.dropOne(c.file);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(iconRows(editor), c.rows);
        EXPECT_EQ(SelectedRow(editor->iconList()), -1);
        // Only files of more than one group are read with the timed wait, so the check on the
        // texts is made just for them.
        if (c.rows.size() > 1) {
            ASSERT_EQ(launcher.clock.textsAtWaits.size(), 1);
            EXPECT_TRUE(launcher.clock.textsAtWaits[0].startsWith("读取完成耗时："));
            EXPECT_TRUE(editor->isEnabled());
        }
        if (c.chosenRow >= 0)
            editor->iconList()->setCurrentItem(editor->iconList()->topLevelItem(c.chosenRow));
        editor->button("按钮_确定保存")->click();
        ASSERT_TRUE(itemEditorGone());
        EXPECT_EQ(launcher.lastItem().Index, c.index);
        EXPECT_EQ(launcher.lastItem().Ico, c.file);
        EXPECT_TRUE(launcher.window->isEnabled());
    }
    // The one first item plus one row per case: 1 + 4 = 5.
    EXPECT_EQ(launcher.view(1)->topLevelItemCount(), 5);
}

TEST(ItemEditor, SaveRefusesAnEmptyNameOrPath) {
    EditorLauncher launcher;
    // The new item has a name but an empty path. Adding it to the store alone shows no row, so
    // AppendItemRow adds its row for slot 2 of category 1.
    launcher.store().AddItem(1, {"无路径", "", "", "", "", -1});
    AppendItemRow(launcher.view(1), launcher.store(), 1, 2);
    // The message opens with "设定错误:" only when the name is empty; a missing path alone gives just
    // its own line. Each line ends in CRLF.
    const struct {
        int row;
        bool clearName;
        const char* message;
    } cases[] = {
        {1, true, "设定错误:\r\n名称不能为空.\r\n没有选择路径.\r\n"},
        {1, false, "没有选择路径.\r\n"},
        {0, true, "设定错误:\r\n名称不能为空.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ItemEditorWindow* editor = launcher.modify(c.row);
        ASSERT_NE(editor, nullptr);
        if (c.clearName) {
            editor->nameBox()->selectAll();
            // Clears the name through a real key, so the editor sees the change the way a user
            // makes it.
            QTest::keyClick(editor->nameBox(), Qt::Key_Delete);
        }
        // The queued answer closes the message box without waiting for a user.
        platform::SetNextMessageBoxAnswers({platform::kIdOk});
        editor->button("按钮_确定保存")->click();
        EXPECT_EQ(platform::ShownMessageBoxes().back().text, c.message);
        EXPECT_EQ(platform::ShownMessageBoxes().back().title, "提示:");
        // A refused save leaves the editor open with its edits; cancelling it then closes it
        // without saving.
        EXPECT_EQ(openItemEditor(), editor);  // it stays open, as it was
        editor->button("按钮_取消保存")->click();
        ASSERT_TRUE(itemEditorGone());
    }
    // After every refused save and cancel, the first item still has its old name.
    EXPECT_EQ(launcher.store().ItemsOf(1).Item(1).Name, "甲");
}

TEST(ItemEditor, TypedTextIsSavedAndDefaultNamePutsTheBoxesBack) {
    EditorLauncher launcher;
    ItemEditorWindow* editor = launcher.modify(0);
    ASSERT_NE(editor, nullptr);
    // The stored CRLF line ends show as single line breaks in the script box.
    EXPECT_EQ(editor->scriptBox()->toPlainText(), "行一\n行二");
    typeText(editor->scriptBox(), "新的");
    typeText(editor->commandBox(), " --more");
    // "Default name" sets the name from the path ("/bin/true" gives "true") and puts the script
    // and command boxes back to the item's stored values, dropping the typed text.
    editor->button("按钮_默认名称")->click();
    EXPECT_EQ(editor->nameBox()->text(), "true");
    EXPECT_EQ(editor->scriptBox()->toPlainText(), "行一\n行二");
    EXPECT_EQ(editor->commandBox()->text(), "-x");

    editor->nameBox()->selectAll();
    typeText(editor->nameBox(), "新名字");
    typeText(editor->commandBox(), " \"a b\"");
    editor->scriptBox()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->scriptBox(), Qt::Key_Return);
    typeText(editor->scriptBox(), "行三");
    const int images = ImageListOf(launcher.view(1)).Count();
    // Return in the name box saves the item, the same as the save button. Script lines are stored
    // with CRLF again, and the empty icon file is saved as the item's path.
    QTest::keyClick(editor->nameBox(), Qt::Key_Return);
    ASSERT_TRUE(itemEditorGone());
    EXPECT_EQ(
        launcher.store().ItemsOf(1).Item(1),
        (LaunchItem{"新名字", "/bin/true", "-x \"a b\"", "行一\r\n行二\r\n行三", "/bin/true", -1}));
    EXPECT_EQ(launcher.view(1)->topLevelItem(0)->text(0), "新名字");
    // A saved modify adds one image to the view's image list instead of reusing the row's old one.
    EXPECT_EQ(ImageListOf(launcher.view(1)).Count(), images + 1);
}

TEST(ItemEditor, AnUntouchedModifyKeepsEveryByteAndAppendsAnImage) {
    EditorLauncher launcher;
    std::string script;
    // Each line ends in "\r\n\n\r", so lone LF and lone CR characters are mixed in. This checks
    // that an unedited save does not normalise line breaks, even across a megabyte of text.
    while (script.size() < 1024 * 1024)
        script += "echo \"第 " + std::to_string(script.size()) + " 行\"\r\n\n\r";
    launcher.store().ItemsOf(1).Scripts[0] = script;
    const LaunchItem before = launcher.store().ItemsOf(1).Item(1);
    const int images = ImageListOf(launcher.view(1)).Count();
    ItemEditorWindow* editor = launcher.modify(0);
    ASSERT_NE(editor, nullptr);
    editor->button("按钮_确定保存")->click();
    ASSERT_TRUE(itemEditorGone());
    // Compared with == so that a failure does not print a megabyte of script.
    EXPECT_TRUE(launcher.store().ItemsOf(1).Item(1) == before);  // not printed: a megabyte of text
    EXPECT_EQ(ImageListOf(launcher.view(1)).Count(), images + 1);
}

// A byte of the files that is not code page 936 shows as U+FFFD in the list and in the boxes
// (the mark that keeps it takes no room), and an edit beside it keeps it in the file.
TEST(ItemEditor, BytesNotOfCodePage936ShowAsReplacementAndSurviveAnEdit) {
    EditorLauncher launcher;
    const std::string kept = base::DecodeCp936("\x81");  // a lone lead byte
    ItemTable& items = launcher.store().ItemsOf(1);
    items.Names[0] = "甲" + kept + " 乙";
    items.Cmds[0] = "-x" + kept + " y";
    items.Scripts[0] = "echo " + kept + " 1\r\n行二";
    // The restart writes the byte into the data files and reads it back, so the rows show what the
    // loader makes of it.
    launcher.restart();  // written with the byte, read from the files
    launcher.clickRow(0);
    const QString shown = launcher.view(1)->topLevelItem(0)->text(0);
    EXPECT_EQ(shown.toStdString(), "甲" + kept + " 乙");
    const QFontMetrics metrics(launcher.view(1)->font());
    // The same width as a line with U+FFFD in place of the byte, so the mark that keeps the byte
    // adds no width.
    EXPECT_EQ(metrics.horizontalAdvance(shown), metrics.horizontalAdvance("甲\uFFFD 乙"));

    ItemEditorWindow* editor = launcher.modify(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nameBox()->text(), shown);
    // Typing at position 0 puts "新" before the kept byte; the edit must not disturb the byte after
    // it.
    editor->nameBox()->setCursorPosition(0);
    typeText(editor->nameBox(), "新");
    typeText(editor->commandBox(), " z");
    editor->scriptBox()->moveCursor(QTextCursor::End);
    // Typed at the end of the last line without a Return, so it joins "行二" and gives "行二行三".
    typeText(editor->scriptBox(), "行三");
    QTest::keyClick(editor->nameBox(), Qt::Key_Return);
    ASSERT_TRUE(itemEditorGone());
    const LaunchItem edited{"新甲" + kept + " 乙", "/bin/true",
                            "-x" + kept + " y z",  "echo " + kept + " 1\r\n行二行三",
                            "/bin/true",           -1};
    EXPECT_EQ(launcher.lastItem(), edited);
    // Writes the store and loads the files into a new Store, so the check covers the files and not
    // just memory.
    launcher.window->saveAll();
    Store saved;
    LoadStoreFiles(saved, launcher.dataFolder());
    EXPECT_EQ(saved.ItemsOf(1).Item(1), edited);
    const std::string file = launcher.dataFiles()["data1.data"];
    // In the raw file the byte is still the single 0x81 between the CP936 bytes of the text around
    // it, and the cmd line ends in CRLF.
    EXPECT_NE(file.find("name1=" + base::EncodeCp936("新甲") + "\x81 " + base::EncodeCp936("乙")),
              std::string::npos);
    EXPECT_NE(file.find("cmd1=-x\x81 y z\r\n"), std::string::npos);
}

TEST(ItemEditor, FilesChosenInTheEditorAndTheSystemIconsSurviveARestart) {
    EditorLauncher launcher;
    lnktest::LinkFields link;
    link.localBasePath = launcher.threeIcons;
    link.arguments = "--from-link";
    // A shortcut to the three-icon program, with its own arguments.
    const std::string shortcut =
        launcher.make("app.lnk", QByteArray::fromStdString(lnktest::BuildLink(link).bytes));
    ItemEditorWindow* editor = launcher.dropOne(launcher.oneIcon);
    ASSERT_NE(editor, nullptr);
    // Three chooser answers in turn: an empty path (a cancelled chooser), the shortcut for the
    // file button, and the .ico file for the icon-file button.
    ui::SetNextChosenPaths({"", shortcut, launcher.icoFile});
    editor->button("按钮_选择文件")->click();  // cancelled: nothing changes
    EXPECT_EQ(editor->editorItem().Path, launcher.oneIcon);
    // A chosen shortcut stands for its target: the name comes from the target's file name, the
    // command from the link's arguments, and the icon number is 0 because the target has several
    // groups.
    editor->button("按钮_选择文件")->click();
    EXPECT_EQ(editor->editorItem(), (LaunchItem{"three icons", launcher.threeIcons, "--from-link",
                                                "", launcher.threeIcons, 0}));
    EXPECT_EQ(iconRows(editor).size(), 3);
    // The icon-file button changes only the icon file; the path and the other fields stay as they
    // were.
    editor->button("按钮_其他文件图标组")->click();  // another file's icons, nothing else
    EXPECT_EQ(editor->editorItem().Ico, launcher.icoFile);
    EXPECT_EQ(editor->editorItem().Path, launcher.threeIcons);
    editor->button("按钮_取系统图标组")->click();
    const int systemIcons = platform::IconGroupCount(platform::SystemIconFile());
    // At least six system groups are needed so that row 5 exists.
    ASSERT_GT(systemIcons, 5);
    EXPECT_EQ(iconRows(editor).size(), systemIcons);
    editor->iconList()->setCurrentItem(editor->iconList()->topLevelItem(5));
    editor->button("按钮_确定保存")->click();
    ASSERT_TRUE(itemEditorGone());
    const LaunchItem saved = launcher.lastItem();
    // System icons are saved as the "theme:system-icons" icon file with the chosen row as the
    // number, and both survive the restart.
    EXPECT_EQ(saved.Ico, "theme:system-icons");
    EXPECT_EQ(saved.Index, 5);
    launcher.restart();
    EXPECT_EQ(launcher.lastItem(), saved);
    EXPECT_FALSE(launcher.view(1)->topLevelItem(1)->icon(0).isNull());
}

TEST(ItemEditor, APathThatVanishedBeforeTheSaveIsStillSaved) {
    EditorLauncher launcher;
    const std::string file = launcher.make("gone soon.txt", "x");
    ItemEditorWindow* editor = launcher.dropOne(file);
    ASSERT_NE(editor, nullptr);
    // The file is deleted while the editor is open, so the icon reading and the save both run on a
    // path that no longer exists.
    std::remove(file.c_str());
    editor->button("按钮_显示全部图标")->click();  // a file without icons: an empty list
    EXPECT_TRUE(iconRows(editor).isEmpty());
    // Even for a missing file, the associated-icon view lists one row, and saving from it keeps
    // icon number -1.
    editor->button("按钮_显示关联图标")->click();
    EXPECT_EQ(iconRows(editor), QStringList({"1"}));
    editor->button("按钮_确定保存")->click();
    ASSERT_TRUE(itemEditorGone());
    EXPECT_EQ(launcher.lastItem().Path, file);
    EXPECT_EQ(launcher.lastItem().Index, -1);
}

// An image file chosen for its icons is its own one icon: the picker, the saved item and its
// row show the picture itself, not the icon of images in general.
TEST(ItemEditor, AnImageChosenForItsIconsIsItsOwnOneIcon) {
    EditorLauncher launcher;
    // A square of the colour on white: a row that modifies an item takes its top-left colour
    // as the transparent one.
    const auto framed = [](QColor colour) {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(6, 6, 20, 20, colour);
        return image;
    };
    // Saves the framed image in the given format to a file of that name and returns its path; a
    // failed save is reported under the file's name.
    const auto saved = [&](const QString& name, const char* format, QColor colour) {
        const QString path = launcher.files.path() + "/" + name;
        EXPECT_TRUE(framed(colour).save(path, format)) << name.toStdString();
        return path.toStdString();
    };
    const std::string png = saved("画 1.png", "PNG", QColor(200, 0, 200));
    const std::string xpm = saved("picture.xpm", "XPM", QColor(250, 140, 0));
    // A 16-pixel SVG drawing whose 8-pixel square from (4, 4) covers the middle once it is scaled
    // to 32 pixels.
    const std::string svg =
        launcher.make("drawing.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" )"
                                     R"(height="16"><rect width="16" height="16" fill="#fff"/>)"
                                     R"(<rect x="4" y="4" width="8" height="8" )"
                                     R"(fill="#00ff80"/></svg>)");
    const std::string ico =
        launcher.make("framed.ico", icontest::BuildIco({{framed(QColor(0, 255, 255))}}).bytes);
    // PNG, XPM and SVG images are kept with a "theme:" prefix on their path, while an .ico is kept
    // as its plain path.
    const struct {
        std::string file;
        std::string iconFile;  // what the item keeps
        const char* colour;
    } cases[] = {
        {png, "theme:" + png, "#c800c8"},
        {xpm, "theme:" + xpm, "#fa8c00"},
        {svg, "theme:" + svg, "#00ff80"},
        {ico, ico, "#00ffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ItemEditorWindow* editor = launcher.modify(0);
        ASSERT_NE(editor, nullptr);
        chooseIconFile(editor, c.file);
        EXPECT_EQ(editor->editorItem().Ico, c.iconFile);
        EXPECT_EQ(editor->editorItem().Path, "/bin/true");
        ASSERT_EQ(iconRows(editor), QStringList({"1"}));
        EXPECT_EQ(rowColour(editor, 0), c.colour);
        // Listing all icons still gives the image as its one icon, in the same colour.
        editor->button("按钮_显示全部图标")->click();  // its one icon, listed as such
        ASSERT_EQ(iconRows(editor), QStringList({"1"}));
        EXPECT_EQ(rowColour(editor, 0), c.colour);
        // Back to the associated icon before saving, so the saved number is -1 while the icon file
        // stays the chosen image.
        editor->button("按钮_显示关联图标")->click();
        editor->button("按钮_确定保存")->click();
        ASSERT_TRUE(itemEditorGone());
        EXPECT_EQ(launcher.store().ItemsOf(1).Item(1).Ico, c.iconFile);
        EXPECT_EQ(launcher.store().ItemsOf(1).Item(1).Index, -1);
        const QIcon shown = launcher.view(1)->topLevelItem(0)->icon(0);
        EXPECT_EQ(shown.pixmap(32).toImage().pixelColor(16, 16).name().toStdString(), c.colour);
    }
}

// "显示全部图标" on a file that holds no icons tells so in the list, until it lists icons
// again.
TEST(ItemEditor, AFileWithoutIconsSaysSoInTheList) {
    EditorLauncher launcher;
    ItemEditorWindow* editor = launcher.dropOne(launcher.oneIcon);
    ASSERT_NE(editor, nullptr);
    // The note is a label inside the icon list, hidden while the list has rows.
    const QLabel* note = editor->iconList()->findChild<QLabel*>("标签_没有图标");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    // Three files that hold no icons: a text file, a path that does not exist, and a DLL whose
    // only bytes are "MZ".
    const std::string files[] = {launcher.make("notes.txt", "text"), launcher.base + "/gone.exe",
                                 launcher.make("empty.dll", "MZ")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        chooseIconFile(editor, file);
        editor->button("按钮_显示全部图标")->click();
        EXPECT_TRUE(iconRows(editor).isEmpty());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), "文件中没有图标");
        // The note lies within the list's visible area, so the user can see it.
        EXPECT_TRUE(editor->iconList()->viewport()->rect().contains(note->geometry()));
        editor->button("按钮_显示关联图标")->click();
        EXPECT_EQ(iconRows(editor), QStringList({"1"}));
        EXPECT_FALSE(note->isVisible());
    }
    // Choosing a file with icons hides the note again without any other button.
    chooseIconFile(editor, launcher.threeIcons);
    EXPECT_EQ(iconRows(editor).size(), 3);
    EXPECT_FALSE(note->isVisible());
}

// A desktop entry chosen in the editor stands for its program, as a dropped one does: its
// name, program, parameters and icon; chosen for its icons, it gives its icon alone.
TEST(ItemEditor, ADesktopEntryChosenStandsForItsProgramAndIcon) {
    EditorLauncher launcher;
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 250));
    const std::string png = launcher.base + "/editor icon.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
    const std::string entry = launcher.make(
        "editor.desktop",
        QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=Text Editor\n"
                                  "Exec=\"/opt/my editor/bin\" --new-window %U\nIcon=" +
                                  png + "\n"));
    const std::string themed = launcher.make(
        "themed.desktop",
        "[Desktop Entry]\nType=Application\nName=X\nExec=xterm\nIcon=utilities-terminal\n");
    const std::string plain =
        launcher.make("plain.desktop", "[Desktop Entry]\nType=Application\nName=Y\nExec=yes\n");

    ItemEditorWindow* editor = launcher.modify(0);
    ASSERT_NE(editor, nullptr);
    ui::SetNextChosenPaths({entry});
    editor->button("按钮_选择文件")->click();
    // The quoted program becomes the path, "--new-window" becomes the command, and %U is dropped.
    // The item's script is left as it was, and the icon file is "theme:" plus the PNG path.
    EXPECT_EQ(editor->editorItem(), (LaunchItem{"Text Editor", "/opt/my editor/bin", "--new-window",
                                                "行一\r\n行二", "theme:" + png, -1}));
    EXPECT_EQ(editor->nameBox()->text(), "Text Editor");
    EXPECT_EQ(editor->pathBox()->text(), "/opt/my editor/bin");
    EXPECT_EQ(editor->commandBox()->text(), "--new-window");
    ASSERT_EQ(iconRows(editor), QStringList({"1"}));
    EXPECT_EQ(rowColour(editor, 0), "#0000fa");

    // Chosen for its icons, an entry's Icon name gives a "theme:" icon file, while an entry with
    // no Icon gives its Exec program, here "yes".
    const std::pair<std::string, std::string> iconsOf[] = {
        {themed, "theme:utilities-terminal"},
        {plain, "yes"},  // an entry without an icon: its program's
        {entry, "theme:" + png},
    };
    // Choosing an entry for its icons changes only the icon file; the name and path stay those of
    // the first entry.
    for (const auto& [file, icon] : iconsOf) {
        chooseIconFile(editor, file);
        EXPECT_EQ(editor->editorItem().Ico, icon) << file;
        EXPECT_EQ(editor->editorItem().Path, "/opt/my editor/bin") << file;
        EXPECT_EQ(editor->editorItem().Name, "Text Editor") << file;
    }
    editor->button("按钮_确定保存")->click();
    ASSERT_TRUE(itemEditorGone());
    EXPECT_EQ(launcher.lastItem().Path, "/opt/my editor/bin");
    EXPECT_EQ(launcher.lastItem().Ico, "theme:" + png);
}

// The chooser opens where the user looks for the file: at the item's own file, or, for its
// icons, at the icon file the item has.
TEST(ItemEditor, TheChooserOpensAtTheItemsFileOrItsIconFile) {
    EditorLauncher launcher;
    ItemEditorWindow* editor = launcher.dropOne(launcher.oneIcon);
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> opened;
    // Runs when the chooser shows: it records the path the chooser's tree has as current and then
    // cancels, so nothing is chosen.
    const auto cancelAndNote = [&](QDialog* chooser) {
        const auto* tree = chooser->findChild<QTreeView*>();
        const auto* model = qobject_cast<const QFileSystemModel*>(tree->model());
        opened.push_back(model->filePath(tree->currentIndex()).toStdString());
        chooser->reject();
    };
    // The handler is registered before each click that should show a real dialog.
    whenModalShows<QDialog>(cancelAndNote);
    editor->button("按钮_选择文件")->click();
    // This choice goes through a queued answer, not the dialog, and sets the icon file that the
    // second dialog should open at.
    chooseIconFile(editor, launcher.icoFile);
    whenModalShows<QDialog>(cancelAndNote);
    editor->button("按钮_其他文件图标组")->click();
    EXPECT_EQ(opened, (std::vector<std::string>{launcher.oneIcon, launcher.icoFile}));
    EXPECT_EQ(editor->editorItem().Path, launcher.oneIcon);  // cancelled: nothing changed
    EXPECT_EQ(editor->editorItem().Ico, launcher.icoFile);
}

TEST(ItemEditor, EveryWayOfEndingItEnablesTheMainWindow) {
    EditorLauncher launcher;
    // Three ways of ending the editor: the cancel button, closing the window, and the Escape key.
    const std::function<void(ItemEditorWindow*)> endings[] = {
        [](ItemEditorWindow* editor) { editor->button("按钮_取消保存")->click(); },
        [](ItemEditorWindow* editor) { editor->close(); },
        [](ItemEditorWindow* editor) { QTest::keyClick(editor, Qt::Key_Escape); },
    };
    for (const auto& end : endings) {
        ItemEditorWindow* editor = launcher.modify(0);
        ASSERT_NE(editor, nullptr);
        end(editor);
        EXPECT_TRUE(itemEditorGone());
        EXPECT_TRUE(launcher.window->isEnabled());
        // After any ending the editor mode is back to Closed, so a later drop or modify is no
        // longer blocked.
        EXPECT_EQ(launcher.state().ItemEditorMode, EditorMode::Closed);
    }
    // Told to end while the editor is open, the launcher still saves the whole store.
    ASSERT_NE(launcher.modify(0), nullptr);
    // Destroying the main window with the editor still open must still write the data files.
    launcher.window->destroyWindow();
    EXPECT_NE(launcher.dataFiles()["data1.data"].find("name1="), std::string::npos);
}

// A file of 300 icon groups: every icon in its row, in order, while the progress window
// moves and the window thread keeps running its timers between the rows.
TEST(ItemEditor, ThreeHundredIconGroupsFillTheListWhileTheEventLoopRuns) {
    EditorLauncher launcher;
    // Each group gets its own hue, 0 to 299, at full saturation and value, so a row in the wrong
    // place shows the wrong colour.
    const auto colourOf = [](int group) { return QColor::fromHsv(group, 255, 255).toRgb(); };
    std::vector<icontest::TestGroup> groups;
    for (int k = 0; k < 300; ++k)
        groups.push_back(group(static_cast<std::uint16_t>(k + 1), colourOf(k)));
    const std::string many = launcher.make("many.dll", icontest::BuildPe(groups).bytes);
    ItemEditorWindow* editor = launcher.dropOne(launcher.oneIcon);
    ASSERT_NE(editor, nullptr);

    // What a timer of the window thread sees each time it fires.
    struct Moment {
        int rows;
        int bar;  // -1: no progress window
        bool editorEnabled;
    };
    std::vector<Moment> moments;
    // With a zero interval the timer fires whenever the event loop runs; chooseIconFile returns
    // only once the list is full, so each moment is taken from within the loading.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // While the list fills, the progress window may not be shown yet, or may already be gone;
        // such moments record -1 for the bar.
        const ProgressWindow* progress = openWindowOf<ProgressWindow>();
        moments.push_back(
            {editor->iconList()->topLevelItemCount(),
             progress && progress->isVisible() ? progress->progressBar()->value() : -1,
             editor->isEnabled()});
    });
    timer.start(0);
    chooseIconFile(editor, many);
    timer.stop();

    QStringList numbers;
    for (int n = 1; n <= 300; ++n)
        numbers << QString::number(n);
    EXPECT_EQ(iconRows(editor), numbers);
    EXPECT_EQ(rowImages(editor), std::string(300, '+'));
    for (const int row : {0, 1, 149, 299})
        EXPECT_EQ(rowColour(editor, row), colourOf(row).name().toStdString()) << row;
    std::set<int> rowsSeen;
    int lastBar = 0;
    for (const Moment& moment : moments) {
        // Moments before the first row or after the last are skipped: only those taken during the
        // loading must see a disabled editor and a bar that does not go back.
        if (moment.rows == 0 || moment.rows == 300)
            continue;
        rowsSeen.insert(moment.rows);
        EXPECT_FALSE(moment.editorEnabled);
        EXPECT_GE(moment.bar, lastBar);  // the progress window is up and its bar only grows
        lastBar = moment.bar;
    }
    // More than 150 different row counts prove that events ran between the rows, not only at the
    // end.
    EXPECT_GT(rowsSeen.size(), 150u);
    EXPECT_GT(lastBar, 0);
    ASSERT_FALSE(launcher.clock.textsAtWaits.isEmpty());
    EXPECT_TRUE(launcher.clock.textsAtWaits.back().startsWith("读取完成耗时："));
    EXPECT_TRUE(editor->isEnabled());
    // When loading is done, the progress window is gone, the editor is enabled again and no row is
    // selected.
    EXPECT_EQ(openWindowOf<ProgressWindow>(), nullptr);
    EXPECT_EQ(SelectedRow(editor->iconList()), -1);
}

// Program files whose resources lie: every row that can be read shows its icon, the others
// stay empty, and the editor comes back usable. A file with no readable group shows its
// associated icon, as any file without icons does.
TEST(ItemEditor, ProgramFilesThatLieAboutTheirIconsGiveAClearList) {
    using icontest::PeFile;
    using icontest::PutU16;
    using icontest::PutU32;
    EditorLauncher launcher;
    ItemEditorWindow* editor = launcher.dropOne(launcher.oneIcon);
    ASSERT_NE(editor, nullptr);
    const struct {
        const char* what;
        std::function<void(PeFile&)> lie;
        std::string rows;
    } cases[] = {
        {"the truth", [](PeFile&) {}, "+++"},
        {"the section claims 2 GiB",
         [](PeFile& pe) { PutU32(pe.bytes, pe.sectionHeader + 16, 0x7FFFFFFF); }, "+++"},
        {"the section starts past the end",
         [](PeFile& pe) { PutU32(pe.bytes, pe.sectionHeader + 20, 0x7FFFFF00); }, "+"},
        {"group 2's data lies past the end",
         [](PeFile& pe) { PutU32(pe.bytes, pe.groups[1].dataEntry, 0x00F00000); }, "+-+"},
        {"icon 3 claims 2 GiB",
         [](PeFile& pe) { PutU32(pe.bytes, pe.icons[2].dataEntry + 4, 0x7FFFFFFF); }, "++-"},
        {"the file ends inside group 3's data",
         [](PeFile& pe) { pe.bytes.truncate(pe.groups[2].data + 4); }, "++-"},
        {"group 1 names an icon that is not there",
         [](PeFile& pe) { PutU16(pe.bytes, pe.groups[0].data + 6 + 12, 99); }, "-++"},
        {"the groups' directory claims 65535 groups",
         [](PeFile& pe) { PutU16(pe.bytes, pe.groupDirectory + 14, 0xFFFF); }, "+"},
        {"the group type leads back to the root",
         [](PeFile& pe) { PutU32(pe.bytes, pe.resourceRoot + 16 + 12, 0x80000000u); }, "--"},
        {"group 2's languages lead to themselves",
         [](PeFile& pe) {
             const int languages = pe.groups[1].languageDirectory;
             PutU32(pe.bytes, languages + 16 + 4,
                    0x80000000u | static_cast<std::uint32_t>(languages - pe.resourceRoot));
         },
         "+-+"},
    };
    // A new file name for each case, so no case can read the icons of an earlier file.
    int file = 0;
    for (const auto& c : cases) {
        // Each case starts from a fresh, correct three-group file and then applies its one lie.
        PeFile pe = icontest::BuildPe({group(1, Qt::red), group(2, Qt::green), group(3, Qt::blue)});
        c.lie(pe);
        chooseIconFile(editor, launcher.make(QString("lies%1.exe").arg(++file), pe.bytes));
        // One character per listed row: "+" with an image and "-" without; a file with no readable
        // group lists the single associated icon, shown as "+".
        EXPECT_EQ(rowImages(editor), c.rows) << c.what;
        EXPECT_TRUE(editor->isEnabled()) << c.what;
        EXPECT_EQ(openWindowOf<ProgressWindow>(), nullptr) << c.what;
    }
    // The editor still saves the chosen icon of the last file.
    editor->iconList()->setCurrentItem(editor->iconList()->topLevelItem(2));
    editor->button("按钮_确定保存")->click();
    ASSERT_TRUE(itemEditorGone());
    EXPECT_EQ(launcher.lastItem().Index, 2);
}

}  // namespace

// The category editor and the category list's popup menu on a loaded main window: new,
// modify and delete, slot reuse, the messages, and the main window disabled exactly while
// the editor is open.

#include "launcher/items/editors/category_editor.h"
#include "items_test_window.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/list_rows.h"
#include "platform/message_box.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Three categories; the first and third hold one item each and the middle one is empty. The number
// after each name in rows() stays with its category when rows move, as the drag test shows.
std::vector<TestCategory> categories() {
    return {{"办公", {{"甲", "/", "", "", "", -1}}},
            {"游戏", {}},
            {"工具", {{"乙", "/", "", "", "", -1}}}};
}

CategoryEditorWindow* openEditor() {
    return openWindowOf<CategoryEditorWindow>();
}

bool editorGone() {
    return windowGone<CategoryEditorWindow>();
}

// A loaded launcher over categories(). menu() triggers an entry of the category list's popup menu
// by its text. select() only makes a row current, unlike clickRow(), which the tests use to open a
// category.
struct CategoryLauncher : LoadedLauncher {
    CategoryLauncher() : LoadedLauncher(categories()) {}

    void menu(const char* entry) { trigger(window->panel().categoryMenu(), entry); }
    void select(int row) { list->setCurrentItem(list->topLevelItem(row)); }
    QStringList rows() const { return rowsOf(list, store().Categories.Rows); }

    // Opens the editor through the menu entry and saves name in it.
    void saveThroughEditor(const char* entry, const QString& name) {
        menu(entry);
        ASSERT_NE(openEditor(), nullptr);
        openEditor()->nameBox()->setText(name);
        openEditor()->saveButton()->click();
        ASSERT_TRUE(editorGone());
    }
};

TEST(CategoryEditor, IsBuiltAsDesignedAndDisablesTheMainWindow) {
    CategoryLauncher launcher;
    launcher.menu("&1.新建分类");
    CategoryEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Olvadi - 分类管理");
    EXPECT_EQ(editor->size(), QSize(322, 57));
    // Each control is found by its object name and must sit at exactly this rectangle.
    const std::pair<const char*, QRect> controls[] = {
        {"标签_名称", {4, 5, 50, 20}},        {"编辑框_名称", {56, 5, 190, 20}},
        {"按钮_默认名称", {252, 5, 60, 20}},  {"按钮_确定保存", {75, 28, 64, 24}},
        {"按钮_取消保存", {171, 28, 64, 24}},
    };
    for (const auto& [name, place] : controls) {
        const QWidget* control = editor->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), place) << name;
    }
    EXPECT_EQ(editor->saveButton()->text(), "确定保存");
    EXPECT_TRUE(editor->nameBox()->text().isEmpty());
    // While the editor is open, the main window is disabled and the editor itself stays enabled.
    EXPECT_FALSE(launcher.window->isEnabled());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(launcher.state().CategoryEditorMode, EditorMode::New);
}

TEST(CategoryEditor, EveryWayOfEndingItEnablesTheMainWindow) {
    CategoryLauncher launcher;
    // Only the last ending saves: after all four runs, row 0 shows the name typed in the last one.
    const std::function<void(CategoryEditorWindow*)> endings[] = {
        [](CategoryEditorWindow* editor) { editor->cancelButton()->click(); },
        [](CategoryEditorWindow* editor) { editor->close(); },
        [](CategoryEditorWindow* editor) { keyClick(editor, Qt::Key_Escape); },
        [](CategoryEditorWindow* editor) {
            editor->nameBox()->setText("新");
            // Return in the name box saves, as the save button does.
            keyClick(editor->nameBox(), Qt::Key_Return);
        },
    };
    for (const auto& end : endings) {
        // Row 0 is made current again on each run, so Modify always opens the same category.
        launcher.select(0);
        launcher.menu("&2.修改分类");
        ASSERT_NE(openEditor(), nullptr);
        EXPECT_EQ(launcher.state().CategoryEditorMode, EditorMode::Modify);
        end(openEditor());
        EXPECT_TRUE(editorGone());
        EXPECT_TRUE(launcher.window->isEnabled());
        // The mode goes back to Closed after every ending, not only after a save.
        EXPECT_EQ(launcher.state().CategoryEditorMode, EditorMode::Closed);
    }
    EXPECT_EQ(launcher.rows(), QStringList({"新:1", "游戏:2", "工具:3"}));
}

TEST(CategoryEditor, NewCategoryGoesLastClosedAndFitsTheColumn) {
    CategoryLauncher launcher;
    // A category is opened first, so the test can check that saving a new one closes it.
    launcher.clickRow(1);
    launcher.menu("&1.新建分类");
    CategoryEditorWindow* editor = openEditor();
    // The answer is queued before the click, so the warning box gets OK without waiting for input.
    platform::SetNextMessageBoxAnswers({platform::kIdOk});
    editor->saveButton()->click();  // an empty name is refused and the editor stays
    ASSERT_FALSE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(platform::ShownMessageBoxes().back().text, "设定错误:\r\n名称不能为空.\r\n");
    EXPECT_EQ(platform::ShownMessageBoxes().back().flags, 0);
    EXPECT_EQ(platform::ShownMessageBoxes().back().title, "提示:");
    // The refused save leaves the same editor open.
    EXPECT_EQ(openEditor(), editor);
    editor->defaultNameButton()->click();  // nothing to put back for a new category
    EXPECT_TRUE(editor->nameBox()->text().isEmpty());
    editor->nameBox()->setText("常用工具集合");
    editor->saveButton()->click();
    ASSERT_TRUE(editorGone());

    // The new category takes slot 4 and is added as the last row.
    EXPECT_EQ(launcher.rows(), QStringList({"办公:1", "游戏:2", "工具:3", "常用工具集合:4"}));
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
    // With the category closed, the list's single column fills the whole viewport.
    EXPECT_EQ(launcher.list->columnWidth(0), launcher.list->viewport()->width());
    ASSERT_NE(launcher.view(4), nullptr);
    EXPECT_FALSE(launcher.view(4)->isVisible());
    // Counts are indexed by slot minus one, so index 3 is slot 4.
    EXPECT_EQ(launcher.store().Categories.ItemCounts[3], 0);
}

TEST(CategoryEditor, ModifyRenamesTheSelectedRowAfterReordering) {
    CategoryLauncher launcher;
    launcher.clickRow(0);
    // Rows 0 and 2 change places, and each keeps its slot number.
    drag(launcher.list, 0, 2);  // swaps 办公 and 工具 and closes the open category
    ASSERT_EQ(launcher.rows(), QStringList({"工具:3", "游戏:2", "办公:1"}));
    // Row 2 now holds slot 1, and the editor opens with that category's name.
    launcher.select(2);
    launcher.menu("&2.修改分类");
    CategoryEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nameBox()->text(), "办公");
    editor->nameBox()->setText("别的");
    // The default name button puts back the name the editor opened with.
    editor->defaultNameButton()->click();
    EXPECT_EQ(editor->nameBox()->text(), "办公");
    editor->nameBox()->setText("办公室");
    editor->saveButton()->click();
    ASSERT_TRUE(editorGone());
    EXPECT_EQ(launcher.rows(), QStringList({"工具:3", "游戏:2", "办公室:1"}));
    // Names are indexed by slot minus one, not by row, so Names[0] is slot 1, now shown in row 2.
    EXPECT_EQ(launcher.store().Categories.Names[0], "办公室");
}

TEST(CategoryEditor, ModifyAndDeleteNeedASelectedRow) {
    CategoryLauncher launcher;
    for (const char* entry : {"&2.修改分类", "&3.删除分类"}) {
        // Both the selection and the current item are cleared, so neither can stand in as the
        // chosen row.
        launcher.list->clearSelection();
        launcher.list->setCurrentItem(nullptr);
        platform::SetNextMessageBoxAnswers({platform::kIdOk});
        launcher.menu(entry);
        ASSERT_FALSE(platform::ShownMessageBoxes().empty()) << entry;
        EXPECT_EQ(platform::ShownMessageBoxes().back().text, "未选择分类!") << entry;
        EXPECT_EQ(platform::ShownMessageBoxes().back().title, "提示:") << entry;
        EXPECT_EQ(openEditor(), nullptr) << entry;
        EXPECT_TRUE(launcher.window->isEnabled()) << entry;
    }
    EXPECT_EQ(launcher.rows().size(), 3);
}

TEST(CategoryEditor, DeleteClosesTheOpenCategoryAndTheNextNewOneTakesItsSlot) {
    CategoryLauncher launcher;
    // Slot 1 is opened, while select(2) picks slot 3 for deletion.
    launcher.clickRow(0);  // another category than the one deleted is open
    launcher.select(2);
    // Slot 3's view is kept to check that a later category reuses it.
    QTreeWidget* lastView = launcher.view(3);
    launcher.menu("&3.删除分类");
    EXPECT_EQ(launcher.rows(), QStringList({"办公:1", "游戏:2"}));
    EXPECT_EQ(SelectedRow(launcher.list), -1);  // no other row is chosen in its place
    // Deleting closes the open category even though it was not the one deleted.
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
    EXPECT_TRUE(launcher.window->infoBox()->toPlainText().isEmpty());
    EXPECT_EQ(lastView->topLevelItemCount(), 0);
    EXPECT_FALSE(lastView->isVisible());
    // InUse and the other per-slot arrays are indexed by slot minus one; index 2 is the freed slot
    // 3.
    EXPECT_EQ(launcher.store().Categories.InUse[2], 0);
    EXPECT_EQ(launcher.store().ItemsOf(3).SlotCount(), 0);

    const auto views = launcher.window->findChildren<QTreeWidget*>().size();
    launcher.saveThroughEditor("&1.新建分类", "新的");
    EXPECT_EQ(launcher.rows(), QStringList({"办公:1", "游戏:2", "新的:3"}));
    // The new category takes the freed slot 3 and its emptied view, so no widget is made.
    EXPECT_EQ(launcher.view(3), lastView);
    EXPECT_EQ(launcher.window->findChildren<QTreeWidget*>().size(), views);  // none made
    EXPECT_EQ(launcher.store().Categories.SlotCount(), 3);
    EXPECT_EQ(ImageListOf(lastView).Count(), 0);

    // Two categories may share a name; deleting the open one shows the blank hint box.
    launcher.saveThroughEditor("&1.新建分类", "新的");
    launcher.clickRow(3);
    launcher.select(3);
    launcher.menu("&3.删除分类");
    EXPECT_EQ(launcher.rows(), QStringList({"办公:1", "游戏:2", "新的:3"}));
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
}

TEST(CategoryEditor, ChangesComeBackAfterARestart) {
    CategoryLauncher launcher;
    launcher.select(1);
    launcher.menu("&3.删除分类");
    // The quotes and space check that a name survives the save and load unchanged.
    launcher.saveThroughEditor("&1.新建分类", "新\"分类\" 名");
    launcher.select(0);
    launcher.saveThroughEditor("&2.修改分类", "改名");
    const QStringList before = launcher.rows();
    launcher.restart();
    // After a restart, slots follow row order, whereas before it the new category had taken the
    // freed slot 2.
    EXPECT_EQ(launcher.rows(), QStringList({"改名:1", "工具:2", "新\"分类\" 名:3"}));
    EXPECT_EQ(before, QStringList({"改名:1", "工具:3", "新\"分类\" 名:2"}));
}

}  // namespace

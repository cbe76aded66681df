// Undoing deletes on a loaded main window: Ctrl+Z and the "撤销删除" entry of the popup
// menus bring a deleted category (with its items and icons) or item back in its row, and a
// save then writes the files as they were before the delete.

#include "items_test_window.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/ui/editor_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

std::vector<TestCategory> threeCategories() {
    return {{"办公", {{"甲", "/", "-a", "行一\r\n行二", "", -1}, {"乙", "/tmp", "", "", "", -1}}},
            {"游戏", {{"丙", "/usr", "", "", "", -1}, {"丁", "/etc", "x y", "", "/usr", -1}}},
            {"工具", {}}};
}

struct UndoLauncher : LoadedLauncher {
    std::map<std::string, std::string> filesBefore;

    UndoLauncher() : LoadedLauncher(threeCategories()) { filesBefore = storeFiles(); }

    // The category and item files under "data".
    std::map<std::string, std::string> storeFiles() const {
        std::map<std::string, std::string> files = dataFiles();
        files.erase("set.data");
        return files;
    }

    void deleteCategory(int row) {
        list->setCurrentItem(list->topLevelItem(row));
        trigger(window->panel().categoryMenu(), "&3.删除分类");
    }
    void deleteItem(int categoryRow, int itemRow) {
        clickRow(categoryRow);
        QTreeWidget* shown = window->panel().openCategory().View();
        shown->setCurrentItem(shown->topLevelItem(itemRow));
        trigger(window->panel().itemMenu(), "&4.删除项目");
    }
    void pressCtrlZ() { QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier); }

    // The entries of both popup menus that are shown, after the numbered ones.
    QStringList undoEntries() const {
        QStringList shown;
        for (QMenu* menu : {window->panel().categoryMenu(), window->panel().itemMenu()})
            for (QAction* action : menu->actions())
                if (action->isVisible() && !action->isSeparator() &&
                    !action->text().startsWith("&"))
                    shown << action->text();
        return shown;
    }
    // The rows of the open category's view: name and whether it shows an icon.
    QStringList openItems() const {
        QStringList rows;
        const QTreeWidget* shown = window->panel().openCategory().View();
        for (int row = 0; shown && row < shown->topLevelItemCount(); ++row)
            rows << shown->topLevelItem(row)->text(0) +
                        (shown->topLevelItem(row)->icon(0).isNull() ? "" : "+icon");
        return rows;
    }
    QString selectedItem() const {
        const QTreeWidget* shown = window->panel().openCategory().View();
        const int row = shown ? SelectedRow(shown) : -1;
        return row < 0 ? QString() : shown->topLevelItem(row)->text(0);
    }
};

TEST(UndoDelete, ADeletedCategoryComesBackWhole) {
    UndoLauncher launcher;
    EXPECT_EQ(launcher.undoEntries(), QStringList());
    launcher.clickRow(2);  // another category open: the delete closes it
    launcher.deleteCategory(1);
    ASSERT_EQ(rowsOf(launcher.list, launcher.store().Categories.Rows),
              (QStringList{"办公:1", "工具:3"}));
    EXPECT_EQ(launcher.undoEntries(), (QStringList{"撤销删除", "撤销删除"}));

    launcher.window->rollerMenu()->openGroup(1);  // the undo shows what came back
    launcher.window->resizeOuter({700, 400});     // the freed slot's view keeps its old size
    launcher.pressCtrlZ();

    EXPECT_EQ(rowsOf(launcher.list, launcher.store().Categories.Rows),
              (QStringList{"办公:1", "游戏:2", "工具:3"}));
    EXPECT_EQ(launcher.window->rollerMenu()->currentGroup(), 0);
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);
    EXPECT_EQ(SelectedRow(launcher.list), 1);
    EXPECT_EQ(launcher.openItems(), (QStringList{"丙+icon", "丁+icon"}));
    EXPECT_EQ(launcher.view(2)->geometry(), launcher.window->infoBox()->geometry());
    EXPECT_EQ(launcher.undoEntries(), QStringList());
    launcher.window->saveAll();
    EXPECT_EQ(launcher.storeFiles(), launcher.filesBefore);
}

TEST(UndoDelete, DeletesComeBackLastFirstFromTheMenusOrCtrlZ) {
    UndoLauncher launcher;
    launcher.deleteItem(0, 0);   // 甲
    launcher.deleteItem(1, 1);   // 丁
    launcher.deleteCategory(0);  // 办公, without 甲
    EXPECT_EQ(launcher.undoEntries(), (QStringList{"撤销删除", "撤销删除"}));

    trigger(launcher.window->panel().categoryMenu(), "撤销删除");
    EXPECT_EQ(rowsOf(launcher.list, launcher.store().Categories.Rows).value(0), "办公:1");
    EXPECT_EQ(launcher.openItems(), QStringList{"乙+icon"});

    trigger(launcher.window->panel().itemMenu(), "撤销删除");
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);
    EXPECT_EQ(launcher.openItems(), (QStringList{"丙+icon", "丁+icon"}));
    EXPECT_EQ(launcher.selectedItem(), "丁");

    launcher.pressCtrlZ();
    EXPECT_EQ(launcher.state().OpenCategoryRow, 0);
    EXPECT_EQ(launcher.openItems(), (QStringList{"甲+icon", "乙+icon"}));
    EXPECT_EQ(launcher.selectedItem(), "甲");
    EXPECT_EQ(launcher.undoEntries(), QStringList());
    launcher.pressCtrlZ();  // nothing left: nothing changes
    EXPECT_EQ(launcher.store().Categories.Count(), 3);

    launcher.restart();
    EXPECT_EQ(launcher.storeFiles(), launcher.filesBefore);
    launcher.clickRow(0);
    EXPECT_EQ(launcher.openItems(), (QStringList{"甲+icon", "乙+icon"}));
}

TEST(UndoDelete, AnItemComesBackIntoItsCategoryAfterItsSlotServedAnother) {
    UndoLauncher launcher;
    launcher.deleteItem(0, 1);   // 乙 of 办公
    launcher.deleteCategory(0);  // 办公 frees slot 1 ...
    launcher.window->panel().NewCategory();
    // ... which a new category takes through the editor.
    auto* editor = openWindowOf<ui::EditorWindow>();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QLineEdit*>("编辑框_名称")->setText("新");
    editor->findChild<QPushButton*>("按钮_确定保存")->click();
    ASSERT_TRUE(windowGone<ui::EditorWindow>());
    ASSERT_EQ(rowsOf(launcher.list, launcher.store().Categories.Rows),
              (QStringList{"游戏:2", "工具:3", "新:1"}));

    launcher.pressCtrlZ();
    launcher.pressCtrlZ();

    EXPECT_EQ(rowsOf(launcher.list, launcher.store().Categories.Rows),
              (QStringList{"办公:4", "游戏:2", "工具:3", "新:1"}));
    EXPECT_EQ(launcher.openItems(), (QStringList{"甲+icon", "乙+icon"}));
    EXPECT_EQ(launcher.selectedItem(), "乙");
}

}  // namespace

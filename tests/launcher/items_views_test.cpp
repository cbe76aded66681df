// The category list and the item views on a loaded main window: opening and closing
// categories by mouse and keyboard, the open row's colours, dragging rows onto each other,
// the category column's width, the popup menus and the update of an item row.

#include "items_test_window.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/category_list.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/list_events.h"
#include "launcher/items/lists/list_rows.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The orange of ClassBgColor=33023 in the test settings file.
const QColor kOpenRowBack(255, 128, 0);

std::vector<TestCategory> threeCategories() {
    return {{"办公", {{"甲", "/", "", "", "", -1}, {"乙", "/tmp", "", "", "", -1}}},
            {"游戏", {{"丙", "/", "", "", "", -1}}},
            {"工具", {}}};
}

// The colour painted near the right end of a row's name cell.
QColor paintedBack(QTreeWidget* list, int row) {
    const QRect cell = list->visualItemRect(list->topLevelItem(row));
    const QImage picture = list->viewport()->grab().toImage();
    return picture.pixelColor(list->columnWidth(0) - 4, cell.center().y());
}

TEST(CategoryList, ClicksOpenAndCloseCategories) {
    LoadedLauncher launcher(threeCategories());
    MainWindow& window = *launcher.window;
    QTreeWidget* list = launcher.list;

    launcher.clickRow(0);
    EXPECT_EQ(launcher.state().OpenCategoryRow, 0);
    EXPECT_TRUE(launcher.view(1)->isVisible());
    EXPECT_FALSE(window.infoBox()->isVisible());
    EXPECT_EQ(window.focusWidget(), launcher.view(1));
    EXPECT_EQ(paintedBack(list, 0), kOpenRowBack);
    EXPECT_NE(paintedBack(list, 1), kOpenRowBack);

    // A click on the open row does nothing: the view stays and the focus is not moved.
    list->setFocus();
    launcher.clickRow(0);
    EXPECT_EQ(launcher.state().OpenCategoryRow, 0);
    EXPECT_TRUE(launcher.view(1)->isVisible());
    EXPECT_EQ(window.focusWidget(), list);

    launcher.clickRow(1);
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);
    EXPECT_FALSE(launcher.view(1)->isVisible());
    EXPECT_TRUE(launcher.view(2)->isVisible());
    EXPECT_NE(paintedBack(list, 0), kOpenRowBack);
    EXPECT_EQ(paintedBack(list, 1), kOpenRowBack);

    // Empty space below the rows: the category closes and the hint box comes back, blank.
    click(list, QPoint(10, list->viewport()->height() - 3));
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_FALSE(launcher.view(2)->isVisible());
    EXPECT_TRUE(window.infoBox()->isVisible());
    EXPECT_EQ(window.infoBox()->toPlainText(), "");
    ASSERT_NE(CellColoursOf(list), nullptr);
    EXPECT_TRUE(CellColoursOf(list)->Entries().empty());
    EXPECT_NE(paintedBack(list, 1), kOpenRowBack);
}

TEST(CategoryList, ClearedColoursComeBackOnlyWithAnotherCategory) {
    LoadedLauncher launcher(threeCategories());
    launcher.clickRow(0);
    ClearCellColours(launcher.list);
    EXPECT_NE(paintedBack(launcher.list, 0), kOpenRowBack);
    launcher.clickRow(0);
    EXPECT_NE(paintedBack(launcher.list, 0), kOpenRowBack);
    launcher.clickRow(2);
    EXPECT_EQ(paintedBack(launcher.list, 2), kOpenRowBack);
}

TEST(CategoryList, TheProgramGroupIgnoresClicksAndItsHeaderClosesTheCategory) {
    LoadedLauncher launcher(threeCategories());
    launcher.clickRow(1);
    ASSERT_EQ(launcher.state().OpenCategoryRow, 1);

    launcher.window->rollerMenu()->openGroup(1);
    OnCategoryListClicked(launcher.window->panel().openCategory(), launcher.window->rollerMenu(),
                          launcher.window->categoryList());
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);

    emit launcher.window->rollerMenu()->headerClicked(1);
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_FALSE(launcher.view(2)->isVisible());
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
}

TEST(CategoryList, TheKeyboardOpensACategoryAndMovesInItsItems) {
    LoadedLauncher launcher(threeCategories());
    ASSERT_EQ(QApplication::activeWindow(), launcher.window);
    launcher.list->setFocus();
    launcher.list->setCurrentItem(launcher.list->topLevelItem(1));
    keyClick(launcher.list, Qt::Key_Up);
    keyClick(launcher.list, Qt::Key_Return);
    ASSERT_EQ(launcher.state().OpenCategoryRow, 0);
    QTreeWidget* view = launcher.view(1);
    EXPECT_EQ(QApplication::focusWidget(), view);

    ASSERT_NE(view->currentItem(), nullptr);
    EXPECT_EQ(view->currentItem()->text(0), "甲");
    keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentItem()->text(0), "乙");
}

TEST(RowSwapper, CategoriesSwapOnlyByADragWhileOneIsOpen) {
    LoadedLauncher launcher(threeCategories());
    QTreeWidget* list = launcher.list;
    const QStringList loaded{"办公:1", "游戏:2", "工具:3"};

    drag(list, 0, 2);  // no category is open
    EXPECT_EQ(rowsOf(list, launcher.store().Categories.Rows), loaded);

    launcher.clickRow(0);
    // A press and a release without a move in between is no drag.
    sendMouse(list, QEvent::MouseButtonPress, rowCentre(list, 0), Qt::LeftButton, Qt::LeftButton);
    sendMouse(list, QEvent::MouseButtonRelease, rowCentre(list, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rowsOf(list, launcher.store().Categories.Rows), loaded);
    ASSERT_EQ(launcher.state().OpenCategoryRow, 0);

    Qt::CursorShape held = Qt::ArrowCursor;
    drag(list, 0, 2, &held);
    EXPECT_EQ(held, Qt::SizeAllCursor);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(rowsOf(list, launcher.store().Categories.Rows),
              (QStringList{"工具:3", "游戏:2", "办公:1"}));
    EXPECT_EQ(launcher.store().Categories.Rows, (std::vector<std::int32_t>{3, 2, 1}));
    // The drag closed the open category; the colours keyed to its row went with it, and
    // the category now on that row is not marked.
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
    EXPECT_FALSE(launcher.view(1)->isVisible());
    EXPECT_NE(paintedBack(list, 0), kOpenRowBack);
    EXPECT_NE(paintedBack(list, 2), kOpenRowBack);
}

TEST(RowSwapper, ItemsSwapCaptionIconAndSlotTogether) {
    ItemsTestLauncher launcher;
    const QString iconPath = launcher.folders.root.path() + "/none.ico";
    launcher.writeStore({{"分类",
                          {{"文件夹", "/", "", "", "", -1},
                           {"无图标", iconPath.toStdString(), "", "", "", 0},
                           {"根", "/", "", "", "", -1}}}});
    MainWindow& window = launcher.start();
    launcher.openCategoryGroup();
    click(window.categoryList(), rowCentre(window.categoryList(), 0));
    QTreeWidget* view = window.panel().views().Of(1);
    const auto images = [view] {
        QList<int> indexes;
        for (int row = 0; row < view->topLevelItemCount(); ++row)
            indexes << view->topLevelItem(row)->data(0, kImageRole).toInt();
        return indexes;
    };
    ASSERT_EQ(images(), (QList<int>{0, -1, 1}));

    drag(view, 1, 1);  // onto its own row
    EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(1).Rows),
              (QStringList{"文件夹:1", "无图标:2", "根:3"}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    drag(view, 0, 1);
    EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(1).Rows),
              (QStringList{"无图标:2", "文件夹:1", "根:3"}));
    EXPECT_EQ(images(), (QList<int>{-1, 0, 1}));
    EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(view->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(launcher.store().ItemsOf(1).Rows, (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_EQ(launcher.state().OpenCategoryRow, 0);
}

TEST(CategoryList, TheColumnFitsTheLongestNameInCodePage936Bytes) {
    const struct {
        const char* longest;
        int width;
    } cases[] = {
        {"分类名", 100}, {"分类名x", 56}, {"abcdef", 100}, {"十三个字节的名字x", 136}, {"", 100}};
    for (const auto& c : cases) {
        ItemsTestLauncher launcher({{"短", {}}, {c.longest, {}}});
        MainWindow& window = launcher.start();
        EXPECT_EQ(window.categoryList()->columnWidth(0), c.width) << c.longest;
    }
    EXPECT_EQ(CategoryColumnWidth({"1234567890123"}), 104);
}

// Opens the list's context menu as the right button or the menu key does and gives the
// popup menu that came up (closed again), or null.
QMenu* contextMenuOf(QTreeWidget* list, QPoint at) {
    QMenu* shown = nullptr;
    QTimer::singleShot(0, [&shown] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown)
            shown->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QApplication::processEvents();
    return shown;
}

QStringList entriesOf(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

TEST(CategoryList, TheRightButtonOpensThePopupMenus) {
    LoadedLauncher launcher(threeCategories());
    QMenu* categoryMenu = contextMenuOf(launcher.list, rowCentre(launcher.list, 0));
    ASSERT_NE(categoryMenu, nullptr);
    EXPECT_EQ(categoryMenu->title(), "分类菜单");
    EXPECT_EQ(entriesOf(categoryMenu), (QStringList{"&1.新建分类", "&2.修改分类", "&3.删除分类"}));

    launcher.clickRow(0);
    QMenu* itemMenu = contextMenuOf(launcher.view(1), rowCentre(launcher.view(1), 0));
    ASSERT_NE(itemMenu, nullptr);
    EXPECT_EQ(itemMenu->title(), "项目菜单");
    EXPECT_EQ(entriesOf(itemMenu), (QStringList{"&1.新建项目 (拖放文件,支持复数!)", "&2.修改项目",
                                                "&3.浏览目录", "&4.删除项目"}));

    launcher.window->rollerMenu()->openGroup(1);
    EXPECT_EQ(contextMenuOf(launcher.list, QPoint(5, 5)), nullptr);
}

TEST(ItemViews, UpdatingARowShowsTheItemAnewWithANewImage) {
    LoadedLauncher launcher(threeCategories());
    QTreeWidget* view = launcher.view(1);
    const int imagesBefore = ImageListOf(view).Count();
    LaunchItem item = launcher.store().ItemsOf(1).Item(2);
    item.Name = "改名";
    launcher.store().ItemsOf(1).SetItem(2, item);

    UpdateItemRow(view, 1, item);

    EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(1).Rows), (QStringList{"甲:1", "改名:2"}));
    EXPECT_EQ(view->topLevelItem(1)->data(0, kImageRole).toInt(), imagesBefore);
    EXPECT_EQ(ImageListOf(view).Count(), imagesBefore + 1);
}

// The item lists' saved text colour shows from the start, in the views of the loaded
// categories and in that of one made later, as it does after a save of the settings.
TEST(ItemViews, TheSavedTextColourShowsFromTheStart) {
    const QColor red(200, 0, 0);
    ItemsTestLauncher launcher(threeCategories());
    LauncherTestFolders::writeFile(
        launcher.folders.settingsPath(),
        settingsWithSize(600, 340).replace("ItemFontColor=0", "ItemFontColor=200"));
    MainWindow& window = launcher.start();
    launcher.openCategoryGroup();
    CategoryPanel& panel = window.panel();
    CreateCategory("新的", launcher.store(), panel.views(), panel.openCategory(),
                   window.categoryList());
    for (const std::int32_t slot : {1, 2, 3, 4})
        EXPECT_EQ(panel.views().Of(slot)->palette().color(QPalette::Text).name(), red.name())
            << slot;

    click(window.categoryList(), rowCentre(window.categoryList(), 0));
    QTreeWidget* view = panel.views().Of(1);
    ASSERT_TRUE(view->isVisible());
    const QImage shown = view->viewport()->grab().toImage();
    int redPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            redPixels += pixel.red() > 120 && pixel.green() < 90 && pixel.blue() < 90;
        }
    EXPECT_GT(redPixels, 20);  // the names are drawn in red
}

}  // namespace

// The category list and the item views on a loaded main window: opening and closing
// categories by mouse and keyboard, the open row's colours, dragging rows onto each other,
// the category names in the list's width, the roller menu's groups, the popup menus, the
// update of an item row and items added to a full list.

#include "items_test_window.h"
#include "launcher/items/editors/item_editor.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/category_list.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/lists/list_events.h"
#include "launcher/items/lists/list_rows.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The orange of ClassBgColor=33023 in the test settings file.
const QColor kOpenRowBack(255, 128, 0);

// Three categories: the first has two items on different paths, the second one item, the third
// none. A test can open a category with items, switch to another, and reach an empty one. Every
// item has icon slot -1.
std::vector<TestCategory> threeCategories() {
    return {{"办公", {{"甲", "/", "", "", "", -1}, {"乙", "/tmp", "", "", "", -1}}},
            {"游戏", {{"丙", "/", "", "", "", -1}}},
            {"工具", {}}};
}

// The colour painted near the right end of a row's name cell.
QColor paintedBack(QTreeWidget* list, int row) {
    // Grabs the viewport as it paints now and reads the pixel at x = columnWidth(0) - 4, at the
    // vertical centre of the row's cell. For a 200-pixel column that is x 196, inside the name
    // cell but past most short names.
    const QRect cell = list->visualItemRect(list->topLevelItem(row));
    const QImage picture = list->viewport()->grab().toImage();
    return picture.pixelColor(list->columnWidth(0) - 4, cell.center().y());
}

// Row n of the category list opens view slot n + 1, so row 0 shows view(1) and row 1 shows
// view(2). Opening a row hides the hint box, moves the focus into the view and marks only that row
// with the open colour.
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
    // Closing keeps the list's colour store and empties its entries; a null store would fail here
    // before the entries are read.
    ASSERT_NE(CellColoursOf(list), nullptr);
    EXPECT_TRUE(CellColoursOf(list)->Entries().empty());
    EXPECT_NE(paintedBack(list, 1), kOpenRowBack);
}

// Once the colours are cleared, a click on the row that is still open changes nothing, as in the
// test above. Only opening a different category marks a row again.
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

    // OnCategoryListClicked is called directly, not through the mouse, while the roller's group 1
    // is open. This shows the handler itself leaves the open row alone in that group.
    launcher.window->rollerMenu()->openGroup(1);
    OnCategoryListClicked(launcher.window->panel().openCategory(), launcher.window->rollerMenu(),
                          launcher.window->categoryList());
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);

    // Emitting headerClicked(1) stands in for a press on that group's header.
    emit launcher.window->rollerMenu()->headerClicked(1);
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_FALSE(launcher.view(2)->isVisible());
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
}

TEST(CategoryList, TheKeyboardOpensACategoryAndMovesInItsItems) {
    LoadedLauncher launcher(threeCategories());
    // Key clicks only move the focus and the current item in the active window, so the test stops
    // early if the window is not active.
    ASSERT_EQ(QApplication::activeWindow(), launcher.window);
    launcher.list->setFocus();
    launcher.list->setCurrentItem(launcher.list->topLevelItem(1));
    // Up from row 1 makes row 0 current, and Return opens it. The focus then lands in view(1) with
    // its first item current, and Down steps to the second.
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
    // rowsOf pairs each shown name with its id in the store's Rows, as "name:id"; this is the
    // order as loaded.
    const QStringList loaded{"办公:1", "游戏:2", "工具:3"};

    // Dragging rows while no category is open must leave both the list and the store's Rows as
    // loaded.
    drag(list, 0, 2);  // no category is open
    EXPECT_EQ(rowsOf(list, launcher.store().Categories.Rows), loaded);

    launcher.clickRow(0);
    // A press and a release without a move in between is no drag.
    sendMouse(list, QEvent::MouseButtonPress, rowCentre(list, 0), Qt::LeftButton, Qt::LeftButton);
    sendMouse(list, QEvent::MouseButtonRelease, rowCentre(list, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rowsOf(list, launcher.store().Categories.Rows), loaded);
    ASSERT_EQ(launcher.state().OpenCategoryRow, 0);

    // The test expects drag to report Qt::SizeAllCursor through held during the drag, and the
    // viewport to show the arrow again after the release. Starting held at the arrow makes a drag
    // that reports nothing fail.
    Qt::CursorShape held = Qt::ArrowCursor;
    drag(list, 0, 2, &held);
    EXPECT_EQ(held, Qt::SizeAllCursor);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Dropping row 0 onto row 2 swaps the two rows and leaves row 1 alone, so the ids 1,2,3 become
    // 3,2,1 in the list and in the store.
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
    // The second item takes its icon from this file and has icon slot 0; the others have -1.
    const QString iconPath = launcher.folders.root.path() + "/none.ico";
    launcher.writeStore({{"分类",
                          {{"文件夹", "/", "", "", "", -1},
                           {"无图标", iconPath.toStdString(), "", "", "", 0},
                           {"根", "/", "", "", "", -1}}}});
    MainWindow& window = launcher.start();
    // The category group must be open before the click, since clicks are ignored while the program
    // group is open.
    launcher.openCategoryGroup();
    click(window.categoryList(), rowCentre(window.categoryList(), 0));
    QTreeWidget* view = window.panel().views().Of(1);
    const auto images = [view] {
        QList<int> indexes;
        for (int row = 0; row < view->topLevelItemCount(); ++row)
            indexes << view->topLevelItem(row)->data(0, kImageRole).toInt();
        return indexes;
    };
    // kImageRole holds each row's index in the view's image list, not the item's stored slot. The
    // rows with slot -1 hold 0 and 1, and the row with the icon file holds -1, whose icon is shown
    // as null below.
    ASSERT_EQ(images(), (QList<int>{0, -1, 1}));

    // A drop on the row it started from changes no order and still puts the cursor back.
    drag(view, 1, 1);  // onto its own row
    EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(1).Rows),
              (QStringList{"文件夹:1", "无图标:2", "根:3"}));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    // Swapping rows 0 and 1 moves the caption, the image index and the Rows id together. The
    // images 0,-1,1 become -1,0,1 and Rows 1,2,3 become 2,1,3. Unlike a category drag, the open
    // category stays open.
    drag(view, 0, 1);
    EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(1).Rows),
              (QStringList{"无图标:2", "文件夹:1", "根:3"}));
    EXPECT_EQ(images(), (QList<int>{-1, 0, 1}));
    EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());
    EXPECT_FALSE(view->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(launcher.store().ItemsOf(1).Rows, (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_EQ(launcher.state().OpenCategoryRow, 0);
}

// The tooltip that the list shows at a row, or "" when none.
QString tooltipAt(QTreeWidget* list, int row) {
    // Any tooltip still shown is hidden first, so isVisible reports only one raised by this event
    // and not one left from the previous row.
    QToolTip::hideText();
    const QPoint at = rowCentre(list, row);
    // A ToolTip help event with the row's local and global centre is sent to the viewport, as Qt
    // sends one when the mouse rests.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// In every case the name column is exactly as wide as the viewport, with no horizontal scroll bar.
// A row gets a tooltip with its full name only when the name does not fit; short names give "".
TEST(CategoryList, NamesFitTheListWithoutAHorizontalScrollBar) {
    const QString longName = "一个很长很长的分类名字，比列表宽得多";
    const struct {
        std::vector<TestCategory> categories;
        QStringList tooltips;  // per row
    } cases[] = {
        {{}, {}},
        {{{"短", {}}, {"分类名x", {}}}, {"", ""}},  // 7 bytes: once a 56-pixel column
        {{{"短", {}}, {longName.toStdString(), {}}}, {"", longName}},
    };
    for (const auto& c : cases) {
        LoadedLauncher launcher(c.categories);
        QTreeWidget* list = launcher.list;
        const std::string what = std::to_string(c.categories.size()) + " categories";
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << what;
        EXPECT_EQ(list->columnWidth(0), list->viewport()->width()) << what;
        QStringList tooltips;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            tooltips << tooltipAt(list, row);
        EXPECT_EQ(tooltips, c.tooltips) << what;
        // The empty case has no row 1 to open.
        if (c.categories.empty())
            continue;
        // The open category's mark covers its whole row, up to the list's right edge.
        launcher.clickRow(1);
        const QRect cell = list->visualItemRect(list->topLevelItem(1));
        const QImage picture = list->viewport()->grab().toImage();
        // The pixel 2 pixels inside the viewport's right edge must have the open colour, so the
        // mark reaches past the name column's text.
        EXPECT_EQ(picture.pixelColor(list->viewport()->width() - 2, cell.center().y()),
                  kOpenRowBack)
            << what;
    }
}

TEST(CategoryList, BackInTheCategoryGroupTheSelectedCategoryIsTheOpenOne) {
    LoadedLauncher launcher(threeCategories());
    RollerMenu* roller = launcher.window->rollerMenu();
    // Finds the roller's header button by its text. FAIL() only leaves this lambda, so the test
    // goes on and fails later on the state checks.
    const auto clickHeader = [roller](const QString& title) {
        for (QPushButton* header : roller->findChildren<QPushButton*>())
            if (header->text() == title)
                return header->click();
        FAIL() << "no header " << title.toStdString();
    };
    launcher.clickRow(1);
    // Leaving the category group closes the open category, and coming back reopens the row still
    // selected, row 1, with view(2).
    clickHeader("程序菜单");
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    clickHeader("分类菜单");
    EXPECT_EQ(SelectedRow(launcher.list), 1);
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);
    EXPECT_TRUE(launcher.view(2)->isVisible());
    EXPECT_FALSE(launcher.window->infoBox()->isVisible());

    // With no row selected the item area stays empty.
    click(launcher.list, QPoint(10, launcher.list->viewport()->height() - 3));
    clickHeader("程序菜单");
    clickHeader("分类菜单");
    EXPECT_EQ(SelectedRow(launcher.list), -1);
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_TRUE(launcher.window->infoBox()->isVisible());
}

// Opens the list's context menu as the right button or the menu key does and gives the
// popup menu that came up (closed again), or null.
QMenu* contextMenuOf(QTreeWidget* list, QPoint at) {
    QMenu* shown = nullptr;
    // The zero-delay timer is queued before the event is sent. If the menu runs its own event
    // loop, the timer fires inside it, records the popup and closes it so the loop returns. If no
    // menu appears, processEvents runs the timer, which finds no popup and leaves null.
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

// The entries that a menu shows.
QStringList entriesOf(const QMenu* menu) {
    // Hidden actions and separators are skipped, and the texts keep their & mnemonic marks.
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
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

    // While the program group is open, the category list shows no popup menu at all.
    launcher.window->rollerMenu()->openGroup(1);
    EXPECT_EQ(contextMenuOf(launcher.list, QPoint(5, 5)), nullptr);
}

TEST(ItemViews, UpdatingARowShowsTheItemAnewWithANewImage) {
    LoadedLauncher launcher(threeCategories());
    QTreeWidget* view = launcher.view(1);
    const int imagesBefore = ImageListOf(view).Count();
    // Row 1 of view(1) holds the item with id 2, so the store is changed by id and the view by
    // row.
    LaunchItem item = launcher.store().ItemsOf(1).Item(2);
    item.Name = "改名";
    launcher.store().ItemsOf(1).SetItem(2, item);

    // UpdateItemRow shows the new name and adds a fresh image instead of reusing the row's old
    // one. If the list held 3 images, the row gets index 3 and the list grows to 4.
    UpdateItemRow(view, 1, item);

    EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(1).Rows), (QStringList{"甲:1", "改名:2"}));
    EXPECT_EQ(view->topLevelItem(1)->data(0, kImageRole).toInt(), imagesBefore);
    EXPECT_EQ(ImageListOf(view).Count(), imagesBefore + 1);
}

TEST(ItemViews, AnItemAddedToAFullListIsScrolledToAndSelected) {
    // 40 items are enough that the last row starts below the viewport, which the first assertion
    // checks.
    std::vector<LaunchItem> many;
    for (int n = 1; n <= 40; ++n)
        many.push_back({"项目" + std::to_string(n), "/", "", "", "", -1});
    const struct {
        const char* how;
        std::function<void(LoadedLauncher&)> add;
    } cases[] = {
        {"a drop of two files",
         [](LoadedLauncher& launcher) { launcher.window->panel().DropItems("/usr\r\n/etc\r\n"); }},
        {"the item editor",
         [](LoadedLauncher& launcher) {
             // A single dropped path opens the item editor. The item is added only after the
             // editor is saved and gone.
             launcher.window->panel().DropItems("/usr");
             ItemEditorWindow* editor = openWindowOf<ItemEditorWindow>();
             ASSERT_NE(editor, nullptr);
             editor->button("按钮_确定保存")->click();
             ASSERT_TRUE(windowGone<ItemEditorWindow>());
         }},
    };
    for (const auto& c : cases) {
        LoadedLauncher launcher({{"满", many}});
        launcher.clickRow(0);
        QTreeWidget* view = launcher.view(1);
        const auto lastRowSeen = [view] {
            const QTreeWidgetItem* last = view->topLevelItem(view->topLevelItemCount() - 1);
            // Only a last row whose whole rectangle lies inside the viewport counts as seen; a
            // partly visible one does not.
            return view->viewport()->rect().contains(view->visualItemRect(last));
        };
        ASSERT_FALSE(lastRowSeen()) << c.how;
        c.add(launcher);
        // Lets any queued scrolling and selection run before the checks.
        QApplication::processEvents();
        EXPECT_EQ(SelectedRow(view), view->topLevelItemCount() - 1) << c.how;
        EXPECT_TRUE(lastRowSeen()) << c.how;
    }
}

TEST(ItemViews, FullListsShowNoHorizontalScrollBarInAnyWindowSize) {
    std::vector<LaunchItem> many;
    for (int n = 1; n <= 40; ++n)
        many.push_back({"项目" + std::to_string(n), "/", "", "", "", -1});
    LoadedLauncher launcher({{"满", many}});
    launcher.clickRow(0);
    QTreeWidget* view = launcher.view(1);
    // processEvents lets layouts and scroll bars settle before the check. A list fits when it has
    // no horizontal scroll bar and its first column is exactly as wide as the viewport.
    const auto fits = [](QTreeWidget* list) {
        QApplication::processEvents();
        return !list->horizontalScrollBar()->isVisible() &&
               list->columnWidth(0) == list->viewport()->width();
    };
    EXPECT_TRUE(fits(view));
    // A small outer size must still fit both the item view and the category list.
    launcher.window->resizeOuter({480, 272});
    EXPECT_TRUE(fits(view));
    EXPECT_TRUE(fits(launcher.list));

    view->setCurrentItem(view->topLevelItem(0));
    launcher.window->panel().ModifyItem();
    ItemEditorWindow* editor = openWindowOf<ItemEditorWindow>();
    ASSERT_NE(editor, nullptr);
    editor->button("按钮_取系统图标组")->click();  // more icons than the list shows at once
    // The system icons arrive after the click, so the test polls until the editor's icon list
    // holds more than the 8 rows it shows at once.
    ASSERT_TRUE(waitFor([editor] { return editor->iconList()->topLevelItemCount() > 8; }));
    EXPECT_TRUE(fits(editor->iconList()));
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
    // Slots 1 to 3 are the loaded categories and slot 4 is the one CreateCategory just made; all
    // must carry the red text colour.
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
            // A pixel counts as red when red is above 120 and green and blue are below 90. More
            // than 20 such pixels in the grab means the names were drawn in the saved colour.
            redPixels += pixel.red() > 120 && pixel.green() < 90 && pixel.blue() < 90;
        }
    EXPECT_GT(redPixels, 20);  // the names are drawn in red
}

}  // namespace

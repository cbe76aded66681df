// The load of the store at the first activation: its two phases with their progress
// windows and waits, the rows and icons of the item views, the elapsed time, and the save
// that writes the loaded store back.

#include "launcher/app/load_store.h"
#include "items_test_window.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/list_rows.h"
#include "platform/termination.h"

#include <QBuffer>
#include <QProgressBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Records what a load shows: each progress window that is shown and whether the main
// window was ever disabled.
struct LoadWatcher : QObject {
    int progressWindowsShown = 0;
    bool mainWindowDisabled = false;

    LoadWatcher() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<ProgressWindow*>(watched))
            ++progressWindowsShown;
        if (event->type() == QEvent::EnabledChange && qobject_cast<MainWindow*>(watched) &&
            !static_cast<QWidget*>(watched)->isEnabled())
            mainWindowDisabled = true;
        return false;
    }
};

// An icon file holding one red 32 x 32 icon (PNG-encoded).
QByteArray redIconFile() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray file("\0\0\1\0\1\0", 6);
    const char entry[] = {32, 32, 0, 0, 1, 0, 32, 0};
    file.append(entry, sizeof entry);
    const auto putLe32 = [&file](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            file.append(static_cast<char>((value >> shift) & 0xFF));
    };
    putLe32(static_cast<quint32>(png.size()));
    putLe32(22);
    return file + png;
}

TEST(LoadStore, WithoutCategoriesNoProgressWindowAndTheWindowStaysEnabled) {
    ItemsTestLauncher launcher;
    LoadWatcher watcher;

    MainWindow& window = launcher.start();

    EXPECT_TRUE(window.storeLoaded());
    EXPECT_EQ(watcher.progressWindowsShown, 0);
    EXPECT_FALSE(watcher.mainWindowDisabled);
    EXPECT_TRUE(launcher.clock.waits.empty());
    EXPECT_EQ(window.categoryList()->topLevelItemCount(), 0);
    EXPECT_TRUE(window.infoBox()->isVisible());
    EXPECT_EQ(launcher.state().OpenCategoryRow, -1);
    EXPECT_EQ(launcher.state().EditedItemRow, -1);
}

TEST(LoadStore, CategoriesWithoutItemsShowOnlyTheCategoryPhase) {
    ItemsTestLauncher launcher({{"办公", {}}, {"游戏", {}}});
    LoadWatcher watcher;

    MainWindow& window = launcher.start();

    EXPECT_EQ(watcher.progressWindowsShown, 1);
    EXPECT_TRUE(watcher.mainWindowDisabled);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(launcher.clock.waits, std::vector<int>{1000});
    EXPECT_EQ(launcher.clock.textsAtWaits, QStringList{"正在读取分类...."});
    EXPECT_EQ(rowsOf(window.categoryList(), launcher.store().Categories.Rows),
              (QStringList{"办公:1", "游戏:2"}));
    EXPECT_EQ(window.panel().views().Of(3), nullptr);
    for (int slot : {1, 2}) {
        ASSERT_NE(window.panel().views().Of(slot), nullptr);
        EXPECT_FALSE(window.panel().views().Of(slot)->isVisible());
        EXPECT_EQ(window.panel().views().Of(slot)->topLevelItemCount(), 0);
    }
    EXPECT_TRUE(window.findChildren<ProgressWindow*>().isEmpty());
}

TEST(LoadStore, RealFilesFillTheViewsWithTheirIcons) {
    ItemsTestLauncher launcher;
    const QString iconPath = launcher.folders.root.path() + "/red.ico";
    LauncherTestFolders::writeFile(iconPath, redIconFile());
    const QString textPath = launcher.folders.root.path() + "/说明.txt";
    LauncherTestFolders::writeFile(textPath, "text\n");
    const std::string icon = iconPath.toStdString();
    launcher.writeStore({
        {"工具",
         {{"图标", icon, "", "", "", 0},
          {"没有这个图标", icon, "", "", icon, 3},
          {"文件夹", launcher.folders.root.path().toStdString(), "", "", "", -1}}},
        {"空", {}},
        {"文档", {{"说明", textPath.toStdString(), "-v", "", "", -1}}},
    });
    LoadWatcher watcher;

    MainWindow& window = launcher.start();

    EXPECT_EQ(watcher.progressWindowsShown, 2);
    EXPECT_EQ(launcher.clock.waits, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(launcher.clock.textsAtWaits[0], "正在读取分类....");
    EXPECT_TRUE(launcher.clock.textsAtWaits[1].startsWith("读取完成耗时："));
    // The main window is disabled during the load; its progress windows are not.
    EXPECT_TRUE(watcher.mainWindowDisabled);
    EXPECT_EQ(launcher.clock.progressEnabledAtWaits, (std::vector<bool>{true, true}));
    EXPECT_EQ(rowsOf(window.categoryList(), launcher.store().Categories.Rows),
              (QStringList{"工具:1", "空:2", "文档:3"}));
    QTreeWidget* tools = window.panel().views().Of(1);
    EXPECT_EQ(rowsOf(tools, launcher.store().ItemsOf(1).Rows),
              (QStringList{"图标:1", "没有这个图标:2", "文件夹:3"}));
    EXPECT_EQ(tools->topLevelItem(0)->data(0, kImageRole).toInt(), 0);
    EXPECT_EQ(tools->topLevelItem(0)->icon(0).pixmap(32).toImage().pixelColor(16, 16),
              QColor(255, 0, 0));
    EXPECT_EQ(tools->topLevelItem(1)->data(0, kImageRole).toInt(), -1);
    EXPECT_TRUE(tools->topLevelItem(1)->icon(0).isNull());
    EXPECT_EQ(tools->topLevelItem(2)->data(0, kImageRole).toInt(), 1);
    // The associated picture is drawn on white, and white is its transparent colour.
    EXPECT_EQ(qAlpha(tools->topLevelItem(2)->icon(0).pixmap(32).toImage().pixel(0, 0)), 0);
    EXPECT_EQ(window.panel().views().Of(2)->topLevelItemCount(), 0);
    for (const int slot : {1, 2, 3})
        EXPECT_EQ(window.panel().views().Of(slot)->geometry(), window.infoBox()->geometry());
    EXPECT_EQ(rowsOf(window.panel().views().Of(3), launcher.store().ItemsOf(3).Rows),
              QStringList{"说明:1"});
    EXPECT_EQ(window.panel().views().Of(3)->topLevelItem(0)->data(0, kImageRole).toInt(), 0);
    // An empty icon file reads as the item's path.
    EXPECT_EQ(launcher.store().ItemsOf(1).Icos[0], icon);
    window.rollerMenu()->openGroup(0);
    QApplication::processEvents();
    EXPECT_EQ(window.categoryList()->columnWidth(0), window.categoryList()->viewport()->width());
    EXPECT_TRUE(window.isEnabled());
}

// Rows whose items show one icon each show it from their own entry of their view's image
// list, also in a second view, where the first view's entries mean nothing.
TEST(LoadStore, RowsOfOneIconEachShowItInTheirOwnView) {
    ItemsTestLauncher launcher;
    const QString iconPath = launcher.folders.root.path() + "/red.ico";
    LauncherTestFolders::writeFile(iconPath, redIconFile());
    const std::string icon = iconPath.toStdString();
    const std::string folder = launcher.folders.root.path().toStdString();
    launcher.writeStore({
        {"工具",
         {{"甲", icon, "", "", "", 0},
          {"乙", folder, "", "", "", -1},
          {"丙", "/bin/true", "", "", icon, 0},
          {"丁", icon, "-x", "", "", 0}}},
        {"文档", {{"戊", folder, "", "", "", -1}, {"己", icon, "", "", "", 0}}},
    });

    MainWindow& window = launcher.start();

    const struct {
        std::int32_t slot;
        QStringList rows;
        std::vector<bool> red;  // per row
    } views[] = {
        {1, {"甲:1", "乙:2", "丙:3", "丁:4"}, {true, false, true, true}},
        {2, {"戊:1", "己:2"}, {false, true}},
    };
    for (const auto& v : views) {
        QTreeWidget* view = window.panel().views().Of(v.slot);
        EXPECT_EQ(rowsOf(view, launcher.store().ItemsOf(v.slot).Rows), v.rows);
        EXPECT_EQ(ImageListOf(view).Count(), view->topLevelItemCount());
        for (int row = 0; row < view->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* shown = view->topLevelItem(row);
            EXPECT_EQ(shown->data(0, kImageRole).toInt(), row);
            const QImage image = shown->icon(0).pixmap(32).toImage();
            EXPECT_FALSE(image.isNull()) << v.rows[row].toStdString();
            EXPECT_EQ(image.pixelColor(16, 16) == QColor(255, 0, 0),
                      v.red[static_cast<std::size_t>(row)])
                << v.rows[row].toStdString();
        }
    }
}

TEST(LoadStore, TheElapsedTimeCoversBothPhasesWithoutThePause) {
    // Every read of the tick count takes `step` milliseconds; each phase reads it twice.
    const struct {
        std::uint32_t step;
        const char* shown;
    } cases[] = {{1234, "2.468"}, {300, "0.6"}, {1500, "3"}, {0, "0"}};
    for (const auto& c : cases) {
        ItemsTestLauncher launcher({{"分类", {{"项目", "/", "", "", "", -1}}}});
        launcher.clock.tickStep = c.step;
        launcher.start();
        ASSERT_EQ(launcher.clock.textsAtWaits.size(), 2u);
        EXPECT_EQ(launcher.clock.textsAtWaits[1], QString("读取完成耗时：%1秒。").arg(c.shown))
            << c.step;
    }
}

TEST(LoadStore, ASaveAfterTheLoadWritesTheSameStoreRenumberedByRows) {
    ItemsTestLauncher launcher;
    const std::string folder = launcher.folders.root.path().toStdString();
    const LaunchItem first{"一", folder + "/a.txt", "", "", "", -1};
    const LaunchItem second{"二", folder + "/b.exe", "-x", "", folder + "/b.exe", 2};
    const LaunchItem third{"三", folder, "", "第一行\n第二行", "", 0};
    const std::vector<TestCategory> categories{
        {"甲", {first, second, third}}, {"乙", {}}, {"丙", {third}}};
    launcher.writeStore(categories);
    LauncherTestFolders::writeFile(launcher.folders.dataPath() + "old.data", "stray");
    MainWindow& window = launcher.start();

    window.saveAll();
    const std::string settingsBytes = settingsWithSize(600, 340).toStdString();
    EXPECT_EQ(launcher.dataFiles(), storeFileBytes(categories, settingsBytes));

    // Items 1 and 3 of the first category change places, then the first and the third
    // category; the save numbers files and keys by the new rows.
    launcher.openCategoryGroup();
    click(window.categoryList(), rowCentre(window.categoryList(), 0));
    drag(window.panel().views().Of(1), 0, 2);
    drag(window.categoryList(), 0, 2);
    window.saveAll();
    EXPECT_EQ(launcher.dataFiles(),
              storeFileBytes({{"丙", {third}}, {"乙", {}}, {"甲", {third, second, first}}},
                             settingsBytes));
}

// A launcher that ends before its store was read writes the settings file only: the
// store in memory is still empty and must not replace the user's categories.
TEST(LoadStore, EndingBeforeTheStoreWasLoadedKeepsTheStoreFiles) {
    for (const bool bySignal : {false, true}) {
        ItemsTestLauncher launcher({{"分类", {{"项目", "/", "", "", "", -1}}}});
        const auto storeBefore = launcher.dataFiles();
        LauncherTestFolders::writeFile(launcher.folders.settingsPath(),
                                       settingsWithSize(600, 340) + "Extra=gone\r\n");
        MainWindow& window = launcher.make();
        if (bySignal) {
            // The signal is handled while the first activation loads the store.
            platform::OnTerminationRequest(&window, [&window] { window.destroyWindow(); });
            ::raise(SIGTERM);
            window.show();
        } else {
            window.destroyWindow();
        }

        EXPECT_TRUE(waitFor([&] {
            return LauncherTestFolders::readFile(launcher.folders.settingsPath()) ==
                   settingsWithSize(600, 340);
        })) << bySignal;
        QApplication::processEvents();
        EXPECT_EQ(launcher.dataFiles(), storeBefore) << bySignal;
    }
}

}  // namespace

// An item whose path lies on a mount that never answers (a network mount whose server has
// gone away): the start-up finishes, the window keeps handling timers and keys, the item
// shows the generic file icon, and the other items get their own icons.

#include "items_test_window.h"
#include "launcher/items/icons/item_icon_lookups.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/items/search/search_panel.h"
#include "platform/icon_test_files.h"
#include "support/child_process.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The never-answering file system mounted on a folder for the test's time. Started with
// posix_spawn, not QProcess, so the test also runs under the thread sanitizer (a QProcess
// start spoils its record of the starting thread).
class DeadMount {
public:
    explicit DeadMount(const QString& folder)
        : folder_(madeFolder(folder)), process_(NEVER_ANSWERING_FS, {folder_}) {
        struct stat outside {
        }, inside{};
        stat(QFileInfo(folder).path().toLocal8Bit().constData(), &outside);
        QElapsedTimer waited;
        waited.start();
        while (stat(folder_.c_str(), &inside) == 0 && inside.st_dev == outside.st_dev &&
               waited.elapsed() < 10000)
            QThread::msleep(20);
        mounted_ = inside.st_dev != outside.st_dev;
    }
    ~DeadMount() {
        // Detached at once: a look-up that still waits on it would keep a plain unmount busy.
        // The file system process is ended after it.
        umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    static std::string madeFolder(const QString& folder) {
        QDir().mkpath(folder);
        return folder.toStdString();
    }

    std::string folder_;
    test_support::ChildProcess process_;
    bool mounted_ = false;
};

QImage iconOfRow(const QTreeWidgetItem* row) {
    return row->icon(0).pixmap(32, 32).toImage();
}

TEST(DeadMount, TheWindowStaysResponsiveAndTheItemShowsTheGenericIcon) {
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no FUSE device here";
    QTemporaryDir temp;
    DeadMount dead(temp.path() + "/server");
    ASSERT_TRUE(dead.mounted()) << "the file system did not mount (its errors are above)";
    const std::string icoPath = temp.path().toStdString() + "/local.ico";
    ASSERT_TRUE(icontest::WriteFile(
        QString::fromStdString(icoPath),
        icontest::BuildIco({icontest::TestImage{icontest::Solid(32, Qt::red)}}).bytes));
    const std::string deadPath = temp.path().toStdString() + "/server/tool.exe";
    ItemsTestLauncher launcher({{"远端",
                                 {{"远端工具", deadPath, "", "", "", -1},
                                  {"远端图标", deadPath, "", "", deadPath, 0},
                                  {"本地", icoPath, "", "", icoPath, 0}}}});

    QElapsedTimer loading;
    loading.start();
    MainWindow& window = launcher.start();
    ASSERT_TRUE(window.storeLoaded() && window.isEnabled());
    // The dead look-up is waited for once; the other rows of it are not.
    EXPECT_LT(loading.elapsed(), 2 * kIconLookUpWaitMs + 3000);

    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(waitFor([&] { return fired; }, 2000));
    launcher.openCategoryGroup();
    QApplication::postEvent(window.categoryList(),
                            new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, "y"));
    EXPECT_TRUE(waitFor([&] { return window.searchPanel()->isVisible(); }, 2000));

    QTreeWidget* view = window.panel().views().Of(1);
    ASSERT_EQ(view->topLevelItemCount(), 3);
    QTreeWidget scratch;
    const QImage generic = iconOfRow([&] {
        auto* row = new QTreeWidgetItem(&scratch);
        row->setIcon(0, ImageListOf(&scratch).Image(AddGenericIcon(&scratch)));
        return row;
    }());
    EXPECT_EQ(iconOfRow(view->topLevelItem(0)), generic);
    EXPECT_EQ(iconOfRow(view->topLevelItem(1)), generic);
    EXPECT_TRUE(waitFor([&] {
        return icontest::CentreColour(iconOfRow(view->topLevelItem(2))) == QColor(Qt::red);
    }));
    window.destroyWindow();
}

}  // namespace

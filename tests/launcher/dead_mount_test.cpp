// An item whose path lies on a mount that never answers (a network mount whose server has
// gone away): the start-up finishes, the window keeps handling timers and keys, the item
// shows the generic file icon, and the other items get their own icons.

#include "items_test_window.h"
#include "launcher/items/icons/item_icon_lookups.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/item_views.h"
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

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// A late icon belongs to its item, not to a row: when its answer comes, it shows on the row
// that shows the item then, and not at all when the item has another icon by then (or its
// slot went to another item). A witness item on the dead mount, left as it is, shows when
// the answers have come.
TEST(DeadMount, ALateIconFindsItsItemAndNeverAnother) {
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no FUSE device here";
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString();
    const auto icoOf = [&](const char* name, QColor colour) {
        const std::string path = root + "/" + name + ".ico";
        EXPECT_TRUE(icontest::WriteFile(
            QString::fromStdString(path),
            icontest::BuildIco({icontest::TestImage{icontest::Solid(32, colour)}}).bytes));
        return path;
    };
    const std::string blue = icoOf("blue", Qt::blue);
    const std::string red = icoOf("red", Qt::red);
    const LaunchItem local{"本地", blue, "", "", blue, 0};
    const LaunchItem redItem{"红色", red, "", "", red, 0};
    const struct {
        const char* change;
        std::function<void(ItemsTestLauncher&, QTreeWidget*)> make;
        // The item that each row shows afterwards, and whether its late icon shows there.
        std::vector<std::pair<const char*, bool>> rows;
    } cases[] = {
        {"the item's icon changed",
         [&](ItemsTestLauncher& launcher, QTreeWidget* view) {
             launcher.store().ModifyItem(1, 1, redItem);
             UpdateItemRow(view, 0, redItem);
         },
         {{"红色", false}, {"本地", false}, {"见证", true}}},
        {"the rows were swapped",
         [](ItemsTestLauncher&, QTreeWidget* view) { drag(view, 0, 1); },
         {{"本地", false}, {"远端", true}, {"见证", true}}},
        {"its slot went to another item",
         [&](ItemsTestLauncher& launcher, QTreeWidget* view) {
             view->setCurrentItem(view->topLevelItem(0));
             trigger(launcher.window->panel().itemMenu(), "&4.删除项目");
             launcher.store().AddItem(1, redItem);
             AppendItemRow(view, launcher.store(), 1, 1);
         },
         {{"本地", false}, {"见证", true}, {"红色", false}}},
    };
    int mounts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A mount of its own for each case: answers are shared for a while by path.
        const std::string server = root + "/server" + std::to_string(++mounts);
        std::optional<DeadMount> dead(std::in_place, QString::fromStdString(server));
        ASSERT_TRUE(dead->mounted()) << "the file system did not mount (its errors are above)";
        const LaunchItem late{"远端", server + "/tool.exe", "", "", server + "/tool.exe", -1};
        const LaunchItem witness{"见证", server + "/other.exe", "", "", server + "/other.exe", -1};
        ItemsTestLauncher launcher({{"远端", {late, local, witness}}});
        launcher.start();
        launcher.openCategoryGroup();
        click(launcher.window->categoryList(), rowCentre(launcher.window->categoryList(), 0));
        QTreeWidget* view = launcher.window->panel().views().Of(1);
        ASSERT_TRUE(waitFor([&] {
            return icontest::CentreColour(iconOfRow(view->topLevelItem(1))) == QColor(Qt::blue);
        }));
        c.make(launcher, view);
        // The local icons have come (they are not waited for while a look-up hangs).
        for (int row = 0; row < view->topLevelItemCount(); ++row) {
            const QString name = view->topLevelItem(row)->text(0);
            if (name != "本地" && name != "红色")
                continue;
            const QColor colour(name == "本地" ? Qt::blue : Qt::red);
            EXPECT_TRUE(waitFor([&] {
                return icontest::CentreColour(iconOfRow(view->topLevelItem(row))) == colour;
            })) << name.toStdString();
        }
        std::vector<QVariant> images;
        for (int row = 0; row < view->topLevelItemCount(); ++row)
            images.push_back(view->topLevelItem(row)->data(0, kImageRole));
        const int witnessRow = static_cast<int>(
            std::find_if(c.rows.begin(), c.rows.end(),
                         [](const auto& row) { return std::string(row.first) == "见证"; }) -
            c.rows.begin());

        dead.reset();  // the look-ups end with an error: their answers come now
        ASSERT_TRUE(waitFor([&] {
            return view->topLevelItem(witnessRow)->data(0, kImageRole) != images[witnessRow];
        }));
        waitFor([] { return false; }, 200);

        ASSERT_EQ(view->topLevelItemCount(), static_cast<int>(c.rows.size()));
        for (int row = 0; row < view->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* shown = view->topLevelItem(row);
            EXPECT_EQ(shown->text(0).toStdString(), c.rows[row].first) << "row " << row;
            EXPECT_EQ(shown->data(0, kImageRole) != images[row], c.rows[row].second)
                << "row " << row;
        }
        launcher.window->destroyWindow();
    }
}

}  // namespace

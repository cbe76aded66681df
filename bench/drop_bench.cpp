// Drops of many files as the user makes them: the real main window (Qt's offscreen
// platform), its store loaded and one category open, takes a drag of N real files through
// its drop target, which adds one item and one row with its icon per file. Beside it, each
// in a process of its own, two baselines on the same paths:
//   rows:  the store's AddItem and the view's AppendItemRow of the same items, i.e. the
//          same items and rows without the drop's own work (the drop events and their
//          addresses, the text of paths, each path's kind);
//   store: the store's AddItem of the same items alone, without a widget.
//
//   bench_drop make FOLDER FILES
//       writes FILES real files (of several kinds) and a program folder whose store holds
//       one empty category;
//   bench_drop drop|rows|store FOLDER
//       starts the launcher on it, opens the category, makes the items and prints one line
//       of JSON: the mode, the number of files and the milliseconds taken, the rows laid
//       out and painted.

#include "launcher/app/launcher_model.h"
#include "launcher/app/main_window.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/launch/item_paths.h"
#include "launcher/items/lists/item_views.h"
#include "launcher_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kCategorySlot = 1;

QString pathListFile(const QString& folder) {
    return folder + "/paths.txt";
}

int make(const QString& folder, int files) {
    QDir().mkpath(folder + "/files");
    QByteArray paths;
    for (int n = 0; n < files; ++n)
        paths += QByteArray::fromStdString(RealFileItem(folder + "/files", n).Path) + '\n';
    WriteBenchFile(pathListFile(folder), paths);
    Store store;
    store.AddCategory("拖放");
    WriteProgramFolder(folder, std::move(store));
    return 0;
}

std::vector<std::string> readPaths(const QString& folder) {
    QFile file(pathListFile(folder));
    std::vector<std::string> paths;
    if (!file.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            paths.push_back(line.toStdString());
    return paths;
}

// The drag of a file manager: it enters the window, then drops.
void dropOn(QWidget* window, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

// The items that a drop of these paths makes, made without the drop.
void addItems(Store& store, QTreeWidget* view, const std::vector<std::string>& paths,
              bool withRows) {
    for (const std::string& path : paths) {
        const LaunchItem item{DefaultItemName(path), path, "", "", path, -1};
        const std::int32_t itemSlot = store.AddItem(kCategorySlot, item);
        if (withRows)
            AppendItemRow(view, store, kCategorySlot, itemSlot);
    }
}

int run(const QString& folder, const std::string& mode) {
    LauncherModel model;
    const std::unique_ptr<MainWindow> window = ShowLoadedLauncher(model, folder);
    window->panel().openCategory().Show(0);
    QTreeWidget* view = window->panel().views().Of(kCategorySlot);
    QApplication::processEvents();
    const std::vector<std::string> paths = readPaths(folder);

    QElapsedTimer timer;
    timer.start();
    if (mode == "drop")
        dropOn(window.get(), paths);
    else
        addItems(model.store, view, paths, mode == "rows");
    QApplication::processEvents();
    const qint64 nanoseconds = timer.nsecsElapsed();

    const int rows = view->topLevelItemCount();
    const std::size_t items = model.store.ItemsOf(kCategorySlot).Rows.size();
    if (items != paths.size() || (mode != "store" && rows != static_cast<int>(paths.size()))) {
        std::fprintf(stderr, "%s made %zu items and %d rows of %zu files\n", mode.c_str(), items,
                     rows, paths.size());
        return 1;
    }
    std::printf("{\"mode\": \"%s\", \"files\": %zu, \"ms\": %.3f}\n", mode.c_str(), paths.size(),
                static_cast<double>(nanoseconds) / 1e6);
    return 0;
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s make FOLDER FILES | drop|rows|store FOLDER\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage(argv[0]);
    const std::string mode = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    PrepareLauncherProcess(folder);
    QApplication app(argc, argv);
    if (mode == "make" && argc == 4)
        return make(folder, std::atoi(argv[3]));
    if (argc == 3 && (mode == "drop" || mode == "rows" || mode == "store"))
        return run(folder, mode);
    return usage(argv[0]);
}

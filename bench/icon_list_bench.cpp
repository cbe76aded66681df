// The item editor's icon list as the user fills it: the real launcher window (Qt's
// offscreen platform) with its store loaded, the item editor open, and
// "取其他文件图标组" choosing a program file of 300 icon groups, which lists every icon with
// the progress window (FillIconList, ShowAllIcons). Each group holds the sizes a program's
// icon usually has (16 x 16 with 256 colours, 32 x 32 and 48 x 48 with alpha, 256 x 256 as
// PNG); the list shows the 32 x 32 image of each. Every fill reads a fresh copy of the file,
// so that no icon comes from a cache. In the same rounds:
//   reader:  the icon reader alone as the list uses it (platform::FileIconList over a fresh
//            copy, every icon), no widget;
//   qt:      Qt's own ICO reader (QImageReader) decoding the same 32 x 32 image of each
//            group from .ico bytes held in memory;
//   qt_list: the same rows in the same list with the same progress window and events after
//            each row, from the images that Qt's reader decodes: the floor of a list that
//            lets the windows repaint after every icon.
// The designed pause after the last icon is answered at once.
//
//   bench_icon_list FOLDER [ROUNDS]
//       works under FOLDER and prints one line of JSON: the milliseconds of each measure in
//       each round (after one round to warm up).

#include "launcher/app/launcher_model.h"
#include "launcher/app/main_window.h"
#include "launcher/core/store.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/editors/item_editor.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/ui/file_chooser.h"
#include "launcher/ui/progress_window.h"
#include "launcher_bench_support.h"
#include "platform/icon_test_files.h"
#include "platform/icons.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kGroups = 300;
// The place of the 32 x 32 image among a group's images.
constexpr int kListedImage = 1;

std::vector<icontest::TestImage> groupImages(int group) {
    const QColor top = QColor::fromHsv(group * 360 / kGroups, 200, 220);
    const QColor bottom = QColor::fromHsv((group * 7) % 360, 120, 160);
    return {{icontest::Pattern(16, 16, top, bottom), icontest::Encoding::Bitmap, 8},
            {icontest::Pattern(32, 32, top, bottom), icontest::Encoding::Bitmap, 32},
            {icontest::Pattern(48, 48, top, bottom), icontest::Encoding::Bitmap, 32},
            {icontest::Pattern(256, 256, top, bottom), icontest::Encoding::Png}};
}

QByteArray programFile() {
    std::vector<icontest::TestGroup> groups;
    for (int group = 0; group < kGroups; ++group)
        groups.push_back({{}, static_cast<std::uint16_t>(group + 1), groupImages(group)});
    return icontest::BuildPe(groups).bytes;
}

std::vector<QByteArray> icoFiles() {
    std::vector<QByteArray> files;
    for (int group = 0; group < kGroups; ++group)
        files.push_back(icontest::BuildIco(groupImages(group)).bytes);
    return files;
}

// Opens the item editor for a new item on a loaded launcher, its icon list filled once.
ItemEditorWindow* openEditor(MainWindow& window, const QString& folder) {
    const std::string text = (folder + "/notes.txt").toStdString();
    WriteBenchFile(QString::fromStdString(text), "notes\n");
    window.panel().openCategory().Show(0);
    window.panel().DropItems(text);  // one path: the editor opens for it
    ItemEditorWindow* editor = nullptr;
    while (!editor || editor->iconList()->topLevelItemCount() == 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ItemEditorWindow*>(top))
                editor = found;
    }
    return editor;
}

// Qt's ICO reader on one group's .ico bytes: its 32 x 32 image.
QImage qtDecoded(QByteArray& ico) {
    QBuffer buffer(&ico);
    QImageReader reader(&buffer, "ico");
    reader.jumpToImage(kListedImage);
    return reader.read();
}

class Rounds {
public:
    Rounds(const QString& folder, MainWindow* window, ItemEditorWindow* editor)
        : folder_(folder),
          window_(window),
          editor_(editor),
          program_(programFile()),
          icos_(icoFiles()) {}

    // One round of the four measures; false when one did not give every icon. The fill and
    // the reader each read a copy of the program file written before they start.
    bool run(bool counted) {
        const std::string forFill = freshCopy();
        const std::string forReader = freshCopy();
        return measure(counted, "fill", [&] { return fill(forFill); }) &&
               measure(counted, "reader", [&] { return read(forReader); }) &&
               measure(counted, "qt", [this] { return decode(); }) &&
               measure(counted, "qt_list", [this] { return fillWithQt(); });
    }

    void print() const {
        std::string text = "{\"icons\": " + std::to_string(kGroups);
        for (const auto& [name, values] : milliseconds_) {
            text += ", \"" + name + "_ms\": [";
            for (std::size_t i = 0; i < values.size(); ++i)
                text += (i > 0 ? ", " : "") + std::to_string(values[i]);
            text += "]";
        }
        std::printf("%s}\n", text.c_str());
    }

private:
    // Times one measure; `icons` gives the number of icons it got.
    bool measure(bool counted, const std::string& name, const std::function<int()>& icons) {
        QElapsedTimer timer;
        timer.start();
        const int got = icons();
        if (counted)
            milliseconds_[name].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        return got == kGroups;
    }

    // The editor's list, "取其他文件图标组" choosing the file.
    int fill(const std::string& file) {
        ui::SetNextChosenPaths({file});
        editor_->button("按钮_其他文件图标组")->click();
        return editor_->iconList()->topLevelItemCount();
    }

    int read(const std::string& file) {
        const platform::FileIconList icons(QString::fromStdString(file));
        int read = 0;
        for (int icon = 0; icon < kGroups; ++icon)
            read += icons.Icon(icon).has_value() ? 1 : 0;
        return read;
    }

    int decode() {
        int decoded = 0;
        for (QByteArray& ico : icos_)
            decoded += qtDecoded(ico).size() == QSize(32, 32) ? 1 : 0;
        return decoded;
    }

    // The same rows in the same list, with the same progress window and the events handled
    // after each row, from the images that Qt's reader decodes.
    int fillWithQt() {
        QTreeWidget* list = editor_->iconList();
        list->clear();
        ProgressWindow* progress = ProgressWindow::Open(window_);
        for (int group = 0; group < kGroups; ++group) {
            auto* row = new QTreeWidgetItem();
            row->setText(0, QString::number(group + 1));
            row->setIcon(0, QIcon(QPixmap::fromImage(qtDecoded(icos_[group]))));
            list->addTopLevelItem(row);
            SetProgress(progress->progressBar(), kGroups, group + 1);
            QApplication::processEvents();
        }
        delete progress;
        return list->topLevelItemCount();
    }

    std::string freshCopy() {
        const QString path = folder_ + QString("/program%1.exe").arg(++copies_);
        WriteBenchFile(path, program_);
        return path.toStdString();
    }

    QString folder_;
    MainWindow* window_;
    ItemEditorWindow* editor_;
    QByteArray program_;
    std::vector<QByteArray> icos_;
    int copies_ = 0;
    std::map<std::string, std::vector<double>> milliseconds_;
};

int run(const QString& folder, int rounds) {
    Store store;
    store.AddCategory("工具");
    WriteProgramFolder(folder, std::move(store));
    LauncherModel model;
    const std::unique_ptr<MainWindow> window = ShowLoadedLauncher(model, folder);

    Rounds measures(folder, window.get(), openEditor(*window, folder));
    for (int round = 0; round <= rounds; ++round) {
        if (!measures.run(round > 0)) {
            std::fprintf(stderr, "round %d did not give all %d icons\n", round, kGroups);
            return 1;
        }
    }
    measures.print();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    PrepareLauncherProcess(folder);
    QApplication app(argc, argv);
    return run(folder, argc == 3 ? std::atoi(argv[2]) : 7);
}

// The launcher's load as the user meets it: the real main window (Qt's offscreen
// platform) loads a store at its first activation, fills the category list and one item
// view per category with rows and icons. The designed pauses of one second are answered
// at once; everything else is the real program.
//
//   bench_launcher_load make FOLDER CATEGORIES ITEMS
//       writes a program folder with its "data" store and the real files that the items
//       point at (files of several types, folders, icon files);
//   bench_launcher_load load FOLDER
//       starts the main window on it and prints one line of JSON: the time of each phase,
//       the time that the items' icons take, and the peak memory of the process;
//   bench_launcher_load save FOLDER
//       loads it the same way, then saves as the launcher does on exit and prints the time
//       of the save and the peak memory that it adds to the loaded launcher;
//   bench_launcher_load write-floor FOLDER
//       the floor of that save: the same bytes (the store's files read first) written to
//       as many new files in a new folder, each flushed to the disk, then the folder.
// The two steps run as separate processes, so that making the store adds nothing to the
// peak memory of the load.

#include "bench/peak_memory.h"
#include "launcher/app/launcher_model.h"
#include "launcher/app/main_window.h"
#include "launcher/core/app_state.h"
#include "launcher/core/store.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/items/search/search_panel.h"
#include "launcher_bench_support.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRealFiles = 1000;  // the items point at these, in turn

int make(const QString& folder, int categories, int itemsEach) {
    QDir().mkpath(folder + "/files");
    std::vector<LaunchItem> realFiles;
    for (int n = 0; n < kRealFiles; ++n)
        realFiles.push_back(RealFileItem(folder + "/files", n));
    Store store;
    for (int c = 1; c <= categories; ++c) {
        const std::int32_t slot = store.AddCategory("分类" + std::to_string(c));
        for (int i = 0; i < itemsEach; ++i) {
            LaunchItem item = realFiles[static_cast<std::size_t>((c * itemsEach + i) % kRealFiles)];
            item.Name = "项目" + std::to_string(c) + "-" + std::to_string(i);
            store.AddItem(slot, item);
        }
    }
    WriteProgramFolder(folder, std::move(store));
    return 0;
}

// The memory the process holds now (resident set), in KiB.
long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            return value;
    }
    return 0;
}

double milliseconds(qint64 nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

// The icons of every item once more, into fresh image lists: the share of the load that
// the icons take (their caches are as warm as they are for most items of the load).
qint64 iconNanoseconds(MainWindow& window, const Store& loaded) {
    QElapsedTimer timer;
    timer.start();
    for (const std::int32_t slot : loaded.Categories.Rows) {
        QTreeWidget* view = window.panel().views().Of(slot);
        SetFreshImageList(view);
        const ItemTable& items = loaded.ItemsOf(slot);
        for (std::int32_t itemSlot = 1; itemSlot <= items.SlotCount(); ++itemSlot)
            AddItemIcon(view, items.Item(itemSlot), PictureTransparency::White);
    }
    return timer.nsecsElapsed();
}

// Typing into the search as a user does, key by key: the time from each key to the updated
// result list, against a plain substring scan of the same names for the same text; and the
// memory that the index adds, made when the window is idle after the load.
void search(MainWindow& window, const LauncherModel& model) {
    const Store& store = model.store;
    std::vector<std::string> names;
    for (const std::int32_t slot : store.Categories.Rows)
        for (const std::int32_t itemSlot : store.ItemsOf(slot).Rows)
            names.push_back(store.ItemsOf(slot).Names[static_cast<std::size_t>(itemSlot - 1)]);
    SearchPanel* panel = window.searchPanel();
    QApplication::processEvents();  // the idle time after the load, before a user types
    // A second one of the same store shows its memory and the filter's own time per key.
    const long before = residentKib();
    ItemSearchIndex second;
    second.Update(store, model.usage);
    const long indexKib = residentKib() - before;
    std::printf("{\"items\": %zu, \"keys\": [", names.size());
    const char* separator = "";
    for (const QString& typed : {QString("xm5"), QString::fromUtf8("项目42-7")}) {
        for (int length = 1; length <= typed.size(); ++length) {
            const QString text = typed.left(length);
            QElapsedTimer timer;
            timer.start();
            if (length == 1) {
                panel->Begin(text);
            } else {
                panel->box()->setText(text);
                emit panel->box()->textEdited(text);
            }
            const qint64 keyNs = timer.nsecsElapsed();
            const std::string query = text.toStdString();
            timer.restart();
            std::size_t found = 0;
            for (const std::string& name : names)
                found += name.find(query) != std::string::npos;
            const qint64 scanNs = timer.nsecsElapsed();
            timer.restart();
            second.Find(query, SearchPanel::kShownHits);
            const qint64 filterNs = timer.nsecsElapsed();
            std::printf(
                "%s{\"text\": \"%s\", \"first\": %s, \"key_ms\": %.3f, "
                "\"filter_ms\": %.3f, \"scan_ms\": %.3f, \"scan_found\": %zu}",
                separator, query.c_str(), length == 1 ? "true" : "false", milliseconds(keyNs),
                milliseconds(filterNs), milliseconds(scanNs), found);
            separator = ", ";
        }
        panel->End();
    }
    std::printf("], \"index_kib\": %ld, \"rss_kib\": %ld}\n", indexKib, residentKib() - indexKib);
}

// Forgets the process's peak resident memory so far: the next peak is that of what follows.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The save on exit of the loaded window: its time and the peak that it adds.
void save(MainWindow& window) {
    resetPeakMemory();
    const long before = residentKib();
    QElapsedTimer timer;
    timer.start();
    window.saveAll();
    const qint64 ns = timer.nsecsElapsed();
    std::printf("{\"save_ms\": %.3f, \"added_kib\": %ld}\n", milliseconds(ns),
                bench::PeakResidentKib() - before);
}

// Writes bytes as a new file at path and flushes it to the disk; false when that fails.
bool writeFlushed(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

int writeFloor(const QString& folder) {
    namespace fs = std::filesystem;
    const fs::path data = (folder + "/program/data").toStdString();
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename(), std::string(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>()));
    }
    const fs::path target = (folder + "/floor").toStdString();
    fs::remove_all(target);
    fs::create_directory(target);
    QElapsedTimer timer;
    timer.start();
    for (const auto& [name, bytes] : files)
        if (!writeFlushed(target / name, bytes))
            return 1;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        return 1;
    ::close(fd);
    std::printf("{\"floor_ms\": %.3f, \"files\": %zu}\n", milliseconds(timer.nsecsElapsed()),
                files.size());
    fs::remove_all(target);
    return 0;
}

enum class After { kMeasure, kSearch, kSave };

int load(const QString& folder, After after) {
    SetProgramFolderForTesting((folder + "/program/").toStdString());
    QElapsedTimer clock;
    clock.start();
    qint64 loadStart = -1;
    std::vector<qint64> phaseEnds;
    long residentAfterPhase1 = 0;
    platform::SetClockForTesting({[&] {
                                      if (loadStart < 0)
                                          loadStart = clock.nsecsElapsed();
                                      return static_cast<std::uint32_t>(clock.elapsed());
                                  },
                                  [&](int) {
                                      phaseEnds.push_back(clock.nsecsElapsed());
                                      if (phaseEnds.size() == 1)
                                          residentAfterPhase1 = residentKib();
                                  }});
    LauncherModel model;
    MainWindow window(model);
    window.show();
    while (!(window.storeLoaded() && window.isEnabled()))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (after == After::kSearch) {
        search(window, model);
        return 0;
    }
    if (after == After::kSave) {
        save(window);
        return 0;
    }
    const long resident = residentKib();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const qint64 end = clock.nsecsElapsed();
    const qint64 phase1 = phaseEnds.empty() ? end - loadStart : phaseEnds[0] - loadStart;
    const qint64 phase2 = phaseEnds.size() < 2 ? 0 : phaseEnds[1] - phaseEnds[0];
    std::printf(
        "{\"categories\": %d, \"items\": %d, \"phase1_ms\": %.3f, \"phase2_ms\": %.3f, "
        "\"icons_ms\": %.3f, \"phase1_rss_kib\": %ld, \"rss_kib\": %ld, \"peak_kib\": %ld}\n",
        model.store.Categories.Count(),
        [&model] {
            int items = 0;
            for (const std::int32_t count : model.store.Categories.ItemCounts)
                items += count;
            return items;
        }(),
        milliseconds(phase1), milliseconds(phase2),
        milliseconds(iconNanoseconds(window, model.store)), residentAfterPhase1, resident,
        usage.ru_maxrss);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s make FOLDER CATEGORIES ITEMS | load|search|save FOLDER\n",
                     argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    PrepareLauncherProcess(folder);
    QApplication app(argc, argv);
    if (mode == "make" && argc == 5)
        return make(folder, std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "search")
        return load(folder, After::kSearch);
    if (mode == "load")
        return load(folder, After::kMeasure);
    if (mode == "save")
        return load(folder, After::kSave);
    if (mode == "write-floor")
        return writeFloor(folder);
    std::fprintf(stderr, "usage: %s make FOLDER CATEGORIES ITEMS | load|search|save FOLDER\n",
                 argv[0]);
    return 2;
}

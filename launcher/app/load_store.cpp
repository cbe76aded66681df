#include "launcher/app/load_store.h"

#include "base/numbers.h"
#include "launcher/app/launcher_model.h"
#include "launcher/app/store_session.h"
#include "launcher/core/store_files.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/category_list.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/ui/progress_window.h"
#include "launcher/ui/services.h"
#include "platform/clock.h"
#include "platform/message_box.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The pause after each phase, so that its last text can be read.
constexpr int kPhasePauseMs = 1000;

// Handles the window's events between the items of a load, as often as a user notices and no
// more: a look for events costs as much as reading several items, and there seldom are any.
class EventPump {
public:
    // Whether the next call handles events.
    bool Due() const { return !since_.isValid() || since_.elapsed() >= kPeriodMs; }
    void operator()() {
        if (!Due())
            return;
        platform::ProcessPendingEvents();
        since_.start();
    }

private:
    static constexpr qint64 kPeriodMs = 10;
    QElapsedTimer since_;  // since the last look; invalid before the first
};

std::int64_t millisecondsSince(std::uint32_t start) {
    return static_cast<std::uint32_t>(platform::TickCount() - start);
}

std::int64_t totalItems(const Store& store) {
    std::int64_t total = 0;
    for (const std::int32_t slot : store.Categories.Rows)
        total += store.Categories.ItemCounts[static_cast<std::size_t>(slot - 1)];
    return total;
}

ProgressWindow* openProgress(QWidget& window, const char* text) {
    ProgressWindow* progress = ProgressWindow::Open(&window);
    progress->label()->setText(QString::fromUtf8(text));
    platform::ProcessPendingEvents();
    return progress;
}

// The lists show what could be read; what could not stays on the disk as it is, since no
// save of this run writes a store file.
void reportUnreadableFiles(StoreSession& session, const StoreLoad& load) {
    if (!load.UnreadableFiles().empty()) {
        session.keepFiles();
        ui::MessageBox(UnreadableFilesText(load.UnreadableFiles()), platform::kMbIconError,
                       "错误：");
    }
    if (!load.DamagedFiles().empty()) {
        session.keepFiles();
        ui::MessageBox(DamagedFilesText(load.DamagedFiles()), platform::kMbIconError, "错误：");
    }
}

}  // namespace

void LoadStore(QWidget& window, CategoryPanel& panel, StoreSession& session, LauncherModel& model) {
    const std::uint32_t start = platform::TickCount();
    AppState& state = model.state;
    Store& store = model.store;
    state.OpenCategoryRow = -1;
    state.EditedItemRow = -1;
    panel.BindCategoryListSwapper();
    if (const platform::OsResult read = model.usage.Load(state.DataFolder + kUsageFileName); !read)
        ui::MessageBox(UsageUnreadableText(read), platform::kMbIconError, "错误：");
    StoreLoad load(store, state.DataFolder);
    const std::int32_t count = load.Count();
    panel.views().Reset(count);
    ProgressWindow* progress = nullptr;
    if (count > 0) {
        window.setEnabled(false);
        progress = openProgress(window, "正在读取分类....");
    }
    EventPump handleEvents;
    for (std::int32_t n = 1; n <= count; ++n) {
        load.ReadCategory(n, std::ref(handleEvents));
        const std::int32_t slot = store.Categories.SlotAt(n - 1);
        AppendCategoryRow(panel.categoryList(),
                          store.Categories.Names[static_cast<std::size_t>(slot - 1)]);
        panel.views().Create(slot);
        SetProgress(progress->progressBar(), count, n);
    }
    session.markLoaded();
    if (count > 0) {
        platform::WaitProcessingEvents(kPhasePauseMs);
        delete progress;
        const std::int64_t extra =
            std::max<std::int64_t>(0, millisecondsSince(start) - kPhasePauseMs);
        FillItemViews(window, store, panel.views(), kPhasePauseMs, extra);
        window.setEnabled(true);
        // Without a window manager nothing hands the activation back from the closed
        // progress window; the keyboard must reach the lists.
        if (window.isVisible())
            window.activateWindow();
    }
    reportUnreadableFiles(session, load);
}

void FillItemViews(QWidget& window, const Store& store, const ItemViews& views, int delayMs,
                   std::int64_t extraMs) {
    const std::uint32_t start = platform::TickCount();
    const std::int64_t total = totalItems(store);
    if (total <= 0)
        return;
    ProgressWindow* progress = openProgress(window, "正在读取项目...");
    std::int64_t done = 0;
    EventPump handleEvents;
    for (const std::int32_t slot : store.Categories.Rows) {
        QTreeWidget* view = views.Of(slot);
        SetFreshImageList(view);
        const std::int32_t count = store.Categories.ItemCounts[static_cast<std::size_t>(slot - 1)];
        // The rows go into the view together, which costs the view one insertion rather than
        // one per row; the late icons that events bring find theirs already in the view.
        QList<QTreeWidgetItem*> rows;
        rows.reserve(count);
        for (std::int32_t itemSlot = 1; itemSlot <= count; ++itemSlot) {
            rows.append(MakeItemRow(view, store, slot, itemSlot));
            SetProgress(progress->progressBar(), total, ++done);
            if (handleEvents.Due()) {
                view->addTopLevelItems(std::exchange(rows, {}));
                handleEvents();
            }
        }
        view->addTopLevelItems(rows);
    }
    const double seconds = static_cast<double>(millisecondsSince(start) + extraMs) / 1000.0;
    progress->label()->setText(
        QString::fromStdString("读取完成耗时：" + base::FormatNumber(seconds) + "秒。"));
    platform::WaitProcessingEvents(delayMs);
    delete progress;
}

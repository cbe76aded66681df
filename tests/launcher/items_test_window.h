#pragma once
// A launcher main window on its own folders for the tests of the category list, the item
// views and the load: a store written as files, the designed waits replaced by a fake
// clock that records them, and mouse helpers that send events to a list's viewport.

#include "launcher/app/main_window.h"
#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/core/store_files.h"
#include "launcher/items/category_panel.h"
#include "launcher/items/lists/cell_colour_painting.h"
#include "launcher/ui/progress_window.h"
#include "launcher/ui/roller_menu.h"
#include "launcher_test_support.h"
#include "platform/clock.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The designed waits, answered at once: each is recorded with the progress window's text
// at that moment and whether that window could take input. Each read of the tick count advances the
// clock by tickStep.
struct FakeClock {
    std::uint32_t now = 100000;
    std::uint32_t tickStep = 0;
    std::vector<int> waits;
    QStringList textsAtWaits;
    std::vector<bool> progressEnabledAtWaits;

    FakeClock() {
        platform::SetClockForTesting({[this] { return (now += tickStep) - tickStep; },
                                      [this](int milliseconds) { onWait(milliseconds); }});
    }
    ~FakeClock() { platform::SetClockForTesting({}); }

    void onWait(int milliseconds) {
        waits.push_back(milliseconds);
        now += static_cast<std::uint32_t>(milliseconds);
        QString text = "(no progress window)";
        bool enabled = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<ProgressWindow*>(window);
                progress && progress->isVisible()) {
                text = progress->label()->text();
                enabled = progress->isEnabled();
            }
        textsAtWaits.push_back(text);
        progressEnabledAtWaits.push_back(enabled);
    }
};

inline void PrintTo(const LaunchItem& item, std::ostream* out) {
    *out << "{" << item.Name << " | " << item.Path << " | " << item.Cmd << " | " << item.Script
         << " | " << item.Ico << " | " << item.Index << "}";
}

// A store to write as the launcher's files: categories with their items.
struct TestCategory {
    std::string name;
    std::vector<LaunchItem> items;
};

// The files that a save writes for these categories (in this order) and this settings file.
inline std::map<std::string, std::string> storeFileBytes(
    const std::vector<TestCategory>& categories, const std::string& settingsBytes) {
    Store written;
    for (const TestCategory& category : categories) {
        const std::int32_t slot = written.AddCategory(category.name);
        for (const LaunchItem& item : category.items)
            written.AddItem(slot, item);
    }
    std::map<std::string, std::string> files;
    for (DataFile& file : StoreFiles(written, settingsBytes))
        files[file.Name] = std::move(file.Bytes);
    return files;
}

struct ItemsTestLauncher {
    LauncherTestFolders folders;
    FakeClock clock;
    LauncherModel model;
    std::unique_ptr<MainWindow> window;

    AppState& state() { return model.state; }
    Settings& settings() { return model.settings; }
    Store& store() { return model.store; }
    const Store& store() const { return model.store; }
    UsageCounts& usage() { return model.usage; }

    explicit ItemsTestLauncher(const std::vector<TestCategory>& categories = {}) {
        SetProgramFolderForTesting(folders.programPath().toStdString());
        writeStore(categories);
    }

    std::string dataFolder() const { return folders.dataPath().toStdString(); }

    // Writes the settings file (600 x 340) and, when there are categories, the store files
    // as a save writes them.
    void writeStore(const std::vector<TestCategory>& categories) {
        const QByteArray settingsBytes = settingsWithSize(600, 340);
        if (categories.empty()) {
            LauncherTestFolders::writeFile(folders.settingsPath(), settingsBytes);
            return;
        }
        for (const auto& [name, bytes] : storeFileBytes(categories, settingsBytes.toStdString()))
            LauncherTestFolders::writeFile(folders.dataPath() + QString::fromStdString(name),
                                           QByteArray::fromStdString(bytes));
    }

    // The files under "data" now: name and content.
    std::map<std::string, std::string> dataFiles() const {
        std::map<std::string, std::string> files;
        for (const QString& name : QDir(folders.dataPath()).entryList(QDir::Files))
            files[name.toStdString()] =
                LauncherTestFolders::readFile(folders.dataPath() + name).toStdString();
        return files;
    }

    // Makes the main window without showing it: the store is not loaded yet.
    MainWindow& make() {
        window = std::make_unique<MainWindow>(model);
        return *window;
    }

    // Makes and shows the main window and waits until its first activation has loaded the
    // store.
    MainWindow& start() {
        make().show();
        waitFor([this] { return window->storeLoaded() && window->isEnabled(); });
        return *window;
    }

    // Opens the roller menu's category group, so that the category list is shown.
    void openCategoryGroup() {
        window->rollerMenu()->openGroup(0);
        waitFor([this] { return window->categoryList()->isVisible(); });
        QApplication::processEvents();
    }
};

// The texts of a list's rows beside the slots that the store's rows of that list hold:
// "name:slot" each, "name:?" for a row the store lacks and "?:slot" for a missing row.
inline QStringList rowsOf(const QTreeWidget* list, const std::vector<std::int32_t>& storeRows) {
    QStringList rows;
    const int count = std::max(list->topLevelItemCount(), static_cast<int>(storeRows.size()));
    for (int row = 0; row < count; ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const bool stored = row < static_cast<int>(storeRows.size());
        rows << (item ? item->text(0) : QString("?")) + ":" +
                    (stored ? QString::number(storeRows[static_cast<std::size_t>(row)]) : "?");
    }
    return rows;
}

inline void sendMouse(QTreeWidget* list, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QWidget* viewport = list->viewport();
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

inline QPoint rowCentre(const QTreeWidget* list, int row) {
    return list->visualItemRect(list->topLevelItem(row)).center();
}

inline void click(QTreeWidget* list, QPoint at) {
    sendMouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(list, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Presses the left button on one row, moves to another with the button down and releases
// it there. cursorWhileHeld, when given, receives the pointer shape during the move.
inline void drag(QTreeWidget* list, int fromRow, int toRow,
                 Qt::CursorShape* cursorWhileHeld = nullptr) {
    const QPoint from = rowCentre(list, fromRow);
    const QPoint to = rowCentre(list, toRow);
    sendMouse(list, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, from + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    sendMouse(list, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    if (cursorWhileHeld)
        *cursorWhileHeld = list->viewport()->cursor().shape();
    sendMouse(list, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The open top-level window of this kind, or null.
template <typename Window>
Window* openWindowOf() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Window*>(window))
            return found;
    return nullptr;
}

// Waits until no window of this kind is open. Editors delete themselves later; without a
// running event loop the deletion waits for the posted deletions to be sent.
template <typename Window>
bool windowGone() {
    return waitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return openWindowOf<Window>() == nullptr;
    });
}

// Chooses the entry of a popup menu with this text.
inline void trigger(QMenu* menu, const QString& entry) {
    for (QAction* action : menu->actions())
        if (action->text() == entry)
            return action->trigger();
    FAIL() << "no entry " << entry.toStdString();
}

inline void keyClick(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A started launcher with the category group open.
struct LoadedLauncher : ItemsTestLauncher {
    MainWindow* window = nullptr;
    QTreeWidget* list = nullptr;

    explicit LoadedLauncher(const std::vector<TestCategory>& categories)
        : ItemsTestLauncher(categories) {
        window = &start();
        list = window->categoryList();
        openCategoryGroup();
    }
    void clickRow(int row) { click(list, rowCentre(list, row)); }
    QTreeWidget* view(int slot) const { return window->panel().views().Of(slot); }

    // Saves as an exit does, then starts anew on the same program folder as the next run
    // would: a fresh model, an empty store until the load, and a runtime folder of its own
    // (this process keeps the first window's single-instance lock).
    void restart() {
        window->saveAll();
        ItemsTestLauncher::window.reset();
        model = LauncherModel{};
        QDir(folders.runtimePath()).mkpath("next");
        QFile::setPermissions(folders.runtimePath() + "/next", QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", (folders.runtimePath() + "/next").toLocal8Bit().constData(), 1);
        window = &start();
        list = window->categoryList();
        openCategoryGroup();
    }
};

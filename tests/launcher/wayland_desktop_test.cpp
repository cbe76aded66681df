// The launcher as a native Wayland client of a real desktop (KDE's KWin, headless, with
// the desktop portal and its KDE backend on a bus of the test's own): the global hotkey
// bound through the portal and pressed through the compositor's input, a new key from the
// settings window, the tray as a StatusNotifierItem that a tray host reads and clicks, and
// a desktop without any tray host.

#include "launcher/app/main_window.h"
#include "launcher/shell/settings_window.h"
#include "launcher/shell/tray_icon.h"
#include "launcher/ui/roller_menu.h"
#include "launcher_test_support.h"
#include "platform/hotkey.h"
#include "support/kwin_desktop.h"

#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kKeyJ = 74;
constexpr int kKeyK = 75;

// Whether the desktop's global-shortcut daemon holds keys for our portal shortcut.
bool shortcutBound(const QKeySequence& keys) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.kde.kglobalaccel", "/kglobalaccel",
                                                       "org.kde.KGlobalAccel", "action");
    call << keys[0].toCombined();
    const QStringList action =
        QDBusConnection::sessionBus().call(call).arguments().value(0).toStringList();
    return action.value(1) == "hotkey";
}

// Times from the portal's activation signal, as this process receives it, to the main
// window's next paint. Made before the main window, so its slot runs before the hotkey's.
class ActivationTimer : public QObject {
    Q_OBJECT
public:
    ActivationTimer() {
        QDBusConnection::sessionBus().connect(
            "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
            "org.freedesktop.portal.GlobalShortcuts", "Activated", this, SLOT(onActivated()));
    }
    void watch(QWidget* window) { window->installEventFilter(this); }
    qint64 lastMs() const { return lastMs_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && timer_.isValid()) {
            lastMs_ = timer_.elapsed();
            timer_.invalidate();
        }
        return false;
    }

private slots:
    void onActivated() {
        lastMs_ = -1;
        timer_.start();
    }

private:
    QElapsedTimer timer_;
    qint64 lastMs_ = -1;
};

// Runs "launcher --toggle", as a key bound in the desktop's own settings does.
void runToggleCommand(const LauncherUnderTest& launcher) {
    QProcess run;
    run.start(launcher.folders.programPath() + "launcher", {"--toggle"});
    // The launcher answers the request on this thread: keep handling events meanwhile.
    ASSERT_TRUE(waitFor([&run] { return run.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

// Runs the launcher program with the hotkey Ctrl+Alt with the key until the desktop has
// bound it, then ends it.
void runWithHotkey(const LauncherUnderTest& launcher, int key, const QKeySequence& keys) {
    LauncherTestFolders::writeFile(launcher.folders.settingsPath(), settingsWithCtrlAltHotkey(key));
    QProcess run;
    run.start(launcher.folders.programPath() + "launcher");
    EXPECT_TRUE(waitFor([&] { return shortcutBound(keys); }, 10000))
        << "the launcher's run with " << keys.toString().toStdString() << " bound nothing";
    run.terminate();
    run.waitForFinished(5000);
}

// The launcher's window, shown on the desktop and loaded.
bool shownAndLoaded(MainWindow& window) {
    window.show();
    return waitFor(
        [&] {
            return window.windowHandle() && window.windowHandle()->isExposed() &&
                   window.storeLoaded() && window.isEnabled();
        },
        15000);
}

// The hotkey of the settings is bound through the portal and toggles the window; a key
// saved in the settings window replaces it, and the old key does nothing any more. The
// desktop keeps what was bound in earlier runs: a key chosen in one run is the key of the
// next, and a key used before binds again. This desktop has no tray host, so the launcher
// shows no tray icon; a window hidden by the hotkey comes back with "launcher --toggle"
// and the other way round.
TEST(WaylandDesktop, TheRealPortalsHotkeyTogglesAndASavedKeyReplacesIt) {
    if (!OnKWinDesktop()) {
        ExpectPassesOnKWinDesktop(KWinDesktop::Tray::None);
        return;
    }
    LauncherUnderTest launcher;
    ASSERT_TRUE(
        QFile::copy(LAUNCHER_APP_DIR "/launcher", launcher.folders.programPath() + "launcher"));
    runWithHotkey(launcher, kKeyK, QKeySequence("Ctrl+Alt+K"));
    runWithHotkey(launcher, kKeyJ, QKeySequence("Ctrl+Alt+J"));

    ActivationTimer timing;
    LauncherTestFolders::writeFile(launcher.folders.settingsPath(),
                                   settingsWithCtrlAltHotkey(kKeyK));
    MainWindow window(launcher.model);
    ASSERT_TRUE(shownAndLoaded(window));
    timing.watch(&window);
    EXPECT_TRUE(waitFor([&] { return shortcutBound(QKeySequence("Ctrl+Alt+K")); }, 10000))
        << "the portal bound no shortcut for Ctrl+Alt+K";
    EXPECT_EQ(platform::GlobalHotkeys::instance().support(), platform::HotkeySupport::Available);

    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());

    PressKWinKeys("ctrl+alt+k");
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    runToggleCommand(launcher);
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }));
    runToggleCommand(launcher);
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    PressKWinKeys("ctrl+alt+k");
    EXPECT_TRUE(waitFor([&] { return window.isVisible() && timing.lastMs() >= 0; }));
    std::printf("figure: portal activation to window shown: %lld ms\n",
                static_cast<long long>(timing.lastMs()));

    window.rollerMenu()->openGroup(1);
    emit window.rollerMenu()->entryClicked(1, 0);
    SettingsWindow* settingsWindow = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (settingsWindow = window.findChild<SettingsWindow*>()) ||
               (settingsWindow = qobject_cast<SettingsWindow*>(QApplication::activeWindow()));
    }));
    EXPECT_EQ(settingsWindow->findChild<QLabel*>("标签_热键提示"), nullptr)
        << "a desktop that gives hotkeys needs no note";
    auto* keys = settingsWindow->findChild<QComboBox*>("组合框_热键单选");
    keys->setCurrentIndex(keys->findText("J"));
    settingsWindow->findChild<QPushButton*>("按钮_保存设置")->click();
    EXPECT_TRUE(waitFor([&] { return shortcutBound(QKeySequence("Ctrl+Alt+J")); }, 10000))
        << "the portal bound no shortcut for Ctrl+Alt+J";
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isEnabled();
    }));

    PressKWinKeys("ctrl+alt+k");
    EXPECT_FALSE(waitFor([&] { return !window.isVisible(); }, 1000)) << "the old key toggled";
    PressKWinKeys("ctrl+alt+j");
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
}

// A tray host on the desktop's bus, as a panel is: it registers with the tray watcher, then
// reads the items that the watcher lists and clicks them. The items live in this process,
// so every call is waited for with the events handled.
class TrayHost {
public:
    TrayHost() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tray host")) {
        const QString name = QString("org.kde.StatusNotifierHost-%1").arg(getpid());
        registered_ = bus_.registerService(name) &&
                      call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                           "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierHost", {name})
                              .type() == QDBusMessage::ReplyMessage;
    }
    ~TrayHost() { QDBusConnection::disconnectFromBus("tray host"); }
    bool registered() const { return registered_; }

    // The first item the watcher lists, as its service and object path.
    std::pair<QString, QString> firstItem() {
        const QString item =
            property("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                     "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
                .toStringList()
                .value(0);
        const qsizetype slash = item.indexOf('/');
        return slash < 0 ? std::pair(item, QString("/StatusNotifierItem"))
                         : std::pair(item.left(slash), item.mid(slash));
    }

    // The item's menu, as the host would draw it: each entry's id, label and whether it
    // is enabled.
    struct Entry {
        int id;
        QString label;
        bool enabled;
    };
    QList<Entry> menu(const std::pair<QString, QString>& item) {
        const QString path = property(item.first, item.second, kItemInterface, "Menu")
                                 .value<QDBusObjectPath>()
                                 .path();
        const QDBusMessage layout =
            call(item.first, path, kMenuInterface, "GetLayout", {0, -1, QStringList()});
        QList<Entry> entries;
        const QDBusArgument root = layout.arguments().value(1).value<QDBusArgument>();
        int id = 0;
        QVariantMap properties;
        root.beginStructure();
        root >> id >> properties;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            const QDBusArgument entry = child.variant().value<QDBusArgument>();
            entry.beginStructure();
            entry >> id >> properties;
            entry.endStructure();
            entries.append({id, properties.value("label").toString(),
                            properties.value("enabled", true).toBool()});
        }
        root.endArray();
        root.endStructure();
        return entries;
    }

    // A left click on the icon.
    void activate(const std::pair<QString, QString>& item) {
        call(item.first, item.second, kItemInterface, "Activate", {0, 0});
    }
    // A click on an entry of the item's menu.
    void click(const std::pair<QString, QString>& item, int entry) {
        const QString path = property(item.first, item.second, kItemInterface, "Menu")
                                 .value<QDBusObjectPath>()
                                 .path();
        call(item.first, path, kMenuInterface, "Event",
             {entry, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }

private:
    static constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
    static constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QList<QVariant>& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = bus_.asyncCall(message);
        waitFor([&] { return pending.isFinished(); });
        return pending.reply();
    }
    QVariant property(const QString& service, const QString& path, const QString& interface,
                      const QString& name) {
        return call(service, path, "org.freedesktop.DBus.Properties", "Get", {interface, name})
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant();
    }

    QDBusConnection bus_;
    bool registered_ = false;
};

QStringList labelsOf(const QList<TrayHost::Entry>& entries) {
    QStringList labels;
    for (const TrayHost::Entry& entry : entries)
        labels << entry.label + (entry.enabled ? "" : " (disabled)");
    return labels;
}

// With a tray host the icon is a StatusNotifierItem on the bus. A click toggles the window;
// the menu that the host draws has the two entries, its first named after what it would do;
// while another launcher window is open the entries are disabled and the icon does nothing.
TEST(WaylandDesktop, TheTrayIsAStatusNotifierItemWithTheMenuForTheHost) {
    if (!OnKWinDesktop()) {
        ExpectPassesOnKWinDesktop(KWinDesktop::Tray::Watcher);
        return;
    }
    TrayHost host;  // before any tray icon: Qt asks once whether a tray host exists
    ASSERT_TRUE(host.registered());
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    ASSERT_TRUE(shownAndLoaded(window));
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    std::pair<QString, QString> item;
    ASSERT_TRUE(waitFor([&] { return !(item = host.firstItem()).first.isEmpty(); }));
    QList<TrayHost::Entry> entries = host.menu(item);
    ASSERT_EQ(labelsOf(entries), (QStringList{"_1.隐藏", "_2.退出"}));

    host.activate(item);
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return labelsOf(host.menu(item)).value(0) == "_1.显示"; }));
    host.click(item, entries[0].id);
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }));

    window.setEnabled(false);
    EXPECT_EQ(labelsOf(host.menu(item)), (QStringList{"_1.隐藏 (disabled)", "_2.退出 (disabled)"}));
    host.activate(item);
    host.click(item, entries[0].id);
    EXPECT_FALSE(waitFor([&] { return !window.isVisible(); }, 500));
    window.setEnabled(true);

    QSignalSpy exits(window.trayIcon(), &TrayIcon::exitRequested);
    host.click(item, entries[1].id);
    EXPECT_TRUE(waitFor([&] { return exits.size() == 1; }));
}

}  // namespace

#include "wayland_desktop_test.moc"

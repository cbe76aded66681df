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
    ASSERT_TRUE(run.waitForFinished(10000));
    ASSERT_EQ(run.exitCode(), 0);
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
    MainWindow window;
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

}  // namespace

#include "wayland_desktop_test.moc"

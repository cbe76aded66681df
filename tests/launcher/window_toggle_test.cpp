// Showing and hiding the main window: the tray icon's events and menu, the global hotkey
// (pressed for real on an X server with xdotool) and the toggle request of
// "launcher --toggle".

#include "launcher/app/main_window.h"
#include "launcher/shell/hotkey.h"
#include "launcher/shell/tray_icon.h"
#include "launcher_test_support.h"
#include "support/x_key_grab.h"
#include "support/x_server.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStyleHints>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::int32_t kKeyJ = 74;
constexpr std::int32_t kKeyK = 75;
constexpr std::int32_t kKeyF1 = 112;

QString toggleCaption(const TrayIcon& tray) {
    return tray.menu()->actions().value(0)->text();
}

// Every event that may toggle the window, each with the window enabled and disabled (as
// while another launcher window is open): only an enabled window toggles, and the tray
// menu's first entry always names what it would do next.
TEST(WindowToggle, TrayCodesHotkeyIdsAndRequestsToggleOnlyAnEnabledWindow) {
    AppState state;
    state.HotkeyId = 33002;
    QWidget window;
    window.show();
    TrayIcon tray(&window, "tip", state);
    struct Case {
        const char* event;
        std::function<void()> send;
        bool toggles;
    } cases[] = {
        {"left button released", [&] { tray.OnTrayEvent(1); }, true},
        {"left double click", [&] { tray.OnTrayEvent(2); }, false},
        {"code 0", [&] { tray.OnTrayEvent(0); }, false},
        {"code 4", [&] { tray.OnTrayEvent(4); }, false},
        {"hotkey HotkeyId", [&] { tray.OnHotkeyEvent(33002); }, true},
        {"hotkey of an older id", [&] { tray.OnHotkeyEvent(33001); }, false},
        {"hotkey id 0", [&] { tray.OnHotkeyEvent(0); }, false},
        {"toggle request", [&] { tray.OnToggleRequest(); }, true},
    };
    for (const Case& c : cases) {
        for (const bool enabled : {true, false}) {
            window.setEnabled(enabled);
            const bool visibleBefore = window.isVisible();
            c.send();
            EXPECT_EQ(window.isVisible(), visibleBefore != (c.toggles && enabled))
                << c.event << (enabled ? ", enabled" : ", disabled");
            EXPECT_EQ(toggleCaption(tray), window.isVisible() ? "&1.隐藏" : "&1.显示") << c.event;
        }
    }
    // The double click comes after two releases of the left button: the window flashes and
    // ends as it was.
    window.setEnabled(true);
    const bool visibleBefore = window.isVisible();
    for (const int code : {1, 1, 2})
        tray.OnTrayEvent(code);
    EXPECT_EQ(window.isVisible(), visibleBefore);
}

// The right button opens the tray menu only on an enabled window; its entries toggle and
// exit, the exit also from a hidden window.
TEST(WindowToggle, TheTrayMenuTogglesAndExits) {
    QWidget window;
    window.show();
    const AppState state;
    TrayIcon tray(&window, "tip", state);
    QMenu* menu = tray.menu();
    EXPECT_EQ(menu->objectName(), "托盘菜单");
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), "&2.退出");

    window.setEnabled(false);
    tray.OnTrayEvent(3);
    EXPECT_FALSE(menu->isVisible());
    window.setEnabled(true);
    tray.OnTrayEvent(3);
    EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }));
    menu->hide();

    menu->actions()[0]->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(toggleCaption(tray), "&1.显示");
    QSignalSpy exits(&tray, &TrayIcon::exitRequested);
    menu->actions()[1]->trigger();
    EXPECT_EQ(exits.size(), 1);
}

// The hotkey toggles the window while another window has the focus, with CapsLock or
// NumLock on too. After a new registration the old keys do nothing and the old id is
// ignored; the new keys toggle.
TEST(WindowToggleOnX11, TheHotkeyTogglesAndANewRegistrationReplacesIt) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    LauncherUnderTest launcher(settingsWithCtrlAltHotkey(kKeyK));
    MainWindow window(launcher.model);
    window.show();
    const std::int32_t first = launcher.state().HotkeyId;
    ASSERT_EQ(first, 33001);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));

    for (const QString& lock : {QString(), QString("Caps_Lock"), QString("Num_Lock")}) {
        if (!lock.isEmpty())
            PressKeys(lock);
        PressKeys("ctrl+alt+k");
        EXPECT_TRUE(waitFor([&] { return !window.isVisible(); })) << lock.toStdString();
        PressKeys("ctrl+alt+k");
        EXPECT_TRUE(waitFor([&] { return window.isVisible(); })) << lock.toStdString();
        if (!lock.isEmpty())
            PressKeys(lock);
    }

    UnregisterLauncherHotkey(launcher.state());
    RegisterLauncherHotkey(launcher.state(), HotkeyModifiers(true, true, false), kKeyF1);
    EXPECT_EQ(launcher.state().HotkeyId, 33002);
    PressKeys("ctrl+alt+k");
    window.trayIcon()->OnHotkeyEvent(first);
    EXPECT_FALSE(waitFor([&] { return !window.isVisible(); }, 500));
    PressKeys("ctrl+shift+F1");
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));

    window.setEnabled(false);
    PressKeys("ctrl+shift+F1");
    EXPECT_FALSE(waitFor([&] { return window.isVisible(); }, 500));
}

// Counts the times a window is shown and hidden.
struct VisibilityChanges : QObject {
    int shown = 0;
    int hidden = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        shown += event->type() == QEvent::Show;
        hidden += event->type() == QEvent::Hide;
        return false;
    }
};

// Clicks on the icon in a real tray of the X11 kind (XEmbed) on a real X server. Qt reports
// the first click of a double click as a click and the second as the double click: each
// toggles, so the window flashes and ends as it was. One click toggles once.
TEST(WindowToggleOnX11, ADoubleClickOnTheTrayIconTogglesTwice) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    // The tray of the X server, not one on a session bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    QProcess tray;
    tray.start(XEMBED_TRAY);
    ASSERT_TRUE(tray.waitForReadyRead(10000)) << tray.readAllStandardError().toStdString();
    QWidget window;
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    window.setWindowIcon(QIcon(picture));
    window.setGeometry(200, 200, 300, 200);  // clear of the tray
    window.show();
    const AppState state;
    TrayIcon trayIcon(&window, "tip", state);
    const auto docked = [] {
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "QSystemTrayIconSys" && widget->windowHandle())
                return widget->windowHandle()->isExposed();
        return false;
    };
    ASSERT_TRUE(waitFor(docked));
    VisibilityChanges changes;
    window.installEventFilter(&changes);
    const int settle = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 300;
    const QPoint icon(11, 11);  // where the tray docks its icon

    ClickAt(icon, 2);
    waitFor([] { return false; }, settle);
    EXPECT_EQ(changes.hidden, 1);
    EXPECT_EQ(changes.shown, 1);
    EXPECT_TRUE(window.isVisible());
    ClickAt(icon);
    waitFor([] { return false; }, settle);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(toggleCaption(trayIcon).toStdString(), "&1.显示");
    tray.kill();
    tray.waitForFinished();
}

// A key that another program holds, or one that no keyboard has, gives the id 0 and no
// message; once the other program lets go, the next registration gets the next id.
TEST(WindowToggleOnX11, AKeyThatCannotBeHadGivesIdZero) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    const std::int32_t ctrlAlt = HotkeyModifiers(true, false, true);
    {
        OtherClientGrab other('j');
        ASSERT_TRUE(other.held());
        for (const std::int32_t key : {kKeyJ, 200, 0x7fffffff}) {
            launcher.state().HotkeyId = 5;
            RegisterLauncherHotkey(launcher.state(), ctrlAlt, key);
            EXPECT_EQ(launcher.state().HotkeyId, 0) << key;
        }
        PressKeys("ctrl+alt+j");
        EXPECT_FALSE(waitFor([&] { return !window.isVisible(); }, 300));
    }
    RegisterLauncherHotkey(launcher.state(), ctrlAlt, kKeyJ);
    EXPECT_EQ(launcher.state().HotkeyId, 33001);
    PressKeys("ctrl+alt+j");
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
}

// "launcher --toggle" as a user's desktop key runs it: the running launcher shows or hides
// its window and the program ends at once with 0. A disabled window (another launcher
// window is open) refuses: the program says why and ends with 1.
TEST(WindowToggleRequest, LauncherDashToggleTogglesTheRunningLauncher) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    const QString program = launcher.folders.programPath() + "launcher";
    ASSERT_TRUE(QFile::copy(LAUNCHER_APP_DIR "/launcher", program));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LAUNCHER_MESSAGEBOX_ANSWERS", "1");  // never waits on a box
    run.setProcessEnvironment(environment);
    // The exit code of "launcher --toggle", while this window keeps handling its events.
    const auto toggle = [&] {
        run.start(program, {"--toggle"});
        return waitFor([&] { return run.state() == QProcess::NotRunning; }, 10000) ? run.exitCode()
                                                                                   : -1;
    };

    ASSERT_EQ(toggle(), 0);
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }));
    window.setEnabled(false);
    EXPECT_EQ(toggle(), 1);
    EXPECT_EQ(run.readAllStandardError(),
              "launcher: the running launcher refused the request: its window is disabled "
              "while another of its windows is open\n");
    EXPECT_FALSE(waitFor([&] { return window.isVisible(); }, 500));
    window.setEnabled(true);
    ASSERT_EQ(toggle(), 0);
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_EQ(run.readAllStandardError(), "");
}

// "launcher --search TEXT" shows a hidden launcher's window: the tray menu's first entry
// then reads "&1.隐藏", as after any other show, and a hide through the menu follows.
TEST(WindowToggleRequest, LauncherDashSearchShowsTheWindowAndTheTrayMenuFollows) {
    LauncherUnderTest launcher;
    MainWindow window(launcher.model);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.storeLoaded() && window.isEnabled(); }));
    TrayIcon& tray = *window.trayIcon();
    tray.ToggleMainWindow();
    ASSERT_FALSE(window.isVisible());
    ASSERT_EQ(toggleCaption(tray).toStdString(), "&1.显示");
    const QString program = launcher.folders.programPath() + "launcher";
    ASSERT_TRUE(QFile::copy(LAUNCHER_APP_DIR "/launcher", program));
    QProcess run;
    run.start(program, {"--search", "abc"});
    ASSERT_TRUE(waitFor([&] { return run.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(toggleCaption(tray).toStdString(), "&1.隐藏");
    tray.menu()->actions()[0]->trigger();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace

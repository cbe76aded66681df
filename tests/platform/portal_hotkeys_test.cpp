// The Wayland way to global hotkeys, against a session bus of the test's own: with no
// portal there, and with a stand-in portal that answers as the desktop portal does, refuses
// as a user may, lacks global shortcuts, or is too busy to answer yet.

#include "platform/hotkey.h"
#include "support/test_session_bus.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <vector>

namespace {

bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

constexpr std::int32_t kCtrlAlt = base::kHotkeyCtrl | base::kHotkeyAlt;
constexpr std::int32_t kCtrlShift = base::kHotkeyCtrl | base::kHotkeyShift;
constexpr std::int32_t kKeyK = 75;
constexpr std::int32_t kKeyF1 = 112;

// The portal backend on the bus at address, through a connection of its own.
std::unique_ptr<platform::HotkeyBackend> portalAt(const QString& address) {
    return platform::MakePortalHotkeys(
        [=] { return QDBusConnection::connectToBus(address, "hotkeys " + address); });
}

using platform::HotkeySupport;

// Without a bus nothing can be asked: no hotkey, known at once. A bus without a portal, or
// a portal without global shortcuts (as on some desktops), says so soon after; from then on
// no hotkey is registered, and what was asked before never fires.
TEST(PortalHotkeys, WithoutAPortalWithGlobalShortcutsNoHotkeyIsRegistered) {
    {
        platform::GlobalHotkeys hotkeys(portalAt("unix:path=/nonexistent/bus"));
        EXPECT_EQ(hotkeys.support(), HotkeySupport::Unavailable);
        EXPECT_EQ(hotkeys.Register(kCtrlAlt, kKeyK), 0);
    }
    for (const QString& portal : {QString(), QString("without-shortcuts")}) {
        SCOPED_TRACE(portal.isEmpty() ? "no portal" : portal.toStdString());
        TestSessionBus bus;
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        if (!portal.isEmpty()) {
            ASSERT_TRUE(bus.startPortal(portal));
        }
        platform::GlobalHotkeys hotkeys(portalAt(bus.address()));
        int presses = 0;
        QObject::connect(&hotkeys, &platform::GlobalHotkeys::pressed, [&] { ++presses; });
        const std::int32_t early = hotkeys.Register(kCtrlAlt, kKeyK);
        EXPECT_TRUE(waitFor([&] { return hotkeys.support() == HotkeySupport::Unavailable; }));
        EXPECT_EQ(hotkeys.Register(kCtrlAlt, kKeyK), 0);
        hotkeys.Unregister(early);
        EXPECT_EQ(presses, 0);
    }
}

// A portal that cannot answer yet (stopped, as one the bus is still starting): the
// registration returns at once with an id, and the key is bound once the portal answers.
TEST(PortalHotkeys, ARegistrationNeverWaitsForThePortal) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.startPortal());
    ASSERT_EQ(::kill(static_cast<pid_t>(bus.portalProcessId()), SIGSTOP), 0);
    platform::GlobalHotkeys hotkeys(portalAt(bus.address()));
    QElapsedTimer timer;
    timer.start();
    const std::int32_t id = hotkeys.Register(kCtrlAlt, kKeyK);
    EXPECT_LT(timer.elapsed(), 100);
    EXPECT_EQ(id, 33001);
    EXPECT_EQ(hotkeys.support(), HotkeySupport::Unknown);

    ASSERT_EQ(::kill(static_cast<pid_t>(bus.portalProcessId()), SIGCONT), 0);
    EXPECT_TRUE(
        waitFor([&] { return bus.recorded("bind ", "/launcher_CTRL_ALT_k hotkey CTRL+ALT+k"); }));
    EXPECT_EQ(hotkeys.support(), HotkeySupport::Available);
}

// The user says no to the key: the desktop's refusal is known, the session is closed, and
// the id never fires. A later key may still be asked for.
TEST(PortalHotkeys, ARefusedKeyIsKnownAndItsSessionClosed) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.startPortal("refusing"));
    platform::GlobalHotkeys hotkeys(portalAt(bus.address()));
    EXPECT_EQ(hotkeys.Register(kCtrlAlt, kKeyK), 33001);
    EXPECT_TRUE(waitFor([&] { return hotkeys.support() == HotkeySupport::Refused; }));
    EXPECT_TRUE(waitFor([&] { return bus.recorded("close ", "/launcher_CTRL_ALT_k"); }));
    EXPECT_TRUE(bus.recorded("refuse ", "/launcher_CTRL_ALT_k"));
    EXPECT_EQ(hotkeys.Register(kCtrlShift, kKeyF1), 33002);
}

// Each hotkey is a session, named after its keys, with one shortcut that asks for them;
// replacing the hotkey closes the old session, so only the new keys reach the program.
// The same keys once more keep their session.
TEST(PortalHotkeys, BindsTheKeysAndReplacesTheSessionOnANewRegistration) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.startPortal());
    platform::GlobalHotkeys hotkeys(portalAt(bus.address()));
    std::vector<std::int32_t> presses;
    QObject::connect(&hotkeys, &platform::GlobalHotkeys::pressed,
                     [&](std::int32_t id) { presses.push_back(id); });

    const std::int32_t first = hotkeys.Register(kCtrlAlt, kKeyK);
    EXPECT_EQ(first, 33001);
    ASSERT_TRUE(waitFor([&] {
        return bus.recorded("bind /org/freedesktop/portal/desktop/session/",
                            "/launcher_CTRL_ALT_k hotkey CTRL+ALT+k");
    }));
    // The session's options name the shortcut too, for portals that bind only those.
    EXPECT_TRUE(bus.recorded("create ", "/launcher_CTRL_ALT_k hotkey CTRL+ALT+k"));
    EXPECT_EQ(hotkeys.support(), HotkeySupport::Available);
    bus.askPortal("Press", {QString("CTRL+ALT+k")});
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses[0], first);

    hotkeys.Unregister(first);
    const std::int32_t second = hotkeys.Register(kCtrlShift, kKeyF1);
    EXPECT_EQ(second, 33002);
    ASSERT_TRUE(waitFor([&] {
        return bus.recorded("close ", "/launcher_CTRL_ALT_k") &&
               bus.recorded("bind ", "/launcher_CTRL_SHIFT_F1 hotkey CTRL+SHIFT+F1");
    }));
    bus.askPortal("Press", {QString("CTRL+ALT+k")});
    bus.askPortal("Press", {QString("CTRL+SHIFT+F1")});
    ASSERT_TRUE(waitFor([&] { return presses.size() >= 2; }));
    waitFor([] { return false; }, 200);  // a late press of the old keys would show now
    EXPECT_EQ(presses, (std::vector<std::int32_t>{first, second}));

    // The same keys again (settings saved without a change) keep their session: nothing is
    // closed or made again, and the presses carry the new id.
    hotkeys.Unregister(second);
    const std::int32_t third = hotkeys.Register(kCtrlShift, kKeyF1);
    waitFor([] { return false; }, 200);
    bus.askPortal("Press", {QString("CTRL+SHIFT+F1")});
    ASSERT_TRUE(waitFor([&] { return presses.size() == 3; }));
    EXPECT_EQ(presses.back(), third);
    EXPECT_FALSE(bus.recorded("close ", "/launcher_CTRL_SHIFT_F1"));
    int sessionsMade = 0;
    for (const QString& line : bus.askPortal("Record").toStringList())
        sessionsMade += line.startsWith("create ");
    EXPECT_EQ(sessionsMade, 2);
}

// Given up before the portal has made its session: the session is closed as soon as it
// is reported, and nothing is bound to it.
TEST(PortalHotkeys, AHotkeyGivenUpWhileItsSessionIsMadeLeavesNothingBound) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.startPortal());
    platform::GlobalHotkeys hotkeys(portalAt(bus.address()));

    hotkeys.Unregister(hotkeys.Register(kCtrlAlt, kKeyK));

    EXPECT_TRUE(waitFor([&] { return bus.recorded("close ", "/launcher_CTRL_ALT_k"); }));
    EXPECT_FALSE(bus.recorded("bind ", ""));
}

}  // namespace

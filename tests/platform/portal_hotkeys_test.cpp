// The Wayland way to global hotkeys, against a session bus of the test's own: with no
// portal there, and with a stand-in portal that answers as the desktop portal does, refuses
// as a user may, lacks global shortcuts, or is too busy to answer yet.

#include "platform/hotkey.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <vector>

namespace {

// A session bus for the life of the object. Its configuration names no service folder,
// so nothing on the machine can be started through it.
class TestSessionBus {
public:
    TestSessionBus() {
        const QString config = folder_.path() + "/bus.conf";
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(QString("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                           "<policy context=\"default\"><allow send_destination=\"*\"/>"
                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                           "</busconfig>")
                       .arg(folder_.path())
                       .toUtf8());
        file.close();
        daemon_.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + config});
        address_ = readLine(daemon_);
    }
    ~TestSessionBus() {
        stop(portal_);
        stop(daemon_);
    }

    QString address() const { return address_; }

    // Starts the stand-in portal on the bus in one of its modes ("refusing", ...); true
    // once it owns the portal's name.
    bool startPortal(const QString& mode = QString()) {
        portal_.start(PORTAL_STAND_IN,
                      mode.isEmpty() ? QStringList{address_} : QStringList{address_, mode});
        return readLine(portal_) == "ready";
    }
    qint64 portalProcessId() const { return portal_.processId(); }

    // Asks the stand-in portal; its answer's first argument.
    QVariant askPortal(const QString& method, const QList<QVariant>& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                           "/org/freedesktop/portal/desktop",
                                                           "org.example.PortalStandIn", method);
        call.setArguments(arguments);
        return QDBusConnection::connectToBus(address_, "test " + address_)
            .call(call)
            .arguments()
            .value(0);
    }

    // Whether the portal recorded a line that starts and ends so.
    bool recorded(const QString& start, const QString& end) {
        for (const QString& line : askPortal("Record").toStringList())
            if (line.startsWith(start) && line.endsWith(end))
                return true;
        return false;
    }

private:
    static QString readLine(QProcess& process) {
        for (int tries = 0; tries < 100 && !process.canReadLine(); ++tries)
            process.waitForReadyRead(100);
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    static void stop(QProcess& process) {
        process.terminate();
        process.waitForFinished(3000);
    }

    QTemporaryDir folder_;
    QProcess daemon_;
    QProcess portal_;
    QString address_;
};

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
        waitFor([&] { return bus.recorded("bind ", "/launcher_hotkey_33001 hotkey CTRL+ALT+k"); }));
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
    EXPECT_TRUE(waitFor([&] { return bus.recorded("close ", "/launcher_hotkey_33001"); }));
    EXPECT_TRUE(bus.recorded("refuse ", "/launcher_hotkey_33001"));
    EXPECT_EQ(hotkeys.Register(kCtrlShift, kKeyF1), 33002);
}

// Each hotkey is a session with one shortcut that asks for the hotkey's keys; replacing
// the hotkey closes the old session, so only the new keys reach the program.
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
                            "/launcher_hotkey_33001 hotkey CTRL+ALT+k");
    }));
    // The session's options name the shortcut too, for portals that bind only those.
    EXPECT_TRUE(bus.recorded("create ", "/launcher_hotkey_33001 hotkey CTRL+ALT+k"));
    EXPECT_EQ(hotkeys.support(), HotkeySupport::Available);
    bus.askPortal("Press", {QString("CTRL+ALT+k")});
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses[0], first);

    hotkeys.Unregister(first);
    const std::int32_t second = hotkeys.Register(kCtrlShift, kKeyF1);
    EXPECT_EQ(second, 33002);
    ASSERT_TRUE(waitFor([&] {
        return bus.recorded("close ", "/launcher_hotkey_33001") &&
               bus.recorded("bind ", "/launcher_hotkey_33002 hotkey CTRL+SHIFT+F1");
    }));
    bus.askPortal("Press", {QString("CTRL+ALT+k")});
    bus.askPortal("Press", {QString("CTRL+SHIFT+F1")});
    ASSERT_TRUE(waitFor([&] { return presses.size() >= 2; }));
    waitFor([] { return false; }, 200);  // a late press of the old keys would show now
    EXPECT_EQ(presses, (std::vector<std::int32_t>{first, second}));
}

// Given up before the portal has made its session: the session is closed as soon as it
// is reported, and nothing is bound to it.
TEST(PortalHotkeys, AHotkeyGivenUpWhileItsSessionIsMadeLeavesNothingBound) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.startPortal());
    platform::GlobalHotkeys hotkeys(portalAt(bus.address()));

    hotkeys.Unregister(hotkeys.Register(kCtrlAlt, kKeyK));

    EXPECT_TRUE(waitFor([&] { return bus.recorded("close ", "/launcher_hotkey_33001"); }));
    EXPECT_FALSE(bus.recorded("bind ", ""));
}

}  // namespace

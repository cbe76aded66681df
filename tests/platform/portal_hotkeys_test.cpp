// The Wayland way to global hotkeys, against a session bus of the test's own: with no
// portal there, and with a stand-in portal that answers as the desktop portal does.

#include "platform/hotkey.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    // Starts the stand-in portal on the bus; true once it owns the portal's name.
    bool startPortal() {
        portal_.start(PORTAL_STAND_IN, {address_});
        return readLine(portal_) == "ready";
    }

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

TEST(PortalHotkeys, WithoutAPortalNoHotkeyIsRegistered) {
    TestSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    for (const QString& address : {bus.address(), QString("unix:path=/nonexistent/bus")}) {
        platform::GlobalHotkeys hotkeys(portalAt(address));
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(hotkeys.Register(kCtrlAlt, kKeyK), 0) << address.toStdString();
        EXPECT_LT(timer.elapsed(), 2000) << "an absent portal is known at once";
    }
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

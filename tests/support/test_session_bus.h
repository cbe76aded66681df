#pragma once
// A session bus of a test's own, with the desktop portal's global shortcuts played by
// portal_stand_in on request.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

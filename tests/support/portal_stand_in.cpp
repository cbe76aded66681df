// A stand-in for the desktop portal's global shortcuts on a test's own session bus: it
// answers as the portal does (requests answered by a Response signal on the request
// object that the caller's handle token names) and records what it was asked. A test
// interface presses a trigger, as the user would on the desktop, and reads the record.
// Usage: portal_stand_in BUS_ADDRESS [refusing | without-shortcuts]; prints "ready" once it
// owns the portal's name. "refusing" answers every binding as a user who said no;
// "without-shortcuts" is a portal that lacks the global shortcuts interface.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
constexpr const char* kTestInterface = "org.example.PortalStandIn";

struct BoundShortcut {
    QString owner;    // the unique name of the session's client
    QString session;  // the session's object path
    QString id;
    QString trigger;
};

enum class Mode { Granting, Refusing, WithoutShortcuts };

class StandInPortal : public QDBusVirtualObject {
public:
    StandInPortal(const QDBusConnection& bus, Mode mode) : bus_(bus), mode_(mode) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString call = message.interface() + "." + message.member();
        if (mode_ == Mode::WithoutShortcuts && message.interface() != kTestInterface) {
            // As the portal answers for an interface it does not have.
            bus_.send(message.createErrorReply(QDBusError::InvalidArgs, "No such interface"));
            return true;
        }
        if (call == "org.freedesktop.DBus.Properties.Get")
            reply(message, {QVariant::fromValue(QDBusVariant(2u))});
        else if (call == QString(kShortcutsInterface) + ".CreateSession")
            createSession(message);
        else if (call == QString(kShortcutsInterface) + ".BindShortcuts")
            bindShortcuts(message);
        else if (call == QString(kSessionInterface) + ".Close")
            closeSession(message);
        else if (call == QString(kTestInterface) + ".Press")
            press(message);
        else if (call == QString(kTestInterface) + ".Record")
            reply(message, {record_});
        else
            return false;
        return true;
    }

private:
    // The portal's rule for the objects of a caller: KIND/SENDER/TOKEN, where SENDER is
    // the caller's unique name without ":" and with "_" for ".".
    static QString objectPath(const QString& kind, const QString& caller, const QString& token) {
        QString sender = caller.mid(1);
        sender.replace('.', '_');
        return QString("%1/%2/%3/%4").arg(kPortalPath, kind, sender, token);
    }

    static QVariantMap options(const QDBusMessage& message) {
        return qdbus_cast<QVariantMap>(message.arguments().back());
    }

    void reply(const QDBusMessage& message, const QList<QVariant>& arguments) {
        bus_.send(message.createReply(arguments));
    }

    // Replies with the request object, then answers on it as the portal does: 0 granted,
    // 1 refused by the user.
    void answer(const QDBusMessage& message, std::uint32_t code, const QVariantMap& results) {
        const QString request = objectPath("request", message.service(),
                                           options(message).value("handle_token").toString());
        reply(message, {QVariant::fromValue(QDBusObjectPath(request))});
        QDBusMessage response = QDBusMessage::createTargetedSignal(
            message.service(), request, "org.freedesktop.portal.Request", "Response");
        response << code << results;
        bus_.send(response);
    }

    // The shortcuts of a list a(sa{sv}): each id with its preferred trigger.
    static QList<std::pair<QString, QString>> shortcutsOf(const QVariant& value) {
        QList<std::pair<QString, QString>> shortcuts;
        const QDBusArgument list = value.value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id;
            QVariantMap properties;
            list.beginStructure();
            list >> id >> properties;
            list.endStructure();
            shortcuts.append({id, properties.value("preferred_trigger").toString()});
        }
        list.endArray();
        return shortcuts;
    }

    // Records the session with the shortcuts that its options name.
    void createSession(const QDBusMessage& message) {
        const QString session =
            objectPath("session", message.service(),
                       options(message).value("session_handle_token").toString());
        QString line = "create " + session;
        for (const auto& [id, trigger] : shortcutsOf(options(message).value("shortcuts")))
            line += QString(" %1 %2").arg(id, trigger);
        record_ << line;
        answer(message, 0, {{"session_handle", QVariant::fromValue(QDBusObjectPath(session))}});
    }

    void bindShortcuts(const QDBusMessage& message) {
        const QString session = message.arguments()[0].value<QDBusObjectPath>().path();
        if (mode_ == Mode::Refusing) {
            record_ << "refuse " + session;
            answer(message, 1, {});
            return;
        }
        for (const auto& [id, trigger] : shortcutsOf(message.arguments()[1])) {
            record_ << QString("bind %1 %2 %3").arg(session, id, trigger);
            bound_ << BoundShortcut{message.service(), session, id, trigger};
        }
        answer(message, 0, {});
    }

    void closeSession(const QDBusMessage& message) {
        record_ << "close " + message.path();
        bound_.removeIf(
            [&](const BoundShortcut& shortcut) { return shortcut.session == message.path(); });
        reply(message, {});
    }

    // Activates every shortcut bound to the trigger, as a key press on the desktop does.
    void press(const QDBusMessage& message) {
        const QString trigger = message.arguments().value(0).toString();
        for (const BoundShortcut& shortcut : bound_) {
            if (shortcut.trigger != trigger)
                continue;
            QDBusMessage activated = QDBusMessage::createTargetedSignal(
                shortcut.owner, kPortalPath, kShortcutsInterface, "Activated");
            activated << QVariant::fromValue(QDBusObjectPath(shortcut.session)) << shortcut.id
                      << qulonglong(0) << QVariantMap();
            bus_.send(activated);
        }
        reply(message, {});
    }

    QDBusConnection bus_;
    Mode mode_;
    QStringList record_;
    QList<BoundShortcut> bound_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2 || argc > 3)
        return 2;
    const QString mode = argc == 3 ? argv[2] : "";
    QDBusConnection bus = QDBusConnection::connectToBus(QString(argv[1]), "portal");
    StandInPortal portal(bus, mode == "refusing"            ? Mode::Refusing
                              : mode == "without-shortcuts" ? Mode::WithoutShortcuts
                                                            : Mode::Granting);
    if (!bus.registerVirtualObject(kPortalPath, &portal, QDBusConnection::SubPath) ||
        !bus.registerService("org.freedesktop.portal.Desktop"))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

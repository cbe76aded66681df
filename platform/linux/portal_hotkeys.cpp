// Global hotkeys on a Wayland desktop, where no client may grab keys: the desktop portal's
// GlobalShortcuts interface over D-Bus. Each hotkey is a session of its own, named after its
// keys, with one shortcut that asks for the keys as its trigger; the desktop may let the
// user choose other keys. Closing the session gives the shortcut up. The portal answers every
// request later, through a Response signal on the request's object: nothing here waits on
// the bus, and the binding happens in the background.

#include "platform/hotkey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <map>

namespace platform {
namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
// Each session holds one shortcut, always under this id.
constexpr const char* kShortcutId = "hotkey";
constexpr const char* kShortcutDescription = "热键";

// One entry of BindShortcuts' list: the shortcut's id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace
}  // namespace platform

Q_DECLARE_METATYPE(platform::PortalShortcut)

namespace platform {
namespace {

// A session handle arrives as a string (older portals) or as an object path.
QString pathValue(const QVariant& value) {
    return value.userType() == qMetaTypeId<QDBusObjectPath>()
               ? value.value<QDBusObjectPath>().path()
               : value.toString();
}

class PortalHotkeys final : public HotkeyBackend {
    Q_OBJECT
public:
    explicit PortalHotkeys(std::function<QDBusConnection()> connectBus) : bus_(connectBus()) {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        if (!bus_.isConnected()) {
            support_ = HotkeySupport::Unavailable;
            return;
        }
        bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, "Activated", this,
                     SLOT(onActivated(QDBusMessage)));
        askSupport();
    }

    bool Grab(std::int32_t id, std::int32_t modifiers, const base::HotkeyKey& key) override {
        if (support_ == HotkeySupport::Unavailable)
            return false;
        const QString trigger = QString::fromStdString(base::HotkeyTriggerText(modifiers, key));
        const QString token = sessionToken(trigger);
        Session& session = sessions_[token];
        const bool adopted = session.id != 0 || !session.trigger.isEmpty();
        session.id = id;
        if (adopted)  // the same keys given up a moment ago: their session serves again
            return true;
        session.trigger = trigger;
        // The shortcut goes with the session's options too: some portals bind only those.
        ask(token, Step::CreateSession, "CreateSession", {},
            {{"session_handle_token", token},
             {"shortcuts", QVariant::fromValue(shortcutList(trigger))}});
        return true;
    }

    // The session is closed once the current event has been handled, unless a grab of the
    // same keys takes it over before then (a new hotkey that is the old one).
    void Release(std::int32_t id) override {
        for (auto& [token, session] : sessions_)
            if (session.id == id) {
                session.id = 0;
                QTimer::singleShot(0, this, [this, token = token] { closeIfReleased(token); });
            }
    }

    HotkeySupport support() const override { return support_; }

private slots:
    void onResponse(const QDBusMessage& message) {
        const auto found = pending_.find(message.path());
        if (found == pending_.end() || message.arguments().size() < 2)
            return;
        const Request request = found->second;
        forget(found);
        const bool granted = message.arguments()[0].toUInt() == 0;
        const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments()[1]);
        const auto session = sessions_.find(request.token);
        if (request.step == Step::CreateSession && granted) {
            const QString path = pathValue(results.value("session_handle"));
            if (session == sessions_.end()) {
                closeSession(path);  // released while it was being made
            } else {
                session->second.path = path;
                bindShortcut(request.token);
            }
        } else if (!granted) {
            setSupport(HotkeySupport::Refused);
            fail(request.token);
        } else {
            setSupport(HotkeySupport::Available);
        }
    }

    void onActivated(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 2 || arguments[1].toString() != kShortcutId)
            return;
        const QString path = pathValue(arguments[0]);
        for (const auto& [token, session] : sessions_)
            if (!path.isEmpty() && session.path == path && session.id != 0)
                emit pressed(session.id);
    }

private:
    enum class Step { CreateSession, BindShortcuts };
    struct Request {
        QString token;  // of the session
        Step step;
    };
    struct Session {
        std::int32_t id = 0;  // of the hotkey it serves; 0 once released
        QString trigger;      // the keys asked for, in the desktops' shortcut notation
        QString path;         // the session's object, once the portal has made it
    };

    // One session name for each set of keys, the same in every run. A desktop may keep
    // what it binds under that name (KDE does, keys included, and holds the keys for it
    // even while no program uses them): the same keys always come back to their own name.
    static QString sessionToken(const QString& trigger) {
        QString token = "launcher_" + trigger;
        for (QChar& c : token)
            if (!c.isLetterOrNumber() || c.unicode() > 0x7f)
                c = '_';
        return token;
    }

    // Asks, without waiting, whether the bus has a portal with global shortcuts (the bus
    // may have to start it first).
    void askSupport() {
        QDBusMessage query = QDBusMessage::createMethodCall(
            kPortalService, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
        query.setArguments({QString(kShortcutsInterface), QString("version")});
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(query), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            if (!watcher->isError()) {
                if (support_ == HotkeySupport::Unknown)
                    setSupport(HotkeySupport::Available);
                return;
            }
            setSupport(HotkeySupport::Unavailable);
            while (!sessions_.empty())
                fail(sessions_.begin()->first);
        });
    }

    void setSupport(HotkeySupport support) {
        if (support_ == support)
            return;
        support_ = support;
        emit supportChanged();
    }

    // The hotkey of the session is not given: the session is closed and forgotten.
    void fail(const QString& token) {
        const auto session = sessions_.find(token);
        if (session == sessions_.end())
            return;
        const std::int32_t id = session->second.id;
        if (!session->second.path.isEmpty())
            closeSession(session->second.path);
        sessions_.erase(session);
        if (id != 0)
            emit failed(id);
    }

    // A session still being made is closed when the portal reports it.
    void closeIfReleased(const QString& token) {
        const auto session = sessions_.find(token);
        if (session == sessions_.end() || session->second.id != 0)
            return;
        if (!session->second.path.isEmpty())
            closeSession(session->second.path);
        sessions_.erase(session);
    }

    static QList<PortalShortcut> shortcutList(const QString& trigger) {
        return {{kShortcutId,
                 {{"description", QString(kShortcutDescription)}, {"preferred_trigger", trigger}}}};
    }

    void bindShortcut(const QString& token) {
        const Session& session = sessions_[token];
        ask(token, Step::BindShortcuts, "BindShortcuts",
            {QVariant::fromValue(QDBusObjectPath(session.path)),
             QVariant::fromValue(shortcutList(session.trigger)), QString()},
            {});
    }

    // Calls a method of the portal whose answer comes as the Response of a request object:
    // the arguments, then the options with a new handle token. The request object's path
    // follows from the token, so the answer is listened for before the call goes out and
    // cannot be missed. A call the portal refuses outright fails the hotkey.
    void ask(const QString& session, Step step, const QString& method, QList<QVariant> arguments,
             QVariantMap options) {
        const QString token = QString("launcher_request_%1").arg(++requests_);
        const QString path = requestPath(token);
        pending_[path] = {session, step};
        bus_.connect(kPortalService, path, kRequestInterface, "Response", this,
                     SLOT(onResponse(QDBusMessage)));
        options.insert("handle_token", token);
        arguments.append(options);
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                           kShortcutsInterface, method);
        call.setArguments(arguments);
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path, session] {
            watcher->deleteLater();
            const auto found = pending_.find(path);
            if (!watcher->isError() || found == pending_.end())
                return;
            forget(found);
            fail(session);
        });
    }

    void forget(std::map<QString, Request>::iterator request) {
        bus_.disconnect(kPortalService, request->first, kRequestInterface, "Response", this,
                        SLOT(onResponse(QDBusMessage)));
        pending_.erase(request);
    }

    void closeSession(const QString& path) {
        bus_.asyncCall(
            QDBusMessage::createMethodCall(kPortalService, path, kSessionInterface, "Close"));
    }

    // The portal's rule: /org/freedesktop/portal/desktop/request/SENDER/TOKEN, where SENDER
    // is this connection's unique name without its ":" and with "_" for each ".".
    QString requestPath(const QString& token) const {
        QString sender = bus_.baseService().mid(1);
        sender.replace('.', '_');
        return QString("%1/request/%2/%3").arg(kPortalPath, sender, token);
    }

    QDBusConnection bus_;
    HotkeySupport support_ = HotkeySupport::Unknown;
    std::map<QString, Session> sessions_;  // by the session's token
    std::map<QString, Request> pending_;   // by the request object's path
    int requests_ = 0;
};

}  // namespace

std::unique_ptr<HotkeyBackend> MakePortalHotkeys(std::function<QDBusConnection()> connectBus) {
    return std::make_unique<PortalHotkeys>(std::move(connectBus));
}

}  // namespace platform

#include "portal_hotkeys.moc"

#include "platform/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

bool isWritableFolder(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, W_OK | X_OK) == 0;
}

// <temporary folder>/pondrel-<uid>, made private to the user. Another user's folder, a
// link or a file of that name could hand the lock to someone else: empty then.
std::string privateFolder() {
    const char* temporary = std::getenv("TMPDIR");
    const std::string base = temporary && *temporary == '/' ? temporary : "/tmp";
    const std::string folder = base + "/pondrel-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    // A folder of ours that others may enter or write to is closed to them.
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

// The folder of the locks and their sockets: $XDG_RUNTIME_DIR when it is a folder that the
// user may write to, else the private folder; empty when neither serves.
std::string instanceFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && isWritableFolder(runtime))
        return runtime;
    return privateFolder();
}

// The path of the lock's file with the given ending in the instance folder; empty when
// there is no such folder or the class name is not a plain file name.
std::string instancePath(const std::string& className, const char* ending) {
    if (className.empty() || className.find('/') != std::string::npos)
        return {};
    const std::string folder = instanceFolder();
    return folder.empty() ? std::string() : folder + "/" + className + ending;
}

// Longer requests are not ours: the connection is dropped.
constexpr qint64 kMaxRequestBytes = 256;

bool fromSameUser(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

// Takes the request line once it is whole, then closes the connection.
void readRequest(QLocalSocket* peer, const std::function<void(const std::string&)>& onRequest) {
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxRequestBytes)
            peer->abort();
        return;
    }
    const QByteArray line = peer->readLine(kMaxRequestBytes + 1);
    peer->abort();
    if (line.endsWith('\n'))
        onRequest(line.chopped(1).toStdString());
}

void acceptRequests(QLocalServer* server,
                    const std::function<void(const std::string&)>& onRequest) {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!fromSameUser(*peer)) {
            peer->abort();
            continue;
        }
        QObject::connect(peer, &QLocalSocket::readyRead, peer,
                         [peer, onRequest] { readRequest(peer, onRequest); });
        readRequest(peer, onRequest);
    }
}

}  // namespace

InstanceLock AcquireInstanceLock(const std::string& className) {
    const std::string path = instancePath(className, ".lock");
    if (path.empty())
        return InstanceLock::kUnavailable;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLock::kUnavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock::kTaken;  // the descriptor stays open: closing it would release
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? InstanceLock::kHeldByOther : InstanceLock::kUnavailable;
}

bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               std::function<void(const std::string&)> onRequest) {
    const QString path = QString::fromStdString(instancePath(className, ".socket"));
    if (path.isEmpty())
        return false;
    auto* server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a holder that crashed; the lock makes this process its owner.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    QObject::connect(
        server, &QLocalServer::newConnection, server,
        [server, callback = std::move(onRequest)] { acceptRequests(server, callback); });
    return true;
}

bool SendInstanceRequest(const std::string& className, const std::string& request) {
    const std::string path = instancePath(className, ".socket");
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const std::string line = request + "\n";
    const bool sent =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
    close(fd);
    return sent;
}

}  // namespace platform

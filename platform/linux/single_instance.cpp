#include "platform/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// $XDG_RUNTIME_DIR when set, else /tmp/<name>-<uid> created private to the user.
std::string runtimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const std::string folder = "/tmp/pondrel-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    return folder;
}

// The path of the lock's file with the given ending in the runtime folder; empty when
// there is no runtime folder or the class name is not a plain file name.
std::string runtimePath(const std::string& className, const char* ending) {
    const std::string folder = runtimeFolder();
    if (folder.empty() || className.find('/') != std::string::npos)
        return {};
    return folder + "/" + className + ending;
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

bool AcquireInstanceLock(const std::string& className) {
    const std::string path = runtimePath(className, ".lock");
    if (path.empty())
        return false;
    // The descriptor stays open on purpose: closing it would release the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;
}

bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               std::function<void(const std::string&)> onRequest) {
    const QString path = QString::fromStdString(runtimePath(className, ".socket"));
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
    const std::string path = runtimePath(className, ".socket");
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

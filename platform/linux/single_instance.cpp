#include "platform/single_instance.h"

#include "platform/linux/instance_folder.h"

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

// The path of the lock's file with the given ending in the instance folder; empty when
// there is no such folder or the class name is not a plain file name.
std::string instancePath(const std::string& className, const char* ending) {
    if (className.empty() || className.find('/') != std::string::npos)
        return {};
    const std::string folder = FindInstanceFolder().path;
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
void readRequest(QLocalSocket* peer, const InstanceRequestHandler& onRequest) {
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxRequestBytes)
            peer->abort();
        return;
    }
    const QByteArray line = peer->readLine(kMaxRequestBytes + 1);
    peer->abort();
    if (line.endsWith('\n'))
        (void)onRequest(line.chopped(1).toStdString());
}

void acceptRequests(QLocalServer* server, const InstanceRequestHandler& onRequest) {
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

InstanceLockResult AcquireInstanceLock(const std::string& className) {
    if (className.empty() || className.find('/') != std::string::npos)
        return {InstanceLock::kUnavailable, className + "：不是可用的锁名"};
    const InstanceFolder folder = FindInstanceFolder();
    if (folder.path.empty())
        return {InstanceLock::kUnavailable, folder.problems};
    const std::string path = folder.path + "/" + className + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {InstanceLock::kUnavailable, path + "：" + std::strerror(errno)};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {InstanceLock::kTaken, {}};  // the descriptor stays open: closing it would release
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
        return {InstanceLock::kHeldByOther, {}};
    return {InstanceLock::kUnavailable, path + "：" + std::strerror(error)};
}

bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               InstanceRequestHandler onRequest) {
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

namespace {
bool sendLine(const std::string& className, const std::string& request) {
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
}  // namespace

InstanceRequestResult SendInstanceRequest(const std::string& className,
                                          const std::string& request) {
    return {sendLine(className, request) ? RequestDelivery::kDone : RequestDelivery::kNoHolder, {}};
}

}  // namespace platform

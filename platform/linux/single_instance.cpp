#include "platform/single_instance.h"

#include "platform/linux/instance_folder.h"
#include "platform/os_result.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform {
namespace {

// A longer line would be no request: it is refused unread.
constexpr qint64 kMaxRequestBytes = static_cast<qint64>(kMaxInstanceRequestBytes);

bool fromSameUser(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

// Answers the request on peer with one line and closes the connection once it is written.
void answer(QLocalSocket* peer, const std::string& refusal) {
    QObject::disconnect(peer, &QLocalSocket::readyRead, nullptr, nullptr);
    std::string line = refusal.empty() ? kDoneAnswer : kRefusedAnswer + refusal;
    std::replace(line.begin(), line.end(), '\n', ' ');
    peer->write(QByteArray::fromStdString(line + "\n"));
    peer->disconnectFromServer();
}

// Answers the request line once it is whole.
void readRequest(QLocalSocket* peer, const InstanceRequestHandler& onRequest) {
    const std::string tooLong =
        "the request is longer than " + std::to_string(kMaxRequestBytes) + " bytes";
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxRequestBytes)
            answer(peer, tooLong);
        return;
    }
    const QByteArray line = peer->readLine().chopped(1);
    answer(peer, line.size() > kMaxRequestBytes ? tooLong : onRequest(line.toStdString()));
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
    if (!IsPlainLockName(className))
        return {InstanceLock::kUnavailable, className + "：不是可用的锁名"};
    const InstanceFolder folder = FindInstanceFolder();
    if (folder.path.empty())
        return {InstanceLock::kUnavailable, folder.problems};
    const std::string path = folder.path + "/" + className + kLockEnding;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {InstanceLock::kUnavailable, path + "：" + ErrorReasonText(errno)};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {InstanceLock::kTaken, {}};  // the descriptor stays open: closing it would release
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
        return {InstanceLock::kHeldByOther, {}};
    return {InstanceLock::kUnavailable, path + "：" + ErrorReasonText(error)};
}

bool ListenForInstanceRequests(const std::string& className, QObject* owner,
                               InstanceRequestHandler onRequest) {
    const std::string folder = FindInstanceFolder().path;
    if (!IsPlainLockName(className) || folder.empty())
        return false;
    const QString path = QString::fromStdString(folder + "/" + className + kSocketEnding);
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

}  // namespace platform

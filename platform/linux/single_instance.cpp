#include "platform/single_instance.h"

#include "platform/linux/instance_folder.h"
#include "platform/os_result.h"

#include <QObject>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform {
namespace {

// A longer line would be no request: it is refused unread.
constexpr std::size_t kMaxRequestBytes = kMaxInstanceRequestBytes;

std::string tooLong() {
    return "the request is longer than " + std::to_string(kMaxRequestBytes) + " bytes";
}

bool fromSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

// One connection of a requesting process: reads its request line as it comes, answers it
// with one line and closes. Lives until then, or until the listener goes.
class RequestPeer : public QObject {
public:
    RequestPeer(int fd, const InstanceRequestHandler& onRequest, QObject* parent)
        : QObject(parent), fd_(fd), onRequest_(onRequest), readable_(fd, QSocketNotifier::Read) {
        QObject::connect(&readable_, &QSocketNotifier::activated, this, [this] { read(); });
    }
    ~RequestPeer() override { close(fd_); }

private:
    void read() {
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0)
            return end();  // gone without a whole line, or broken
        request_.append(buffer, static_cast<std::size_t>(got));
        const std::size_t lineEnd = request_.find('\n');
        if (lineEnd == std::string::npos) {
            if (request_.size() > kMaxRequestBytes)
                answer(tooLong());
            return;
        }
        request_.resize(lineEnd);
        answer(request_.size() > kMaxRequestBytes ? tooLong() : onRequest_(request_));
    }

    // One short line, which the socket's buffer takes whole.
    void answer(const std::string& refusal) {
        std::string line = refusal.empty() ? kDoneAnswer : kRefusedAnswer + refusal;
        std::replace(line.begin(), line.end(), '\n', ' ');
        line += '\n';
        [[maybe_unused]] const ssize_t sent =
            send(fd_, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        end();
    }

    void end() {
        readable_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    InstanceRequestHandler onRequest_;
    std::string request_;
    QSocketNotifier readable_;
};

// The listening socket at path; the file goes with it.
class RequestListener : public QObject {
public:
    RequestListener(int fd, std::string path, InstanceRequestHandler onRequest, QObject* owner)
        : QObject(owner),
          fd_(fd),
          path_(std::move(path)),
          onRequest_(std::move(onRequest)),
          incoming_(fd, QSocketNotifier::Read) {
        QObject::connect(&incoming_, &QSocketNotifier::activated, this, [this] { accept(); });
    }
    ~RequestListener() override {
        close(fd_);
        unlink(path_.c_str());
    }

private:
    void accept() {
        for (;;) {
            const int peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0)
                return;
            if (fromSameUser(peer))
                new RequestPeer(peer, onRequest_, this);
            else
                close(peer);
        }
    }

    int fd_;
    std::string path_;
    InstanceRequestHandler onRequest_;
    QSocketNotifier incoming_;
};

// A socket listening at path, open to this user alone, or -1 with errno set.
int listenAt(const std::string& path) {
    sockaddr_un address;
    if (!MakeSocketAddress(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A socket file left by a holder that crashed; the lock makes this process its owner.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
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
    const std::string path = folder + "/" + className + kSocketEnding;
    const int fd = listenAt(path);
    if (fd < 0)
        return false;
    new RequestListener(fd, path, std::move(onRequest), owner);
    return true;
}

}  // namespace platform

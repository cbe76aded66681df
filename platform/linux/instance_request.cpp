// The sending side of the single-instance requests (platform/single_instance.h).

#include "platform/linux/instance_folder.h"
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// How long the holder has to answer; how long a holder that is still starting (it holds the
// lock but does not listen yet) has to begin listening.
constexpr int kAnswerSeconds = 5;
constexpr auto kStartingHolderWait = std::chrono::seconds(3);
constexpr auto kConnectRetryInterval = std::chrono::milliseconds(50);
// An answer is a short line: a longer one is not from a holder of ours.
constexpr std::size_t kMaxAnswerBytes = 4096;

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// A socket connected to the one at path, or -1 with errno set.
int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!MakeSocketAddress(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

// Whether a process holds the lock file at path. A shared lock, taken and given back at
// once, is refused while a holder keeps its exclusive one.
bool LockHeld(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

// Reads one answer line from fd (without its line end); what failed, when none came.
InstanceRequestResult ReadAnswer(int fd) {
    std::string answer;
    char buffer[512];
    while (answer.find('\n') == std::string::npos && answer.size() <= kMaxAnswerBytes) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return {RequestDelivery::kNotDelivered,
                    "it did not answer in " + std::to_string(kAnswerSeconds) + " s"};
        if (got < 0)
            return {RequestDelivery::kNotDelivered, "reading its answer: " + SystemReason(errno)};
        if (got == 0)
            return {RequestDelivery::kNotDelivered, "it closed the connection without an answer"};
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    answer.resize(std::min(answer.find('\n'), answer.size()));
    if (answer == kDoneAnswer)
        return {RequestDelivery::kDone, {}};
    if (answer.starts_with(kRefusedAnswer))
        return {RequestDelivery::kRefused, answer.substr(std::string_view(kRefusedAnswer).size())};
    return {RequestDelivery::kNotDelivered, "its answer was not understood"};
}

// Sends the request line on the connected socket fd and reads the answer.
InstanceRequestResult Exchange(int fd, const std::string& request) {
    const timeval wait{kAnswerSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const std::string line = request + "\n";
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return {RequestDelivery::kNotDelivered, "sending the request: " + SystemReason(errno)};
    return ReadAnswer(fd);
}

}  // namespace

InstanceRequestResult SendInstanceRequest(const std::string& className,
                                          const std::string& request) {
    const InstanceFolder folder = FindInstanceFolder();
    if (!IsPlainLockName(className) || folder.path.empty())
        return {RequestDelivery::kNoHolder, folder.problems};
    const std::string socket = folder.path + "/" + className + kSocketEnding;
    const auto giveUp = std::chrono::steady_clock::now() + kStartingHolderWait;
    for (;;) {
        if (const int fd = ConnectTo(socket); fd >= 0) {
            const InstanceRequestResult result = Exchange(fd, request);
            close(fd);
            return result;
        }
        const std::string failure = socket + ": " + SystemReason(errno);
        if (!LockHeld(folder.path + "/" + className + kLockEnding))
            return {RequestDelivery::kNoHolder, failure};
        if (std::chrono::steady_clock::now() >= giveUp)
            return {RequestDelivery::kNotDelivered, "it takes no requests (" + failure + ")"};
        std::this_thread::sleep_for(kConnectRetryInterval);
    }
}

}  // namespace platform

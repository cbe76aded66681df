#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    // O_NONBLOCK: opening a pipe that has no writer must not wait for one.
    int fd = -1;
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= maxBytes) {
        bytes.emplace();
        bytes->reserve(static_cast<std::size_t>(info.st_size));
        char chunk[16384];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || bytes->size() + static_cast<std::size_t>(got) > maxBytes) {
                bytes.reset();  // an I/O error, or the file grew past the limit
                break;
            }
            if (got == 0)
                break;
            bytes->append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    return bytes;
}

}  // namespace platform

#pragma once
// A memory file (memfd) that holds each input in turn, for the readers that take a path:
// they read it as /proc/self/fd/N, the way they read any regular file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"

namespace fuzz {

class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("fuzz-input", MFD_CLOEXEC)) {
        Require(fd_ >= 0, "a memory file opens");
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { close(fd_); }

    // Replaces the file's content with the input; its path.
    std::string Hold(const std::uint8_t* data, std::size_t size) {
        Require(ftruncate(fd_, 0) == 0, "a memory file empties");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            Require(wrote > 0, "a memory file takes the input");
            done += static_cast<std::size_t>(wrote);
        }
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

}  // namespace fuzz

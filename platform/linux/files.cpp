#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

std::optional<std::uint64_t>& writeLimit() {
    static std::optional<std::uint64_t> limit;
    return limit;
}

// How many of size bytes the test limit lets through; the limit shrinks by that many.
std::size_t allowedByLimit(std::size_t size) {
    auto& limit = writeLimit();
    if (!limit)
        return size;
    const std::size_t allowed = static_cast<std::size_t>(std::min<std::uint64_t>(*limit, size));
    *limit -= allowed;
    return allowed;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t allowed = allowedByLimit(bytes.size());
        if (allowed == 0) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t written = write(fd, bytes.data(), allowed);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        entries.push_back({name, isFolder(prefix + name)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool MakeFolder(const std::string& folder) {
    return mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && isFolder(folder));
}

bool WriteFile(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    // Starts writing to the disk now, so that the blocks are placed before the first sync
    // and that sync's journal commit covers every file written so far.
    if (written)
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return close(fd) == 0 && written;
}

bool SyncFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A write-back error that nobody has seen yet is reported to this new descriptor too.
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            close(fd);
            if (got < 0)
                return std::nullopt;
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RenameFile(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RemoveEmptyFolder(const std::string& folder) {
    return rmdir(folder.c_str()) == 0 || errno == ENOENT;
}

bool SyncFolder(const std::string& folder) {
    return SyncFile(folder);
}

void SetWriteLimitForTesting(std::optional<std::uint64_t> bytes) {
    writeLimit() = bytes;
}

}  // namespace platform

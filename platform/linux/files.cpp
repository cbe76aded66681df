#include "platform/files.h"

#include "platform/file_pieces.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t allowed = AllowedByWriteLimit(bytes.size());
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

// Opens again when a signal interrupts the open.
int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    for (;;) {
        const int fd = open(path.c_str(), flags, mode);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

ssize_t readRetrying(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// The size of an open file, or 0 when it has none to go by.
std::uint64_t sizeOf(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Makes a new file of a unique name beside path; its descriptor (and name), or -1.
int makeFileBeside(const std::string& path, std::string& name) {
    static std::atomic<unsigned> made{0};
    const std::string prefix = path + ".new-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + std::to_string(made++);
        const int fd = openRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A replacement keeps the permissions of the file it replaces.
void copyPermissions(const std::string& from, int fd) {
    struct stat info {};
    if (stat(from.c_str(), &info) == 0)
        fchmod(fd, info.st_mode & 07777);
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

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
        entries.push_back({name, IsFolder(prefix + name)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

OsResult MakeFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0777) == 0)
        return {};
    const int error = errno;
    if (error == EEXIST)
        return IsFolder(folder) ? OsResult() : OsResult::Failure(ENOTDIR, folder);
    return OsResult::Failure(error, folder);
}

OsResult WriteFile(const std::string& path, std::string_view bytes) {
    const int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return OsResult::LastError(path);
    const bool written = writeAll(fd, bytes);
    const int error = errno;
    // Starts writing to the disk now, so that the blocks are placed before the first sync
    // and that sync's journal commit covers every file written so far.
    if (written)
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (close(fd) != 0 && written)
        return OsResult::LastError(path);
    return written ? OsResult() : OsResult::Failure(error, path);
}

OsResult SyncFile(const std::string& path) {
    const int fd = openRetrying(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return OsResult::LastError(path);
    // A write-back error that nobody has seen yet is reported to this new descriptor too.
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 && synced)
        return OsResult::LastError(path);
    return synced ? OsResult() : OsResult::Failure(error, path);
}

namespace {

// The file that a write of path replaces: path itself, or for a symbolic link its final
// target; nothing for a link to nothing.
std::optional<std::string> linkTargetOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string target(resolved);
    free(resolved);
    return target;
}

// Why path could not be opened: missing, unless a link of that name points nowhere (a share
// that is not mounted), which is no missing file but one that cannot be read.
FileRead openFailure(const std::string& path, int error) {
    FileRead result;
    // A socket cannot be opened as a file at all (ENXIO): it is no regular file either.
    result.errorNumber = error == ENXIO ? kNotRegularFile : error;
    result.failure = FileRead::Failure::Unreadable;
    if (error == ENOENT || error == ENOTDIR) {
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            result.errorNumber = ENOLINK;
        else
            result.failure = FileRead::Failure::Missing;
    }
    return result;
}

}  // namespace

FileRead ReadFileInPieces(const std::string& path, std::uint64_t maxBytes,
                          const FilePieceReader& reader) {
    // O_NONBLOCK: a pipe without a writer (or a device) in the file's place must not stop
    // the reader in open(); only a regular file is read.
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return openFailure(path, errno);
    FileRead result;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.errorNumber = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        result.failure = FileRead::Failure::Unreadable;
        close(fd);
        return result;
    }
    result.failure =
        ReadToEnd([fd](char* buffer, std::size_t size) { return readRetrying(fd, buffer, size); },
                  [fd] { return sizeOf(fd); }, maxBytes, reader);
    if (result.failure != FileRead::Failure::None)
        result.errorNumber = result.failure == FileRead::Failure::TooLarge ? EFBIG : errno;
    close(fd);
    return result;
}

OsResult WriteWholeFile(const std::string& linkOrPath, std::string_view bytes) {
    const std::optional<std::string> target = linkTargetOf(linkOrPath);
    if (!target)
        return OsResult::Failure(ENOLINK, linkOrPath);
    const std::string& path = *target;
    std::string temp;
    const int fd = makeFileBeside(path, temp);
    if (fd < 0)
        return OsResult::LastError(path);
    copyPermissions(path, fd);
    OsResult result;
    if (!writeAll(fd, bytes) || fsync(fd) != 0)
        result = OsResult::LastError(path);
    if (close(fd) != 0 && result)
        result = OsResult::LastError(path);
    if (result)
        result = RenameFile(temp, path);
    if (!result) {
        unlink(temp.c_str());
        return OsResult::Failure(result.errorNumber(), path);
    }
    return SyncFolder(FolderOf(path));
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

OsResult RenameFile(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0 ? OsResult() : OsResult::LastError(to);
}

OsResult RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT ? OsResult() : OsResult::LastError(path);
}

OsResult RemoveEmptyFolder(const std::string& folder) {
    return rmdir(folder.c_str()) == 0 || errno == ENOENT ? OsResult() : OsResult::LastError(folder);
}

OsResult SyncFolder(const std::string& folder) {
    const int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return OsResult::LastError(folder);
    // Some file systems (shared and network folders) cannot flush a folder and say so with
    // EINVAL or ENOTSUP: its names are then as durable as they can make them, which is done.
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int error = errno;
    if (close(fd) != 0 && synced)
        return OsResult::LastError(folder);
    return synced ? OsResult() : OsResult::Failure(error, folder);
}

void AdviseLargePages(char* buffer, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = 2 << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace platform

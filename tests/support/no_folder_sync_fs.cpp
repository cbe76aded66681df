// A real file system (FUSE) that passes everything through to a backing folder, except that
// it cannot flush a folder: fsync on a folder answers EINVAL or ENOTSUP, as some shared and
// network folders do. Files are flushed as usual.
//
//   no_folder_sync_fs BACKING MOUNTPOINT EINVAL|ENOTSUP
// runs in the foreground until the mount point is unmounted.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Set once in main before fuse_main starts; each operation only reads it.
std::string backing;
// The error that every fsync on a folder returns, chosen by main's third argument.
int folderSyncError = EINVAL;

// Paths from FUSE begin with "/", so backing "/srv/b" and path "/x" give "/srv/b/x".
std::string real(const char* path) {
    return backing + path;
}

// Turns a libc -1 into FUSE's negative errno; other results pass through unchanged, such as a byte
// count from pread.
int result(int returned) {
    return returned < 0 ? -errno : returned;
}

int getattrOp(const char* path, struct stat* info, fuse_file_info*) {
    return result(lstat(real(path).c_str(), info));
}

int readdirOp(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    DIR* dir = opendir(real(path).c_str());
    if (!dir)
        return -errno;
    // Every entry, "." and ".." included, is filled with offset 0, so the whole listing is
    // delivered in one call.
    while (const dirent* entry = readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    closedir(dir);
    return 0;
}

int mkdirOp(const char* path, mode_t mode) {
    return result(mkdir(real(path).c_str(), mode));
}
int rmdirOp(const char* path) {
    return result(rmdir(real(path).c_str()));
}
int unlinkOp(const char* path) {
    return result(unlink(real(path).c_str()));
}
int renameOp(const char* from, const char* to, unsigned int flags) {
    // Any rename flag, such as no-replace or exchange, is refused, since plain rename cannot
    // honour it.
    return flags ? -EINVAL : result(rename(real(from).c_str(), real(to).c_str()));
}
int chmodOp(const char* path, mode_t mode, fuse_file_info*) {
    return result(chmod(real(path).c_str(), mode));
}
int truncateOp(const char* path, off_t size, fuse_file_info* file) {
    // Uses the open descriptor when the kernel supplies one, and otherwise truncates by path.
    return result(file ? ftruncate(static_cast<int>(file->fh), size)
                       : truncate(real(path).c_str(), size));
}
int utimensOp(const char* path, const timespec times[2], fuse_file_info*) {
    // AT_SYMLINK_NOFOLLOW sets the times of a symbolic link itself, as lstat in getattrOp reports
    // it.
    return result(utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int openOp(const char* path, fuse_file_info* file) {
    // The kernel's open flags pass unchanged; the descriptor kept in fh serves read, write, fsync
    // and release.
    const int fd = open(real(path).c_str(), file->flags);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}
int createOp(const char* path, mode_t mode, fuse_file_info* file) {
    const int fd = open(real(path).c_str(), file->flags, mode);
    if (fd < 0)
        return -errno;
    file->fh = static_cast<std::uint64_t>(fd);
    return 0;
}
int readOp(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    // Positioned reads and writes use the offset of each request and never a shared file position.
    return result(static_cast<int>(pread(static_cast<int>(file->fh), buffer, size, offset)));
}
int writeOp(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return result(static_cast<int>(pwrite(static_cast<int>(file->fh), buffer, size, offset)));
}
int releaseOp(const char*, fuse_file_info* file) {
    // Runs once the kernel drops its last reference to the open file, which closes the backing
    // descriptor.
    close(static_cast<int>(file->fh));
    return 0;
}
int fsyncOp(const char*, int, fuse_file_info* file) {
    // A file's fsync reaches the backing file, so files are flushed as usual.
    return result(fsync(static_cast<int>(file->fh)));
}
int fsyncdirOp(const char*, int, fuse_file_info*) {
    // Returned without touching the backing folder.
    return -folderSyncError;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT EINVAL|ENOTSUP\n", argv[0]);
        return 2;
    }
    backing = argv[1];
    // Any third argument other than "ENOTSUP" gives EINVAL.
    folderSyncError = std::strcmp(argv[3], "ENOTSUP") == 0 ? ENOTSUP : EINVAL;
    fuse_operations operations{};
    operations.getattr = getattrOp;
    operations.readdir = readdirOp;
    operations.mkdir = mkdirOp;
    operations.rmdir = rmdirOp;
    operations.unlink = unlinkOp;
    operations.rename = renameOp;
    operations.chmod = chmodOp;
    operations.truncate = truncateOp;
    operations.utimens = utimensOp;
    operations.open = openOp;
    operations.create = createOp;
    operations.read = readOp;
    operations.write = writeOp;
    operations.release = releaseOp;
    operations.fsync = fsyncOp;
    operations.fsyncdir = fsyncdirOp;
    // -f keeps the process in the foreground, and -s handles one request at a time.
    char* fuseArgs[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"), argv[2]};
    return fuse_main(4, fuseArgs, &operations, nullptr);
}

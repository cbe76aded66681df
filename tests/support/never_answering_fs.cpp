// A real file system (FUSE) that stands for a network mount whose server has gone away: its
// root answers (it is an empty folder), but every other look-up and every read waits
// forever, as a hard network mount does. The waits end only when the file system is
// unmounted or killed.
//
//   never_answering_fs MOUNTPOINT
// runs in the foreground until the mount point is unmounted.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void waitForever() {
    for (;;)
        pause();
}

int getattrOp(const char* path, struct stat* info, fuse_file_info*) {
    if (std::strcmp(path, "/") != 0)
        waitForever();
    std::memset(info, 0, sizeof *info);
    info->st_mode = S_IFDIR | 0755;
    info->st_nlink = 2;
    return 0;
}

int readdirOp(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int openOp(const char*, fuse_file_info*) {
    waitForever();
}

int readOp(const char*, char*, size_t, off_t, fuse_file_info*) {
    waitForever();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
        return 2;
    }
    fuse_operations operations{};
    operations.getattr = getattrOp;
    operations.readdir = readdirOp;
    operations.open = openOp;
    operations.read = readOp;
    // Not single-threaded: the root keeps answering while other requests wait.
    char* fuseArgs[] = {argv[0], const_cast<char*>("-f"), argv[1]};
    return fuse_main(3, fuseArgs, &operations, nullptr);
}

#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

// $XDG_RUNTIME_DIR when set, else /tmp/<name>-<uid> created private to the user.
std::string runtimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return runtime;
    const std::string folder = "/tmp/pondrel-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    return folder;
}

}  // namespace

bool AcquireInstanceLock(const std::string& className) {
    const std::string folder = runtimeFolder();
    if (folder.empty() || className.find('/') != std::string::npos)
        return false;
    const std::string path = folder + "/" + className + ".lock";
    // The descriptor stays open on purpose: closing it would release the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;
}

}  // namespace platform

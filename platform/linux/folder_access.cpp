#include "platform/folder_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::optional<FolderFault> faultOf(const std::string& folder, int error) {
    return FolderFault{folder, error};
}

// Writes one byte to a new file in folder and removes the file again; 0 or the errno of
// the step that failed. The byte makes a full disk fail here rather than at the first save.
int probeWrite(const std::string& folder) {
    std::string path = folder + (folder.ends_with('/') ? "" : "/") + ".write-test-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    ssize_t written = -1;
    do {
        written = write(fd, "x", 1);
    } while (written < 0 && errno == EINTR);
    if (written != 1)
        error = written < 0 ? errno : EIO;
    if (close(fd) != 0 && error == 0)
        error = errno;
    unlink(path.c_str());
    return error;
}

// Makes one folder with mode; a folder that is there already is left as it is.
std::optional<FolderFault> makeFolder(const std::string& folder, unsigned mode) {
    if (mkdir(folder.c_str(), mode) == 0)
        return std::nullopt;
    const int error = errno;
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return faultOf(folder, error);
    if (!S_ISDIR(info.st_mode))
        return faultOf(folder, ENOTDIR);
    return std::nullopt;
}

}  // namespace

std::optional<FolderFault> MakeFolders(const std::string& folder, unsigned mode) {
    std::size_t end = 0;
    do {
        end = folder.find('/', end + 1);
        if (auto fault = makeFolder(folder.substr(0, end), mode))
            return fault;
    } while (end != std::string::npos);
    return std::nullopt;
}

std::optional<FolderFault> CheckFolderWritable(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return faultOf(folder, errno);
    if (!S_ISDIR(info.st_mode))
        return faultOf(folder, ENOTDIR);
    if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
        return faultOf(folder, errno);
    if (const int error = probeWrite(folder))
        return faultOf(folder, error);
    return std::nullopt;
}

std::string FolderFaultReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "没有读写权限";
        case EROFS:
            return "所在的文件系统是只读的";
        case ENOSPC:
            return "磁盘已满";
        case EDQUOT:
            return "磁盘配额已用完";
        case ENOTDIR:
            return "同名的文件占用了这个位置，它不是文件夹";
        case ENOENT:
            return "文件夹不存在";
        default:
            return std::string("系统错误 ") + std::to_string(error) + "：" + std::strerror(error);
    }
}

}  // namespace platform

#include "platform/linux/instance_folder.h"

#include "platform/os_result.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The user's entry in the user database, or nothing.
const passwd* UserEntry(uid_t uid, passwd& entry, std::array<char, 4096>& buffer) {
    passwd* found = nullptr;
    return getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 ? found : nullptr;
}

// "用户 nobody（uid 65534）", or the uid alone for a user without a name.
std::string UserText(uid_t uid) {
    passwd entry{};
    std::array<char, 4096> buffer{};
    const passwd* found = UserEntry(uid, entry, buffer);
    const std::string number = "uid " + std::to_string(uid);
    return found ? "用户 " + std::string(found->pw_name) + "（" + number + "）" : number;
}

// What keeps folder from holding this user's locks; empty when nothing does. A link, a
// folder of another user or one that others may enter could hand the lock or the requests
// to someone else.
std::string FolderProblem(const std::string& folder) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return ErrorReasonText(errno);
    if (S_ISLNK(info.st_mode))
        return "是符号链接";
    if (!S_ISDIR(info.st_mode))
        return "不是文件夹";
    if (info.st_uid != getuid())
        return "属于" + UserText(info.st_uid);
    if ((info.st_mode & 077) != 0) {
        std::array<char, 8> mode{};
        std::snprintf(mode.data(), mode.size(), "%04o", info.st_mode & 07777);
        return "其他用户可以进入（权限 " + std::string(mode.data()) + "）";
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return ErrorReasonText(errno);
    return {};
}

// A private folder of the user's, made with mode 0700 when missing; one of the user's own
// that others may enter is closed to them.
void PreparePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) == 0)
        return;
    struct stat info {};
    if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 077) != 0)
        chmod(folder.c_str(), 0700);
}

// The variable's value without trailing slashes when it is an absolute path (the only kind
// the desktop's rules allow), else empty.
std::string AbsolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    std::string path = value && *value == '/' ? value : "";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// $XDG_CACHE_HOME, else ~/.cache, made (mode 0700) when missing; empty without a home.
std::string CacheFolder() {
    std::string cache = AbsolutePathVariable("XDG_CACHE_HOME");
    if (cache.empty()) {
        std::string home = AbsolutePathVariable("HOME");
        passwd entry{};
        std::array<char, 4096> buffer{};
        if (const passwd* found = UserEntry(getuid(), entry, buffer); home.empty() && found)
            home = found->pw_dir ? found->pw_dir : "";
        if (home.empty() || home.front() != '/')
            return {};
        cache = home + "/.cache";
    }
    mkdir(cache.c_str(), 0700);
    return cache;
}

}  // namespace

InstanceFolder FindInstanceFolder() {
    InstanceFolder found;
    const auto serves = [&found](const std::string& folder) {
        const std::string problem = FolderProblem(folder);
        if (problem.empty()) {
            found.path = folder;
            return true;
        }
        found.problems += (found.problems.empty() ? "" : "\n") + folder + "：" + problem;
        return false;
    };
    if (const std::string runtime = AbsolutePathVariable("XDG_RUNTIME_DIR");
        !runtime.empty() && serves(runtime))
        return found;
    const std::string name = "/pondrel-" + std::to_string(getuid());
    const auto privateFolderServes = [&](const std::string& base) {
        if (base.empty())
            return false;
        PreparePrivateFolder(base + name);
        return serves(base + name);
    };
    const std::string temporary = AbsolutePathVariable("TMPDIR");
    // The cache folder is looked for (and made) only when the temporary folder does not serve.
    if (!privateFolderServes(temporary.empty() ? "/tmp" : temporary))
        privateFolderServes(CacheFolder());
    return found;
}

bool MakeSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool IsPlainLockName(const std::string& className) {
    return !className.empty() && className.find('/') == std::string::npos;
}

}  // namespace platform

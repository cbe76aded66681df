#include "launcher/core/data_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The data beside the program: asked for by "data" or the marker, and writable by this user
// where the files go ("data" itself once it exists).
bool isPortable(const std::string& programFolder) {
    const std::string data = programFolder + "data";
    if (isFolder(data))
        return access(data.c_str(), W_OK | X_OK) == 0;
    return exists(programFolder + kPortableMarkerName) &&
           access(programFolder.c_str(), W_OK | X_OK) == 0;
}

// The user's own folder for the launcher: under $XDG_DATA_HOME when that is an absolute path
// (the XDG rules ignore a relative one), else under ~/.local/share.
std::string installedFolder(const UserFolders& user) {
    const std::string base =
        isAbsolute(user.xdgDataHome) ? user.xdgDataHome : withSlash(user.home) + ".local/share";
    return withSlash(base) + kAppId + "/";
}

}  // namespace

UserFolders UserFoldersOfThisProcess() {
    UserFolders user;
    if (const char* value = std::getenv("XDG_DATA_HOME"))
        user.xdgDataHome = value;
    if (const char* value = std::getenv("HOME"); value && isAbsolute(value))
        user.home = value;
    else if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
        user.home = account->pw_dir;
    return user;
}

DataLocation LocateData(const std::string& programFolder, const UserFolders& user) {
    DataLocation location;
    std::string root = withSlash(programFolder);
    if (!isPortable(root)) {
        location.kind = DataKind::Installed;
        root = installedFolder(user);
        // The folders of the XDG rules are made private; folders that exist keep their mode.
        location.fault = platform::MakeFolders(root, 0700);
    }
    location.dataFolder = root + "data/";
    location.backupFolder = root + "backup/";
    if (!location.fault)
        location.fault = platform::MakeFolders(location.dataFolder, 0777);
    if (!location.fault)
        location.fault = platform::CheckFolderWritable(location.dataFolder);
    return location;
}

std::string DataFolderFaultText(const platform::FolderFault& fault) {
    return "无法使用数据文件夹“" + fault.folder + "”：" + platform::FolderFaultReason(fault.error) +
           "。程序无法保存数据，已退出。";
}

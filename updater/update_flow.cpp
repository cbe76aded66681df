#include "updater/update_flow.h"

#include "updater/download_table.h"
#include "updater/release.h"
#include "updater/updater_window.h"
#include "updater/window_thread.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr char kSection[] = "data";
// The update question carries the information icon with Yes and No.
constexpr int kMbYesNoInformation = 4 | platform::kMbIconInformation;

// The version file and its signature, and their partial downloads, best effort: a version
// file that stays is downloaded over and checked again next time; a partial one belongs to
// a run that failed, whose release may since have changed, so it is never resumed.
void RemoveVersionFiles(const UpdaterState& state) {
    for (const std::string& path : {VersionFilePath(state), VersionSignaturePath(state)}) {
        (void)platform::RemoveFile(path);
        (void)platform::RemoveFile(path + ".tp");
    }
}

// Downloads url to path and waits for it; true when the file arrived.
bool Download(const std::string& url, const std::string& path, UpdaterWindow& window,
              const DownloadChecks& checks) {
    const int slot = StartDownload(url, path, window.ProgressRoutine(), checks);
    if (slot <= 0)
        return false;  // an earlier file of that name stays unused
    WaitForDownload(slot);
    return platform::FileExists(path);
}

// Downloads every package, each checked against its digest while it arrives. Stops at the
// first one that does not arrive whole and right (the download has said why).
bool DownloadPackages(const UpdaterState& state, const std::vector<ReleasePackage>& packages,
                      UpdaterWindow& window) {
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const std::string package = PackagePath(state, static_cast<int>(i) + 1);
        // A partial download (package + ".tp") stays, to be offered for resuming. An old
        // package that cannot be removed would pass for the new one.
        if (const platform::OsResult removed = platform::RemoveFile(package); !removed) {
            ShowUpdaterMessage(
                platform::WithReason("无法删除旧的安装包 " + package + "。", removed.errorNumber()),
                platform::kMbIconError, "错误：");
            return false;
        }
        if (!Download(packages[i].url, package, window, {packages[i].digest, std::nullopt}))
            return false;
    }
    return true;
}

// Deletes the packages numbered from first to last; best effort, as the next update deletes
// each package before it downloads it.
void RemovePackages(const UpdaterState& state, std::size_t first, std::size_t last) {
    for (std::size_t index = first; index <= last; ++index)
        (void)platform::RemoveFile(PackagePath(state, static_cast<int>(index)));
}

FlowEnd EndWith(const UpdaterState& state, const std::string& text, int flags, const char* title) {
    RemoveVersionFiles(state);
    ShowUpdaterMessage(text, flags, title);
    return FlowEnd::kEndProcess;
}

FlowEnd EndWithError(const UpdaterState& state, const std::string& text) {
    return EndWith(state, text, platform::kMbIconError, "错误：");
}

// Unpacks the packages in order into the launcher's folder, each deleted once unpacked. The
// first one that the archiver does not unpack without error ends the update.
FlowEnd Install(const UpdaterState& state, std::size_t count) {
    ShowUpdaterMessage("下载完毕，Olvadi主程序将自动关闭。", platform::kMbIconInformation,
                       "提示：");
    TerminateLauncher(state.launcherPid);
    for (std::size_t index = 1; index <= count; ++index) {
        const std::string package = PackagePath(state, static_cast<int>(index));
        const bool unpacked =
            platform::RunAndWait(ArchiverPath(state), UnpackArguments(package), state.targetDir)
                .exitCode == 0;
        (void)platform::RemoveFile(package);  // best effort, as in RemovePackages
        if (!unpacked) {
            RemovePackages(state, index + 1, count);
            return EndWithError(state, "安装包 " +
                                           std::filesystem::path(package).filename().string() +
                                           " 解压失败，更新未完成。");
        }
    }
    return EndWith(state, "更新完毕，请重新运行Olvadi！", platform::kMbIconInformation, "提示：");
}

// The version file, once its signature has been fetched and found good.
std::optional<base::ProfileDocument> VerifiedVersionFile(const UpdaterState& state,
                                                         UpdaterWindow& window) {
    const std::string signature = VersionSignaturePath(state);
    if (!Download(UpdateServerAddress() + "/tool/version.sig", signature, window,
                  {std::nullopt, kMaxSignatureFileBytes}))
        return std::nullopt;
    return ReadSignedVersionFile(VersionFilePath(state), signature, state.publicKey);
}

// From the signed version file on: compare, ask, download everything, install.
FlowEnd UpdateTo(const UpdaterState& state, const base::ProfileDocument& versionInfo,
                 UpdaterWindow& window) {
    switch (CompareVersions(versionInfo.Read(kSection, "version", ""), state.currentVersion)) {
        case OfferedVersion::kMissing:
            return EndWithError(state, "获取版本号失败！");
        case OfferedVersion::kSame:
            return EndWith(state, "没有发现新版本！", platform::kMbIconInformation, "提示：");
        case OfferedVersion::kOther:
            break;
    }
    const std::optional<std::vector<ReleasePackage>> packages = ReadReleasePackages(versionInfo);
    if (!packages)
        return EndWithError(state, "版本文件中的安装包列表无效，已停止更新。");
    window.ShowLog(versionInfo.Read(kSection, "log", ""));
    if (ShowUpdaterMessage("发现新版本，是否更新？", kMbYesNoInformation, "提示：") !=
        platform::kIdYes) {
        RemoveVersionFiles(state);
        return FlowEnd::kEndProcess;
    }
    if (!DownloadPackages(state, *packages, window)) {
        RemovePackages(state, 1, packages->size());
        return EndWithError(state, "安装包未能全部下载并通过校验，更新未能安装。");
    }
    RemoveVersionFiles(state);
    return Install(state, packages->size());
}

}  // namespace

FlowEnd RunUpdateFlow(const UpdaterState& state, UpdaterWindow& window) {
    const std::string versionFile = VersionFilePath(state);
    RemoveVersionFiles(state);
    const int slot = StartDownload(UpdateServerAddress() + "/tool/version", versionFile,
                                   window.ProgressRoutine(), {std::nullopt, kMaxVersionFileBytes});
    if (slot <= 0) {
        RemoveVersionFiles(state);
        return FlowEnd::kKeepWindow;
    }
    WaitForDownload(slot);
    if (!platform::FileExists(versionFile))
        return EndWithError(state, "获取版本号失败！");  // the partial file goes with it
    const std::optional<base::ProfileDocument> versionInfo = VerifiedVersionFile(state, window);
    if (!versionInfo)
        return EndWithError(state, "版本文件的签名缺失或无效，已停止更新。");
    return UpdateTo(state, *versionInfo, window);
}

std::string UpdateServerAddress() {
    const char* address = std::getenv("LAUNCHER_UPDATE_SERVER");
    return address && *address ? address : LAUNCHER_UPDATE_SERVER_DEFAULT;
}

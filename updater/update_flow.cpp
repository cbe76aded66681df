#include "updater/update_flow.h"

#include "updater/download_table.h"
#include "updater/unpack_script.h"
#include "updater/updater_window.h"
#include "updater/window_thread.h"

#include "base/numbers.h"
#include "base/profile.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/profile_file.h"
#include "platform/signature.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr char kSection[] = "data";
constexpr char kLauncherProgram[] = "launcher";
// The update question carries the information icon with Yes and No.
constexpr int kMbYesNoInformation = 4 | platform::kMbIconInformation;
constexpr std::uint64_t kPublicKeyFileLimit = 1024;

void RemoveFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A key file longer than any key with its blanks is refused: every package then is too.
std::string ReadPublicKey(const std::string& path) {
    return platform::ReadWholeFile(path, kPublicKeyFileLimit).bytes;
}

// Downloads package index, checks its signature and returns its script lines (none when
// the package did not arrive or was refused).
std::string FetchPackage(const UpdaterState& state, const base::ProfileDocument& versionInfo,
                         int index, const std::string& publicKey, UpdaterWindow& window) {
    const std::string number = std::to_string(index);
    const std::string url = versionInfo.Read(kSection, "path" + number, "");
    const std::string package = PackagePath(state, index);
    // A partial download (package + ".tp") stays, to be offered for resuming.
    RemoveFile(package);
    const int slot = StartDownload(url, package, window.ProgressRoutine());
    if (slot > 0)
        WaitForDownload(slot);
    if (!FileExists(package))
        return {};  // the download has told the user why
    const std::string signature = versionInfo.Read(kSection, "sign" + number, "");
    if (!platform::VerifyFileSignature(package, signature, publicKey)) {
        RemoveFile(package);
        ShowUpdaterMessage("安装包 " + std::filesystem::path(package).filename().string() +
                               " 的签名缺失或无效，未安装此安装包。",
                           platform::kMbIconError, "错误：");
        return {};
    }
    return UnpackLines(ArchiverPath(state), package, state.targetDir);
}

FlowEnd Finish(const UpdaterState& state, std::string script) {
    ShowUpdaterMessage("下载完毕，Olvadi主程序将自动关闭。", platform::kMbIconInformation,
                       "提示：");
    TerminateLauncher(state.launcherPid);
    const std::string scriptPath = ScriptPath(state);
    script += RemoveScriptLine(scriptPath);
    // The shell reads the script: a file of the ordinary mode serves.
    if (platform::WriteWholeFile(scriptPath, script))
        platform::RunAndWait("/bin/sh", {scriptPath});
    ShowUpdaterMessage("更新完毕，请重新运行Olvadi！", platform::kMbIconInformation, "提示：");
    return FlowEnd::kEndProcess;
}

FlowEnd EndWith(const std::string& versionFile, const char* text, int flags, const char* title) {
    RemoveFile(versionFile);
    ShowUpdaterMessage(text, flags, title);
    return FlowEnd::kEndProcess;
}

}  // namespace

FlowEnd RunUpdateFlow(const UpdaterState& state, UpdaterWindow& window) {
    const std::string versionFile = VersionFilePath(state);
    RemoveFile(versionFile);
    const int slot = StartDownload(UpdateServerAddress() + "/tool/version", versionFile,
                                   window.ProgressRoutine());
    if (slot <= 0) {
        RemoveFile(versionFile);
        return FlowEnd::kKeepWindow;
    }
    WaitForDownload(slot);
    const base::ProfileDocument versionInfo = platform::LoadProfileFile(versionFile);
    const std::string version = versionInfo.Read(kSection, "version", "");
    if (version.empty())
        return EndWith(versionFile, "获取版本号失败！", platform::kMbIconError, "错误：");
    if (version == state.currentVersion)
        return EndWith(versionFile, "没有发现新版本！", platform::kMbIconInformation, "提示：");
    window.ShowLog(versionInfo.Read(kSection, "log", ""));
    if (ShowUpdaterMessage("发现新版本，是否更新？", kMbYesNoInformation, "提示：") !=
        platform::kIdYes) {
        RemoveFile(versionFile);
        return FlowEnd::kEndProcess;
    }

    const std::int32_t count = base::ReadWholeNumber(versionInfo.Read(kSection, "count", ""));
    const std::string publicKey = ReadPublicKey(PublicKeyPath(state));
    std::string script;
    for (std::int32_t index = 1; index <= count; ++index)
        script += FetchPackage(state, versionInfo, index, publicKey, window);
    RemoveFile(versionFile);
    return Finish(state, std::move(script));
}

std::string UpdateServerAddress() {
    const char* address = std::getenv("LAUNCHER_UPDATE_SERVER");
    return address && *address ? address : LAUNCHER_UPDATE_SERVER_DEFAULT;
}

std::string VersionFilePath(const UpdaterState& state) {
    return state.appDir + "version";
}

std::string PackagePath(const UpdaterState& state, int index) {
    return state.appDir + "temp" + std::to_string(index) + ".7z";
}

std::string ScriptPath(const UpdaterState& state) {
    return state.appDir + "temp.sh";
}

std::string ArchiverPath(const UpdaterState& state) {
    return state.appDir + kArchiverName;
}

std::string PublicKeyPath(const UpdaterState& state) {
    return state.appDir + "update-key.pub";
}

bool TerminateLauncher(std::int32_t pid) {
    return platform::KillProcessOfProgram(pid, kLauncherProgram);
}

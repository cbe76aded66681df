#include "updater/start_updater.h"

#include "updater/update_flow.h"
#include "updater/updater_window.h"
#include "updater/window_thread.h"

#include "platform/files.h"
#include "platform/folder_access.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"

#include <QCoreApplication>

#include <filesystem>
#include <thread>

namespace {

// A key in base64 is 44 characters: a longer file is not a key file.
constexpr std::uint64_t kMaxKeyFileBytes = 1024;

// False when the process is to end: another updater runs (silently), or no lock can be had
// at all (which is said, rather than taken for another updater).
bool TakeInstanceLock() {
    const platform::InstanceLockResult lock =
        platform::AcquireInstanceLock(UpdaterWindow::kClassName);
    switch (lock.state) {
        case platform::InstanceLock::kTaken:
            return true;
        case platform::InstanceLock::kHeldByOther:
            return false;
        case platform::InstanceLock::kUnavailable:
            break;
    }
    platform::ShowMessageBox("无法创建运行锁，请检查临时目录权限。\n" + lock.reason,
                             platform::kMbIconError, "错误：");
    return false;
}

std::optional<platform::PublicKey> ReadReleaseKey(const std::string& appDir) {
    const platform::FileRead file =
        platform::ReadWholeFile(appDir + kPublicKeyName, kMaxKeyFileBytes);
    return file.ok() ? platform::ReadPublicKey(file.bytes) : std::nullopt;
}

// The packages are unpacked into the target folder and downloaded into the updater's own:
// both must take files before anything is downloaded. Says which one cannot, and why.
bool CanWriteItsFolders(const UpdaterState& state) {
    for (const std::string& folder : {state.targetDir, state.appDir})
        if (const std::optional<platform::FolderFault> fault =
                platform::CheckFolderWritable(folder)) {
            platform::ShowMessageBox(UnwritableFolderText(*fault), platform::kMbIconError,
                                     "错误：");
            return false;
        }
    return true;
}

}  // namespace

std::string UnwritableFolderText(const platform::FolderFault& fault) {
    return "无法写入文件夹“" + fault.folder + "”：" + platform::FolderFaultReason(fault.error) +
           "。更新需要写入这个文件夹，已停止更新。";
}

bool StartUpdater(UpdaterWindow& window, const std::vector<std::string>& tokens) {
    if (!TakeInstanceLock())
        return false;
    const std::string appDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    std::error_code ignored;
    if (!std::filesystem::exists(appDir + kArchiverName, ignored)) {
        platform::ShowMessageBox("无法找到 7za 解压模块！", platform::kMbIconError, "错误：");
        return false;
    }
    const std::optional<platform::PublicKey> key = ReadReleaseKey(appDir);
    if (!key) {
        platform::ShowMessageBox("缺少有效的更新公钥 update-key.pub，无法校验更新，已停止更新。",
                                 platform::kMbIconError, "错误：");
        return false;
    }
    std::optional<UpdaterState> state = ReadUpdaterTokens(tokens, appDir);
    if (!state || !CanWriteItsFolders(*state))
        return false;
    state->publicKey = *key;
    window.SetVersionFiles({VersionFilePath(*state), VersionSignaturePath(*state)});
    std::thread([state = *state, &window] {
        if (RunUpdateFlow(state, window) == FlowEnd::kEndProcess)
            QuitUpdater();
    }).detach();
    return true;
}

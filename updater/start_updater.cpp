#include "updater/start_updater.h"

#include "updater/update_flow.h"
#include "updater/updater_window.h"
#include "updater/window_thread.h"

#include "base/numbers.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

constexpr char kUpdateToken[] = "Zentra_Update";
constexpr std::size_t kTokenCount = 4;

}  // namespace

std::optional<UpdaterState> ReadUpdaterTokens(const std::vector<std::string>& tokens,
                                              const std::string& appDir) {
    if (tokens.size() < kTokenCount ||
        std::any_of(tokens.begin(), tokens.begin() + kTokenCount,
                    [](const std::string& token) { return token.empty(); }) ||
        tokens[0] != kUpdateToken)
        return std::nullopt;
    return UpdaterState{appDir, tokens[1], base::ReadNumber(tokens[2]), tokens[3]};
}

bool StartUpdater(UpdaterWindow& window, const std::vector<std::string>& tokens) {
    if (!platform::AcquireInstanceLock(UpdaterWindow::kClassName))
        return false;
    const std::string appDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    std::error_code ignored;
    if (!std::filesystem::exists(appDir + kArchiverName, ignored)) {
        platform::ShowMessageBox("无法找到 7za 解压模块！", platform::kMbIconError, "错误：");
        return false;
    }
    const std::optional<UpdaterState> state = ReadUpdaterTokens(tokens, appDir);
    if (!state)
        return false;
    window.SetVersionFile(VersionFilePath(*state));
    std::thread([state = *state, &window] {
        if (RunUpdateFlow(state, window) == FlowEnd::kEndProcess)
            QuitUpdater();
    }).detach();
    return true;
}

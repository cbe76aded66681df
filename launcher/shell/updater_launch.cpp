/*
 * Checks whether the updater may run, saves, then runs it and blocks until it exits, passing the
 * launcher's version, process id and folder as separate arguments. The checks come first, so an
 * installed launcher or a missing updater leaves everything unsaved.
 */
#include "launcher/shell/updater_launch.h"

#include "launcher/core/app_state.h"
#include "launcher/ui/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/process.h"

std::vector<std::string> UpdaterArguments(const AppState& state) {
    return {"Zentra_Update", kLauncherVersion, std::to_string(state.ProcessId),
            state.ProgramFolder};
}

void LaunchUpdater(const AppState& state, const std::function<bool()>& saveAll) {
    if (state.Data == DataKind::Installed) {
        ui::MessageBox(kPackageUpdateText, platform::kMbIconInformation, "提示：");
        return;
    }
    if (!platform::FileExists(state.UpdaterPath)) {
        ui::MessageBox("无法找到 update.exe！", platform::kMbIconError, "错误：");
        return;
    }
    if (!saveAll())
        return;
    const platform::ProcessRun run =
        platform::RunAndWait(state.UpdaterPath, UpdaterArguments(state));
    // Only a failed start is reported; the updater's own exit result is not examined here.
    if (!run.started())
        ui::MessageBox(platform::WithReason("无法启动更新程序 " + state.UpdaterPath + "。",
                                            run.start.errorNumber()),
                       platform::kMbIconError, "错误：");
}

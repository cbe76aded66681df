#include "launcher/core/app_state.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

std::string& programFolderOverride() {
    static std::string folder;
    return folder;
}

std::string withTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

std::string ProgramFolderOfExecutable() {
    if (!programFolderOverride().empty())
        return programFolderOverride();
    return withTrailingSeparator(QCoreApplication::applicationDirPath().toStdString());
}

void SetProgramFolderForTesting(const std::string& folder) {
    programFolderOverride() = withTrailingSeparator(folder);
}

void FillAppStatePaths(AppState& state) {
    state.ProgramFolder = ProgramFolderOfExecutable();
    state.ExeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    const qint64 pid = QCoreApplication::applicationPid();
    state.ProcessId = pid == 0 ? -1 : static_cast<std::int32_t>(pid);
    state.SettingsPath = state.ProgramFolder + "data/set.data";
    state.CategoryFilePath = state.ProgramFolder + "data/count.data";
    state.UpdaterPath = state.ProgramFolder + "update/update";
}

/*
 * Fills AppState with where the program and its data live. The program folder is the executable's
 * folder unless a test override is set. LocateData picks the data and backup folders, and the
 * settings, category and updater paths are derived from those folders. AutostartProgram prefers
 * the installed bin command when it resolves to the same file as the running program.
 */
#include "launcher/core/app_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

std::string& programFolderOverride() {
    // The function-local static holds the test override; empty means no override is set.
    static std::string folder;
    return folder;
}

std::string withTrailingSeparator(std::string folder) {
    // An empty string becomes "/", and "a" becomes "a/"; a folder that already ends in "/" is left
    // as it is.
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

std::optional<platform::FolderFault> FillAppStatePaths(AppState& state) {
    state.ProgramFolder = ProgramFolderOfExecutable();
    state.ExeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    const qint64 pid = QCoreApplication::applicationPid();
    // A process id of 0 is stored as -1.
    state.ProcessId = pid == 0 ? -1 : static_cast<std::int32_t>(pid);
    DataLocation location = LocateData(state.ProgramFolder, UserFoldersOfThisProcess());
    state.Data = location.kind;
    state.DataFolder = location.dataFolder;
    state.BackupFolder = location.backupFolder;
    state.SettingsPath = state.DataFolder + "set.data";
    state.CategoryFilePath = state.DataFolder + "count.data";
    state.UpdaterPath = state.ProgramFolder + "update/update";
    // The paths are filled even when there is a fault, so the caller has them for its message.
    return location.fault;
}

// An installed launcher lies in <prefix>/lib/<app id>/ and its command in <prefix>/bin/.
std::string AutostartProgram(const AppState& state) {
    const std::string program = state.ProgramFolder + state.ExeName;
    if (state.Data != DataKind::Installed)
        return program;
    const QFileInfo command(QString::fromStdString(state.ProgramFolder + "../../bin/") +
                            kCommandName);
    // Canonical paths resolve links, so the bin entry counts as this launcher when it leads to the
    // running file; the cleaned bin path is returned then.
    return command.canonicalFilePath() ==
                   QFileInfo(QString::fromStdString(program)).canonicalFilePath()
               ? QDir::cleanPath(command.absoluteFilePath()).toStdString()
               : program;
}

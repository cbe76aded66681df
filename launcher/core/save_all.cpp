/*
 * Writes the settings alone, or the settings with the store as one replacement of the data files,
 * and words the notices for kept files and failed saves.
 */
#include "launcher/core/save_all.h"

#include "launcher/core/app_state.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/settings.h"
#include "launcher/core/store.h"
#include "launcher/core/store_files.h"
#include "platform/files.h"

Replacement SaveAll(const AppState& state, const Settings& settings, Store& store, int windowWidth,
                    int windowHeight, SaveScope scope) {
    // A default Replacement counts as success, with no kept files.
    if (state.SkipSave)
        return {};
    std::string settingsBytes = SettingsFileBytes(settings, windowWidth, windowHeight);
    if (scope == SaveScope::SettingsOnly) {
        // A read-only settings file is left unwritten and named in keptFiles with success, as
        // ReplaceDataFiles does for its read-only files.
        if (platform::IsReadOnlyFile(state.SettingsPath))
            return {{}, {state.SettingsPath}};
        return {platform::WriteWholeFile(state.SettingsPath, settingsBytes), {}};
    }
    // ReplaceDataFiles runs RecoverDataFolder first, so an earlier save that cannot be finished
    // makes this one fail with EBUSY.
    return ReplaceDataFiles(state.DataFolder,
                            StoreFilesMadeOnWrite(store, std::move(settingsBytes)));
}

std::string KeptFilesText(const std::vector<std::string>& paths) {
    return FileListText("以下数据文件是只读的，保存时保持原样，本次对它们的更改没有保存：\n", paths,
                        "");
}

std::string SaveFailedText(const std::string& dataFolder, const platform::OsResult& failure) {
    return platform::WithReason("无法把数据保存到文件夹 " + dataFolder + "，本次的更改没有保存。",
                                failure.errorNumber());
}

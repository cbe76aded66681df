/*
 * Implements StoreSession's save and its start-up recovery. Save decides how much to write from
 * loaded_ and filesKept_, and tells the user about a failure or about kept read-only files.
 * RecoverLeftOvers finishes or discards interrupted replacements, first in the data folder and
 * then in the backup folder. A data folder it cannot finish switches the session to keepFiles, so
 * every later Save writes settings only.
 */
#include "launcher/app/store_session.h"

#include "launcher/core/app_state.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/save_all.h"
#include "launcher/ui/services.h"
#include "platform/message_box.h"

bool StoreSession::Save(QSize outer) const {
    // For example, a loaded store whose files are kept is saved with SettingsOnly; the store is
    // written only when it was loaded and nothing forbade it.
    const SaveScope scope =
        loaded_ && !filesKept_ ? SaveScope::SettingsAndStore : SaveScope::SettingsOnly;
    const Replacement saved =
        SaveAll(state_, settings_, store_, outer.width(), outer.height(), scope);
    if (!saved)
        ui::MessageBox(SaveFailedText(state_.DataFolder, saved.written), platform::kMbIconError,
                       "错误：");
    else if (!saved.keptFiles.empty())
        ui::MessageBox(KeptFilesText(saved.keptFiles), platform::kMbIconInformation, "提示：");
    // Kept read-only files still count as success, so only the failure message goes with a false
    // result.
    return saved.ok();
}

void StoreSession::RecoverLeftOvers() {
    const std::string& dataFolder = state_.DataFolder;
    const LeftOverReplacement data = FinishLeftOverReplacement(dataFolder);
    if (data == LeftOverReplacement::Unfinishable) {
        // keepFiles is set before the message, so no save can happen in the meantime and overwrite
        // the unfinished set.
        keepFiles();
        ui::MessageBox(RecoveryFailedText(dataFolder), platform::kMbIconError, "错误：");
    } else if (data != LeftOverReplacement::None) {
        ui::MessageBox(LeftOverReplacementText(dataFolder, data), platform::kMbIconInformation,
                       "提示：");
    }
    // An unfinishable backup folder is only reported with an error; unlike the data folder, it
    // does not stop store saves.
    const std::string& backupFolder = state_.BackupFolder;
    const LeftOverReplacement backup = FinishLeftOverReplacement(backupFolder);
    if (backup == LeftOverReplacement::Unfinishable)
        ui::MessageBox(LeftOverReplacementText(backupFolder, backup), platform::kMbIconError,
                       "错误：");
    else if (backup != LeftOverReplacement::None)
        ui::MessageBox(LeftOverReplacementText(backupFolder, backup), platform::kMbIconInformation,
                       "提示：");
}

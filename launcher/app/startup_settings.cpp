/*
 * Two start-up guards, each of which shows an error message box and ends the process with
 * std::_Exit(0) when its step fails: one fixes where the data lives and the other reads the
 * settings file.
 */
#include "launcher/app/startup_settings.h"

#include "launcher/core/app_state.h"
#include "launcher/core/settings.h"
#include "platform/message_box.h"

#include <cstdlib>

void UseDataLocationOrQuit(AppState& state) {
    if (const std::optional<platform::FolderFault> fault = FillAppStatePaths(state)) {
        platform::ShowMessageBox(DataFolderFaultText(*fault), platform::kMbIconError, "错误：");
        std::_Exit(0);  // at once, as for a second instance: nothing is saved
    }
}

void ReadSettingsOrQuit(const std::string& path, Settings& settings) {
    const SettingsFileRead read = ReadSettings(path, settings);
    switch (read.outcome) {
        case SettingsFileRead::Outcome::Loaded:
            // Only a file that loaded copies its values into settings; the other outcomes leave
            // settings untouched, since the process ends anyway.
            settings = read.values;
            return;
        case SettingsFileRead::Outcome::NotOurs:
            platform::ShowMessageBox(SettingsFileErrorText(path), platform::kMbIconError,
                                     "文件错误：");
            break;
        case SettingsFileRead::Outcome::Unavailable:
            platform::ShowMessageBox(SettingsUnavailableText(path, read.failure),
                                     platform::kMbIconError, "错误：");
            break;
    }
    // This line is reached by both the NotOurs and the Unavailable outcomes after their messages.
    std::_Exit(0);
}

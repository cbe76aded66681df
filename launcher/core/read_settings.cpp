// The start-up read of the settings, with its message and the Run value.
#include "launcher/core/settings.h"

#include "launcher/core/app_state.h"
#include "platform/message_box.h"
#include "platform/registry.h"

#include <cstdlib>

void ReadSettings() {
    const std::string& path = appState().SettingsPath;
    std::optional<Settings> values = LoadSettingsFile(path);
    if (!values) {
        platform::ShowMessageBox(SettingsFileErrorText(path), platform::kMbIconError, "文件错误：");
        std::_Exit(0);  // at once: no handler runs, nothing is saved
    }
    values->AutoStart = platform::RegistryValueExists(AutostartPath);
    values->WidthMargin = settings().WidthMargin;
    values->HeightMargin = settings().HeightMargin;
    settings() = *values;
}

// The start-up read of the settings, with the Run value.
#include "launcher/core/settings.h"

#include "platform/registry.h"

SettingsFileRead ReadSettings(const std::string& settingsPath, const Settings& current) {
    SettingsFileRead read = LoadSettingsFile(settingsPath);
    if (!read.ok())
        return read;
    read.values.AutoStart = platform::RegistryValueExists(AutostartPath);
    read.values.WidthMargin = current.WidthMargin;
    read.values.HeightMargin = current.HeightMargin;
    return read;
}

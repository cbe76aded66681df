#pragma once
// The start-up read of the settings file, with the message that ends the launcher when the
// file cannot be used.

#include <string>

struct Settings;

// Fills settings from its file. When the file is not the launcher's own, or cannot be made
// or read, shows why and ends the process at once with exit code 0: no handler runs and
// nothing is saved.
void ReadSettingsOrQuit(const std::string& settingsPath, Settings& settings);

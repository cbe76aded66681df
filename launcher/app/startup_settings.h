#pragma once
// The start-up steps that end the launcher with a message when they fail: where the data
// lives, and the read of the settings file.

#include <string>

struct AppState;
struct Settings;

// Fills the state's folders and paths (FillAppStatePaths). Where the data lives is decided
// before anything is read: a data folder that cannot be used is named with its reason and
// the process ends at once with exit code 0, rather than write anywhere else.
void UseDataLocationOrQuit(AppState& state);

// Fills settings from its file. When the file is not the launcher's own, or cannot be made
// or read, shows why and ends the process at once with exit code 0: no handler runs and
// nothing is saved.
void ReadSettingsOrQuit(const std::string& settingsPath, Settings& settings);

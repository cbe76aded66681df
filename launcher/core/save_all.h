#pragma once

#include "launcher/core/data_folder.h"
#include "platform/os_result.h"

#include <string>

struct AppState;
struct Settings;
struct Store;

// What a save writes.
enum class SaveScope {
    // The settings file alone: the store in memory is not the user's whole store (it was
    // not read yet in this run, or some of its files could not be read, or a save that an
    // earlier run left could not be finished), so its files stay as they are.
    SettingsOnly,
    // The settings and the store, as one whole set replacing every "*.data" file there.
    SettingsAndStore,
};

// Writes the settings, with the main window's outer size, and (by scope) the store under
// the state's data folder; does nothing once the state's SkipSave is set. A failure, with
// its reason, when the files could not be written: the old ones are then in place, or a
// committed set that the next start puts in place. Files that their owner made read-only
// are kept as they are and named.
Replacement SaveAll(const AppState& state, const Settings& settings, Store& store, int windowWidth,
                    int windowHeight, SaveScope scope);

// The message shown when a save fails, naming the folder it could not write and why.
std::string SaveFailedText(const std::string& dataFolder, const platform::OsResult& failure);

// The notice shown when a save kept files that their owner made read-only.
std::string KeptFilesText(const std::vector<std::string>& paths);

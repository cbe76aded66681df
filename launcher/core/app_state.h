#pragma once
// The launcher's state while it runs, beside the settings and the store. Rows count from 0
// here as in the store and the list widgets; -1 is no row.

#include "launcher/core/data_location.h"

#include <cstdint>
#include <optional>
#include <string>

// What an editor window is open for, as long as it is open.
enum class EditorMode { Closed, New, Modify };

struct AppState {
    std::string ProgramFolder;           // folder of the running program, always ending in "/"
    std::string ExeName;                 // file name of the running program
    std::int32_t ProcessId = 0;          // -1 when the system gives 0
    DataKind Data = DataKind::Portable;  // where the data lives (LocateData)
    std::string DataFolder;              // the store, settings, usage counts and cookies
    std::string BackupFolder;            // the backup of the data-management menu
    std::string SettingsPath;            // DataFolder + "set.data"
    std::string CategoryFilePath;        // DataFolder + "count.data"
    std::string UpdaterPath;             // ProgramFolder + "update/update"
    bool SkipSave = false;               // once set, nothing is written any more; never cleared
    std::int32_t OpenCategoryRow = -1;   // row of the open category in the category list
    std::int32_t EditedItemRow = -1;     // row of the item being edited in its item view
    EditorMode CategoryEditorMode = EditorMode::Closed;
    EditorMode ItemEditorMode = EditorMode::Closed;
    bool RestartRequested = false;  // the destroy handler starts the launcher again instead
    std::int32_t HotkeyId = 0;      // id of the registered global hotkey, 0 = none
};

// The launcher's version, as the window's caption and the updater see it.
inline constexpr const char* kLauncherVersion = "1.0.0.3";

// The folder the launcher keeps its files in: the program's own folder, unless a test
// has set another one before the main window is created.
std::string ProgramFolderOfExecutable();
void SetProgramFolderForTesting(const std::string& folder);

// Fills the folder, program name, process id and the paths of the data files, which
// LocateData decides. Gives the fault when the data folder cannot be used.
[[nodiscard]] std::optional<platform::FolderFault> FillAppStatePaths(AppState& state);

// The program that starts this launcher with the session: the installed command when this
// launcher is the installed one, else the running program itself.
std::string AutostartProgram(const AppState& state);

#pragma once
// Starts the updater and waits for it.

#include <functional>
#include <string>
#include <vector>

struct AppState;

// The updater's arguments: "Zentra_Update", the launcher's version, its process id and its
// folder, each one argument, so a folder with blanks or quotes reaches the updater whole.
std::vector<std::string> UpdaterArguments(const AppState& state);

// An installed launcher is updated by the system's package manager: it says so
// (kPackageUpdateText), and nothing is saved or started. Without the updater program shows
// "无法找到 update.exe！" and writes nothing. Otherwise saves (saveAll, which reports its own
// failure and gives false: the updater, which ends the launcher, is then not started),
// starts the updater and waits until it ends: the window thread does nothing meanwhile. An
// updater that cannot be started is reported.
void LaunchUpdater(const AppState& state, const std::function<bool()>& saveAll);

inline constexpr const char* kPackageUpdateText =
    "本程序由系统的软件包管理器安装，也由它更新（例如 sudo apt update && sudo apt upgrade），"
    "无需在这里检查更新。";

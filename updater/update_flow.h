#pragma once
// The update itself, run on a thread of its own: fetch the version file, compare, ask,
// download and check the packages, end the launcher, unpack through a shell script.

#include "updater/updater_state.h"

#include <cstdint>
#include <string>

class UpdaterWindow;

enum class FlowEnd {
    kKeepWindow,  // the version download did not start: the window stays until closed
    kEndProcess,
};

FlowEnd RunUpdateFlow(const UpdaterState& state, UpdaterWindow& window);

// The update server: the environment variable LAUNCHER_UPDATE_SERVER when set, else the
// address the program was built with. The version file lies at its path "/tool/version".
std::string UpdateServerAddress();

// The archiver program, expected in the updater's own folder.
inline constexpr char kArchiverName[] = "7za";

// The local files of an update, all in the updater's own folder.
std::string VersionFilePath(const UpdaterState& state);
std::string PackagePath(const UpdaterState& state, int index);
std::string ScriptPath(const UpdaterState& state);
std::string ArchiverPath(const UpdaterState& state);
std::string PublicKeyPath(const UpdaterState& state);

// Ends the launcher: only a pid above 0 whose program is the launcher's.
bool TerminateLauncher(std::int32_t pid);

#pragma once
// The update itself, run on a thread of its own: fetch the version file and its signature,
// compare, ask, download and check every package, and only then end the launcher and unpack
// the packages into its folder one by one.

#include "updater/updater_state.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class UpdaterWindow;

enum class FlowEnd {
    kKeepWindow,  // the version download did not start: the window stays until closed
    kEndProcess,
};

FlowEnd RunUpdateFlow(const UpdaterState& state, UpdaterWindow& window);

// The update server: the environment variable LAUNCHER_UPDATE_SERVER when set, else the
// address the program was built with. The version file lies at its path "/tool/version",
// its signature at "/tool/version.sig".
std::string UpdateServerAddress();

// The archiver program and the release key's public half, expected in the updater's own
// folder.
inline constexpr char kArchiverName[] = "7za";
inline constexpr char kPublicKeyName[] = "update-key.pub";

// The local files of an update, all in the updater's own folder.
std::string VersionFilePath(const UpdaterState& state);
std::string VersionSignaturePath(const UpdaterState& state);
std::string PackagePath(const UpdaterState& state, int index);
std::string ArchiverPath(const UpdaterState& state);

// The version that the version file offers against the launcher's own: none given, the same
// text (nothing to do), or any other text, older ones included (an update).
enum class OfferedVersion { kMissing, kSame, kOther };
OfferedVersion CompareVersions(const std::string& offered, const std::string& current);

// The archiver's arguments that unpack package into the folder that it runs in.
std::vector<std::string> UnpackArguments(const std::string& package);

// How long the launcher may take to end once it has been told to.
inline constexpr std::chrono::milliseconds kLauncherEndWait{5000};

// Ends the launcher (only a pid above 0 whose program is the launcher's) and waits until it
// has ended, at most kLauncherEndWait. True when it was ended.
bool TerminateLauncher(std::int32_t pid);

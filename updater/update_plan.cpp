#include "updater/update_flow.h"

#include "platform/process.h"

namespace {

constexpr char kLauncherProgram[] = "launcher";

}  // namespace

OfferedVersion CompareVersions(const std::string& offered, const std::string& current) {
    if (offered.empty())
        return OfferedVersion::kMissing;
    return offered == current ? OfferedVersion::kSame : OfferedVersion::kOther;
}

std::string VersionFilePath(const UpdaterState& state) {
    return state.appDir + "version";
}

std::string VersionSignaturePath(const UpdaterState& state) {
    return VersionFilePath(state) + ".sig";
}

std::string PackagePath(const UpdaterState& state, int index) {
    return state.appDir + "temp" + std::to_string(index) + ".7z";
}

std::string ArchiverPath(const UpdaterState& state) {
    return state.appDir + kArchiverName;
}

std::vector<std::string> UnpackArguments(const std::string& package) {
    // -spd: the package's path is a plain name, though 7-Zip would take "*" and "?" in it as
    // patterns (and unpack every archive that they match). The target is the folder the
    // archiver runs in, not an -o value, in which 7-Zip puts the archive's name for "*".
    // Quiet, but for errors; "--" ends the switches.
    return {"x", "-y", "-spd", "-bso0", "-bsp0", "--", package};
}

bool TerminateLauncher(std::int32_t pid) {
    return platform::KillProcessOfProgram(pid, kLauncherProgram, kLauncherEndWait);
}

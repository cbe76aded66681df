#pragma once
// What the updater learns at start-up, written once before the update thread starts and
// only read afterwards.

#include "platform/signature.h"

#include <cstdint>
#include <string>

struct UpdaterState {
    std::string appDir;          // the updater's own folder, with a trailing "/"
    std::string currentVersion;  // the launcher's version text
    std::int32_t launcherPid = 0;
    std::string targetDir;            // the folder the packages are unpacked into, as given
    platform::PublicKey publicKey{};  // the release key, from the file beside the updater
};

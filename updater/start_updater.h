#pragma once
// The updater's start: one copy at a time, the archiver and the release key beside it, the
// launcher's tokens, then the update flow on a thread of its own.

#include "updater/updater_state.h"

#include <optional>
#include <string>
#include <vector>

class UpdaterWindow;

// The state that the command-line tokens (after the program name) give, or nothing when
// they do not ask for an update: fewer than four, an empty one among the first four, or a
// first token other than "Zentra_Update". Tokens after the fourth are ignored.
std::optional<UpdaterState> ReadUpdaterTokens(const std::vector<std::string>& tokens,
                                              const std::string& appDir);

// Runs the start-up checks in order and starts the update thread. False when the process
// is to end (another updater runs or no lock can be had, the archiver or the release key is
// missing, the tokens are wrong, the launcher's folder or the updater's own cannot be
// written).
bool StartUpdater(UpdaterWindow& window, const std::vector<std::string>& tokens);

namespace platform {
struct FolderFault;
}

// The message shown when a folder that the update writes cannot be written.
std::string UnwritableFolderText(const platform::FolderFault& fault);

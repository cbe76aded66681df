#pragma once
// Profile files on disk.

#include <string>

#include "base/profile.h"

namespace platform {

// Reads and parses a profile file. A missing or unreadable file, or one larger than
// kMaxDataFileBytes, reads as an empty document.
base::ProfileDocument LoadProfileFile(const std::string& path);

}  // namespace platform

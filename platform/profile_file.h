#pragma once
// Profile files on disk.

#include <string>

#include "base/profile.h"
#include "platform/files.h"

namespace platform {

// The text of a profile file (UTF-8), or why there is none. The file's bytes are decoded as
// they are read, so a large file is never held twice.
struct ProfileText {
    std::string text;  // empty unless ok()
    FileRead::Failure failure = FileRead::Failure::None;
    int errorNumber = 0;  // the system's reason of a failure

    bool ok() const { return failure == FileRead::Failure::None; }
};
// room: a string whose room the text may take (see base::ProfileTextDecoder).
[[nodiscard]] ProfileText ReadProfileText(const std::string& path, std::string room = {});

// Reads and parses a profile file. A missing or unreadable file, or one larger than
// kMaxDataFileBytes, reads as an empty document.
[[nodiscard]] base::ProfileDocument LoadProfileFile(const std::string& path);

}  // namespace platform

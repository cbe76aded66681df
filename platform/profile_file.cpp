#include "platform/profile_file.h"

#include "platform/files.h"

namespace platform {

base::ProfileDocument LoadProfileFile(const std::string& path) {
    // A failed read leaves no bytes: the empty document.
    return base::ProfileDocument::FromBytes(ReadWholeFile(path, kMaxDataFileBytes).bytes);
}

}  // namespace platform

#include "platform/regular_file.h"

#include "platform/files.h"

#include <utility>

namespace platform {

std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    // The whole-file reader reads regular files alone, opened without blocking.
    FileRead read = ReadWholeFile(path, maxBytes);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.bytes);
}

}  // namespace platform

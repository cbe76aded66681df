#pragma once
// Whole reads of small files that come from outside (dropped shortcuts, icon images): only
// a regular file is read, so that a pipe, a device or a folder of that name gives nothing
// instead of blocking or reading without end.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The whole content of the regular file at path (UTF-8) when it holds at most maxBytes
// bytes; nullopt when it is missing, unreadable, no regular file or longer.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path,
                                                         std::uint64_t maxBytes);

}  // namespace platform

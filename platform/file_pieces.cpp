#include "platform/file_pieces.h"

#include <algorithm>
#include <optional>

#include <utility>

namespace platform {
namespace {

std::optional<std::uint64_t>& writeLimit() {
    static std::optional<std::uint64_t> limit;
    return limit;
}

}  // namespace

std::size_t AllowedByWriteLimit(std::size_t size) {
    auto& limit = writeLimit();
    if (!limit)
        return size;
    const std::size_t allowed = static_cast<std::size_t>(std::min<std::uint64_t>(*limit, size));
    *limit -= allowed;
    return allowed;
}

void SetWriteLimitForTesting(std::optional<std::uint64_t> bytes) {
    writeLimit() = bytes;
}

FileRead ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
    std::string bytes;
    FileRead result = ReadFileInPieces(
        path, maxBytes,
        {[&](std::uint64_t size) { bytes.reserve(static_cast<std::size_t>(size)); },
         [&](std::string_view piece) { bytes.append(piece); }});
    if (result.ok())
        result.bytes = std::move(bytes);  // else no whole file
    return result;
}

}  // namespace platform

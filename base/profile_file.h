#pragma once
// Whole-file reads and writes of profile files.

#include <cstddef>
#include <optional>
#include <string>

namespace base::profile {

// Larger files are refused rather than read into memory: no data file comes near this.
inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// The bytes of a file; a missing file reads as empty. Nothing when the file exists but
// cannot be read, or is larger than kMaxFileBytes.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file with bytes: they are written to a new file beside it, which then
// takes the file's name, so a failed write leaves the old file whole.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace base::profile

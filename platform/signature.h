#pragma once
// Ed25519 signatures of downloaded files. Keys and signatures travel as base64 text
// (the standard alphabet with padding); blanks and line ends around them are ignored.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// True when signatureBase64 is a valid detached Ed25519 signature of the whole content of
// the file at filePath under publicKeyBase64 (32 bytes). A file that cannot be read, is
// larger than kMaxSignedFileBytes, or any malformed key or signature gives false.
bool VerifyFileSignature(const std::string& filePath, std::string_view signatureBase64,
                         std::string_view publicKeyBase64);

inline constexpr std::uint64_t kMaxSignedFileBytes = std::uint64_t{1} << 30;

}  // namespace platform

#pragma once
// Ed25519 signatures of the update's version file. Keys and signatures travel as base64 text
// (the standard alphabet with padding); blanks and line ends around them are ignored.

#include <array>
#include <optional>
#include <string_view>

namespace platform {

using PublicKey = std::array<unsigned char, 32>;

// The key that base64 text holds; nothing unless it decodes to exactly 32 bytes.
std::optional<PublicKey> ReadPublicKey(std::string_view base64);

// True when signatureBase64 is a valid detached Ed25519 signature of exactly these bytes
// under key. A malformed signature gives false.
[[nodiscard]] bool VerifySignature(std::string_view message, std::string_view signatureBase64,
                                   const PublicKey& key);

}  // namespace platform

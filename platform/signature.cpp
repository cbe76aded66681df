#include "platform/signature.h"

#include "platform/files.h"

#include <sodium.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

// Decodes base64 into exactly size bytes; nothing for other lengths or bad text.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text, std::size_t size) {
    std::vector<unsigned char> bytes(size);
    std::size_t decoded = 0;
    // Without an end pointer the whole text must be base64 (and the blanks ignored).
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &decoded,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        decoded != size)
        return std::nullopt;
    return bytes;
}

}  // namespace

bool VerifyFileSignature(const std::string& filePath, std::string_view signatureBase64,
                         std::string_view publicKeyBase64) {
    if (sodium_init() < 0)
        return false;
    const auto key = DecodeBase64(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    const auto signature = DecodeBase64(signatureBase64, crypto_sign_BYTES);
    if (!key || !signature)
        return false;
    const FileRead content = ReadWholeFile(filePath, kMaxSignedFileBytes);
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.bytes.data());
    return content.ok() && crypto_sign_verify_detached(signature->data(), bytes,
                                                       content.bytes.size(), key->data()) == 0;
}

}  // namespace platform

#include "platform/signature.h"

#include <sodium.h>

#include <algorithm>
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

std::optional<PublicKey> ReadPublicKey(std::string_view base64) {
    const auto bytes = DecodeBase64(base64, crypto_sign_PUBLICKEYBYTES);
    if (!bytes)
        return std::nullopt;
    PublicKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

bool VerifySignature(std::string_view message, std::string_view signatureBase64,
                     const PublicKey& key) {
    static_assert(std::tuple_size_v<PublicKey> == crypto_sign_PUBLICKEYBYTES);
    if (sodium_init() < 0)
        return false;
    const auto signature = DecodeBase64(signatureBase64, crypto_sign_BYTES);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    return signature &&
           crypto_sign_verify_detached(signature->data(), bytes, message.size(), key.data()) == 0;
}

}  // namespace platform

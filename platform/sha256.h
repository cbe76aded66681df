#pragma once
// SHA-256 digests of downloads, computed piece by piece as the bytes arrive, so that a file
// of any size is checked in constant memory.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Forgets every byte added so far.
    void Restart();
    void Add(std::string_view bytes);
    // The digest of the bytes added since the last restart; the object then starts over.
    Sha256Digest Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A digest written as 64 hexadecimal digits (either letter case, blanks around ignored), as
// the sha256sum program prints it; nothing for any other text.
std::optional<Sha256Digest> ReadSha256Hex(std::string_view text);

}  // namespace platform
